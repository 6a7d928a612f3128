#pragma once

#include "Screens/Usage/UsageRingState.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

namespace vosk {

class AppState;
class ChatGPTAccountState;
class ChatModelPicks;
class FreeSips;
class HostedModels;

// The stores the usage meter reads and the time it runs on: the app-wide
// ones in the application, a test's own elsewhere.
struct UsageRingEnvironment {
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;
    using Clock = std::function<QDateTime()>;

    QPointer<ChatModelPicks> picks;
    QPointer<ChatGPTAccountState> account;
    QPointer<HostedModels> hostedModels;
    QPointer<FreeSips> freeSips;
    // Whether the application is the one in front.
    QPointer<AppState> appState;
    // Waits between plan-usage reads; ends with CancelledError once cancelled.
    Sleep sleep;
    // The wall clock of the texts (reset times, the "Updated" time).
    Clock now = &QDateTime::currentDateTime;

    // The application's stores, the boot clock's sleep and the wall clock.
    static UsageRingEnvironment shared();

    // Everything the meter shows of a chat, read now.
    UsageRingState read(const QString& chatID, std::optional<qint64> contextTokens, bool canCompact, bool isCompacting,
                        bool hasCompactAction) const;
};

} // namespace vosk
