#pragma once

#include "Core/Analytics/CrashReporter.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <mutex>
#include <optional>

namespace vosk {

// What a crash report carries besides the crash: the latest breadcrumbs, in
// order, and the user it is filed under. It keeps at most a fixed number of
// breadcrumbs (the oldest go first) and masks secrets as the logs do. Any
// thread.
class CrashReportTrail {
public:
    using Breadcrumb = CrashReporter::Breadcrumb;
    using User = CrashReporter::User;

    static constexpr qsizetype breadcrumbLimit = 100;

    void add(Breadcrumb breadcrumb);
    void setUser(std::optional<User> user);

    QList<Breadcrumb> breadcrumbs() const;
    std::optional<User> user() const;

private:
    mutable std::mutex m_mutex;
    QList<Breadcrumb> m_breadcrumbs;
    std::optional<User> m_user;
};

} // namespace vosk
