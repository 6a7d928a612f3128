#include "Core/DeviceData/Calendar/CalendarSession.h"

#include "Core/DeviceData/Calendar/CalendarServiceError.h"
#include "Core/DeviceData/EdsClientConnection.h"

#include <QHash>

#include <algorithm>

namespace vosk {

namespace {

const char* extensionOf(ECalClientSourceType type)
{
    return type == E_CAL_CLIENT_SOURCE_TYPE_TASKS ? E_SOURCE_EXTENSION_TASK_LIST : E_SOURCE_EXTENSION_CALENDAR;
}

// Opens a client without waiting for its backend to report itself online:
// any other value waits that long (0 for ever) on a computer without a
// network, and a remote calendar answers from its cache meanwhile.
constexpr auto connectWithoutWaiting = guint32(-1);

// The clients opened so far, kept for the life of the worker thread, by
// source type and uid: the service keeps a calendar's backend (and what it
// has not yet written to its file) while a client holds it open, and an
// open client answers at once. Only the EdsWorker thread touches it.
QHash<QString, GObjectRef<ECalClient>>& openClients()
{
    static QHash<QString, GObjectRef<ECalClient>> clients;
    return clients;
}

QString clientKey(ECalClientSourceType type, const QString& uid)
{
    return QString::number(int(type)) + u'/' + uid;
}

} // namespace

void throwCalendarServiceError(GError* error)
{
    const QString message = error ? QString::fromUtf8(error->message) : QStringLiteral("it gave no reason");
    g_clear_error(&error);
    throw CalendarServiceError(message);
}

CalendarSession::CalendarSession(ESourceRegistry* registry, ECalClientSourceType type)
    : m_registry(registry)
    , m_type(type)
{
    GList* sources = e_source_registry_list_enabled(registry, extensionOf(type));
    for (GList* item = sources; item; item = item->next) {
        auto* source = E_SOURCE(item->data);
        m_calendars.insert(QString::fromUtf8(e_source_get_uid(source)),
                           Calendar{GObjectRef<ESource>(E_SOURCE(g_object_ref(source))), {}});
    }
    g_list_free_full(sources, g_object_unref);
}

QList<CalendarRecord> CalendarSession::records()
{
    QList<CalendarRecord> records;
    for (auto it = m_calendars.begin(); it != m_calendars.end(); ++it)
        records.append(recordOf(it.key(), it.value()));
    std::stable_sort(records.begin(), records.end(), [](const CalendarRecord& a, const CalendarRecord& b) {
        if (a.source != b.source)
            return a.source < b.source;
        return a.title < b.title;
    });
    return records;
}

std::optional<CalendarRecord> CalendarSession::record(const QString& uid)
{
    const auto found = m_calendars.find(uid);
    if (found == m_calendars.end())
        return std::nullopt;
    return recordOf(uid, found.value());
}

ECalClient* CalendarSession::client(const QString& uid)
{
    const auto found = m_calendars.find(uid);
    if (found == m_calendars.end())
        return nullptr;
    Calendar& calendar = found.value();
    if (calendar.client)
        return calendar.client.get();
    GObjectRef<ECalClient>& open = openClients()[clientKey(m_type, uid)];
    if (!open) {
        GError* error = nullptr;
        EClient* client = connectCalendarClient(calendar.source.get(), m_type, connectWithoutWaiting, &error);
        if (!client)
            throwCalendarServiceError(error);
        open = GObjectRef<ECalClient>(E_CAL_CLIENT(client));
    }
    calendar.client = open;
    return calendar.client.get();
}

std::optional<QString> CalendarSession::defaultUid()
{
    GObjectRef<ESource> source(m_type == E_CAL_CLIENT_SOURCE_TYPE_TASKS
                                   ? e_source_registry_ref_default_task_list(m_registry)
                                   : e_source_registry_ref_default_calendar(m_registry));
    if (!source)
        return std::nullopt;
    const QString uid = QString::fromUtf8(e_source_get_uid(source.get()));
    if (!m_calendars.contains(uid))
        return std::nullopt;
    return uid;
}

CalendarRecord CalendarSession::recordOf(const QString& uid, Calendar& calendar)
{
    CalendarRecord record;
    record.id = uid;
    record.title = QString::fromUtf8(e_source_get_display_name(calendar.source.get()));
    record.source = accountName(calendar.source.get());
    // A calendar that cannot be opened now takes no changes either.
    try {
        record.isWritable = !e_client_is_readonly(E_CLIENT(client(uid)));
    } catch (const CalendarServiceError&) {
        record.isWritable = false;
    }
    record.isDefault = defaultUid() == uid;
    return record;
}

QString CalendarSession::accountName(ESource* source) const
{
    const gchar* parentUid = e_source_get_parent(source);
    if (!parentUid || !*parentUid)
        return {};
    GObjectRef<ESource> parent(e_source_registry_ref_source(m_registry, parentUid));
    if (!parent)
        return {};
    return QString::fromUtf8(e_source_get_display_name(parent.get()));
}

} // namespace vosk
