#pragma once

#include "Logging/VidivLogger.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace vosk {

// The crash reporter as analytics reaches it: a trail of breadcrumbs that a
// crash report shows, and the user a report is filed under. Any thread;
// nothing here fails.
class CrashReporter {
public:
    struct Breadcrumb {
        duzudevi::VidivLogLevel level = duzudevi::VidivLogLevel::info;
        QString category;
        QString message;
        QVariantMap data;
    };
    struct User {
        QString id;
        std::optional<QString> email;
        std::optional<QString> name;

        bool operator==(const User&) const = default;
    };

    virtual ~CrashReporter() = default;

    virtual void addBreadcrumb(duzudevi::VidivLogLevel level, const QString& category, const QString& message,
                               const QVariantMap& data) = 0;
    virtual void setUser(const QString& id, const std::optional<QString>& email, const std::optional<QString>& name) = 0;
    // Later reports are filed under nobody.
    virtual void clearUser() = 0;
};

} // namespace vosk
