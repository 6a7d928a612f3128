#pragma once

#include "Logging/VidivLogger.h"

#include <QString>
#include <memory>
#include <optional>

namespace duzudevi {

// The library's process-wide configuration, filled once by the application's
// launch sequence before any store, tool manager or agent request is made.
namespace Vidiv {

inline constexpr qint64 defaultMaxToolRounds = 2000;

void configure(std::shared_ptr<VidivLogger> logger, const QString& appDirectory,
               const QString& userProjectsDirectory, const QString& metaDirectory,
               const QString& chatsDirectory, bool projectsAnywhere);

// Read for each event, never cached: events before configuration are dropped.
std::shared_ptr<VidivLogger> logger();
void setLogger(std::shared_ptr<VidivLogger> logger);
// An event for the logger of the moment.
void log(VidivLogLevel level, const QString& message, const LogFields& fields);
void logError(const QString& message, const LogFields& fields);

std::optional<QString> appDirectory();
void setAppDirectory(std::optional<QString> folder);
std::optional<QString> userProjectsDirectory();
void setUserProjectsDirectory(std::optional<QString> folder);
std::optional<QString> metaDirectory();
void setMetaDirectory(std::optional<QString> folder);
std::optional<QString> chatsDirectory();
void setChatsDirectory(std::optional<QString> folder);

bool projectsAnywhere();
void setProjectsAnywhere(bool anywhere);

// The stored limit, or 2000 while none (or 0 or less) was stored.
qint64 maxToolRounds();
void setMaxToolRounds(qint64 rounds);
// The backend's "maxToolRounds"; an absent value counts as 0.
void setMaxToolRounds(std::optional<qint64> rounds);

// Puts everything back as before configuration; for tests.
void resetForTesting();

} // namespace Vidiv
} // namespace duzudevi
