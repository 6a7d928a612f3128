#include "AppShell/CrashReporting.h"

#include <cstdio>

namespace vosk::CrashReporting {

namespace {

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

void setUser(const QString&, const std::optional<QString>&, const std::optional<QString>&)
{
}

duzudevi::LogFields attributes(const duzudevi::LogFields& fields)
{
    duzudevi::LogFields result;
    for (auto field = fields.begin(); field != fields.end(); ++field)
        result.insert(field.key(), keepsType(field.value()) ? field.value() : QVariant(field.value().toString()));
    return result;
}

} // namespace vosk::CrashReporting
