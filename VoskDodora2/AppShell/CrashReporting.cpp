/*
 * Routes breadcrumbs and the user into one process-wide trail, whether they come through the free
 * functions or through the reporter object that analytics holds. The reporter has no state of its
 * own and only forwards. Starting never switches anything on, and the trail fills regardless of
 * its result.
 */
#include "AppShell/CrashReporting.h"

#include <cstdio>

namespace vosk::CrashReporting {

namespace {

CrashReportTrail& sharedTrail()
{
    // Made at the first call; the language makes that initialization thread-safe, so callers need
    // no set-up order.
    static CrashReportTrail trail;
    return trail;
}

class ShellCrashReporter : public CrashReporter {
public:
    void addBreadcrumb(duzudevi::VidivLogLevel level, const QString& category, const QString& message,
                       const QVariantMap& data) override
    {
        // The qualifier is needed: the bare name would find this member and call itself without
        // end.
        CrashReporting::addBreadcrumb(level, category, message, data);
    }
    void setUser(const QString& id, const std::optional<QString>& email, const std::optional<QString>& name) override
    {
        CrashReporting::setUser(id, email, name);
    }
    void clearUser() override { CrashReporting::clearUser(); }
};

bool keepsType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QString> configuredAddress()
{
    return std::nullopt;
}

QString skipLine()
{
    return QStringLiteral("Crash reporting: start skipped, no crash reporter address is set in the build settings.");
}

bool start(const std::optional<QString>& address)
{
    // An empty address counts as none. With the default argument this branch is taken, as
    // configuredAddress gives nullopt.
    if (!address || address->isEmpty()) {
        std::fprintf(stdout, "%s\n", skipLine().toUtf8().constData());
        std::fflush(stdout);
        return false;
    }
    // No crash reporter is linked, so an address alone cannot switch one on.
    return false;
}

void captureMessage(const QString&, duzudevi::VidivLogLevel, const duzudevi::LogFields&)
{
}

void captureWithAttachment(const QString&, const duzudevi::LogFields&, duzudevi::VidivLogLevel, const QString&,
                           const QString&)
{
}

void setUser(const QString& id, const std::optional<QString>& email, const std::optional<QString>& name)
{
    sharedTrail().setUser(CrashReportTrail::User{id, email, name});
}

void clearUser()
{
    sharedTrail().setUser(std::nullopt);
}

void addBreadcrumb(duzudevi::VidivLogLevel level, const QString& category, const QString& message, const QVariantMap& data)
{
    sharedTrail().add({level, category, message, data});
}

const CrashReportTrail& trail()
{
    return sharedTrail();
}

std::shared_ptr<CrashReporter> reporter()
{
    // Every caller shares this one object, which the static pointer keeps alive until the process
    // exits.
    static const auto shared = std::make_shared<ShellCrashReporter>();
    return shared;
}

// Builds a new map with the same keys. An int 3 stays an int, while a QUrl becomes its string; a
// type that QVariant cannot convert to text ends up as an empty string.
duzudevi::LogFields attributes(const duzudevi::LogFields& fields)
{
    duzudevi::LogFields result;
    for (auto field = fields.begin(); field != fields.end(); ++field)
        result.insert(field.key(), keepsType(field.value()) ? field.value() : QVariant(field.value().toString()));
    return result;
}

} // namespace vosk::CrashReporting
