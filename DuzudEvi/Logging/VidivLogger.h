#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace duzudevi {

enum class VidivLogLevel { info, warning, error };

// Named fields of one event: "action", "error", "path" and the like.
using LogFields = QVariantMap;

// Where the library reports what it does. Implementations must accept calls
// from any thread at once, return promptly, and never call back into the library.
class VidivLogger {
public:
    virtual ~VidivLogger() = default;

    virtual void log(VidivLogLevel level, const QString& message, const LogFields& fields) = 0;
    // An absent fields map means "no data", which differs from an empty one.
    virtual void breadcrumb(const QString& message, const QString& category, VidivLogLevel level,
                            const std::optional<LogFields>& fields) = 0;
};

// Drops every event; the logger before the application installs its own.
class NullLogger final : public VidivLogger {
public:
    void log(VidivLogLevel, const QString&, const LogFields&) override { }
    void breadcrumb(const QString&, const QString&, VidivLogLevel, const std::optional<LogFields>&) override { }
};

} // namespace duzudevi
