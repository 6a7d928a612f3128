/*
 * Maps each device kind to its raw value and display name through one table, searched by kind or
 * by raw value. A new kind needs an entry in both the table and all(), and the array sizes raised
 * to match.
 */
#include "Integrations/DeviceIntegrationKind.h"

#include <algorithm>

namespace duzudevi::DeviceIntegrationKinds {

namespace {

struct KindNames {
    DeviceIntegrationKind kind;
    QString rawValue;
    QString displayName;
};

const std::array<KindNames, 5>& table()
{
    // Built on the first call and kept for the program's life, so the references handed out stay
    // valid.
    static const std::array<KindNames, 5> names{{
        {DeviceIntegrationKind::calendar, QStringLiteral("calendar"), QStringLiteral("Calendar")},
        {DeviceIntegrationKind::reminders, QStringLiteral("reminders"), QStringLiteral("Reminders")},
        {DeviceIntegrationKind::contacts, QStringLiteral("contacts"), QStringLiteral("Contacts")},
        {DeviceIntegrationKind::photos, QStringLiteral("photos"), QStringLiteral("Photos")},
        {DeviceIntegrationKind::maps, QStringLiteral("maps"), QStringLiteral("Location and Maps")},
    }};
    return names;
}

const KindNames& namesOf(DeviceIntegrationKind kind)
{
    // The search result is dereferenced unchecked, which relies on the table holding every
    // enumerator.
    return *std::find_if(table().begin(), table().end(), [kind](const KindNames& names) { return names.kind == kind; });
}

} // namespace

const std::array<DeviceIntegrationKind, 5>& all()
{
    static const std::array<DeviceIntegrationKind, 5> kinds{
        DeviceIntegrationKind::calendar, DeviceIntegrationKind::reminders, DeviceIntegrationKind::contacts,
        DeviceIntegrationKind::photos, DeviceIntegrationKind::maps};
    return kinds;
}

std::optional<DeviceIntegrationKind> fromRawValue(const QString& rawValue)
{
    for (const KindNames& names : table()) {
        // The comparison is exact and case-sensitive: "maps" is found, "Maps" is not.
        if (names.rawValue == rawValue)
            return names.kind;
    }
    return std::nullopt;
}

QString rawValue(DeviceIntegrationKind kind)
{
    return namesOf(kind).rawValue;
}

QString displayName(DeviceIntegrationKind kind)
{
    return namesOf(kind).displayName;
}

} // namespace duzudevi::DeviceIntegrationKinds
