#include "Core/DeviceData/Reminders/TaskLists.h"

#include "Core/DeviceData/Reminders/TaskListError.h"
#include "Core/DeviceData/EdsClientConnection.h"

#include <map>

namespace vosk::TaskLists {

namespace {

// How long opening a list waits for its backend to come online. A client
// that is not online yet still works from the list's local copy, and a
// backend that never reports itself online (as on a machine without a
// network) would otherwise hold up every first call for the whole wait.
constexpr guint32 connectSeconds = 3;

// The clients opened so far, by source uid: each list is opened once and
// kept for the rest of the process, as the registry is.
std::map<QString, GObjectRef<ECalClient>>& openTaskListClients()
{
    static auto* clients = new std::map<QString, GObjectRef<ECalClient>>;
    return *clients;
}

bool isTaskList(ESource* source)
{
    return e_source_has_extension(source, E_SOURCE_EXTENSION_TASK_LIST) && e_source_get_enabled(source);
}

// The display name of the account (the parent source); empty when none.
QString accountTitle(ESourceRegistry* registry, ESource* source)
{
    const gchar* parentUid = e_source_get_parent(source);
    if (!parentUid || !*parentUid)
        return {};
    GObjectRef<ESource> parent = adoptGObject(e_source_registry_ref_source(registry, parentUid));
    return parent ? titleOf(parent.get()) : QString();
}

} // namespace

std::vector<GObjectRef<ESource>> enabledSources(ESourceRegistry* registry)
{
    GList* listed = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_TASK_LIST);
    std::vector<GObjectRef<ESource>> sources;
    for (GList* item = listed; item; item = item->next)
        sources.push_back(adoptGObject(static_cast<ESource*>(item->data)));
    g_list_free(listed);
    return sources;
}

GObjectRef<ESource> source(ESourceRegistry* registry, const QString& uid)
{
    GObjectRef<ESource> found = adoptGObject(e_source_registry_ref_source(registry, uid.toUtf8().constData()));
    if (found && !isTaskList(found.get()))
        found.reset();
    return found;
}

GObjectRef<ESource> defaultSource(ESourceRegistry* registry)
{
    GObjectRef<ESource> found = adoptGObject(e_source_registry_ref_default_task_list(registry));
    if (found && !isTaskList(found.get()))
        found.reset();
    return found;
}

GObjectRef<ECalClient> connect(ESource* source)
{
    std::map<QString, GObjectRef<ECalClient>>& clients = openTaskListClients();
    auto found = clients.find(uidOf(source));
    if (found == clients.end()) {
        GError* error = nullptr;
        EClient* client
            = connectCalendarClient(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS, connectSeconds, &error);
        if (!client) {
            const QString description
                = error ? QString::fromUtf8(error->message) : titleOf(source) + " could not be opened.";
            g_clear_error(&error);
            throw TaskListError(description);
        }
        found = clients.emplace(uidOf(source), adoptGObject(E_CAL_CLIENT(client))).first;
    }
    return adoptGObject(E_CAL_CLIENT(g_object_ref(found->second.get())));
}

ReminderListRecord record(ESourceRegistry* registry, ESource* source, ECalClient* client, const QString& defaultUid)
{
    ReminderListRecord list;
    list.id = uidOf(source);
    list.title = titleOf(source);
    list.source = accountTitle(registry, source);
    list.isWritable = client && !e_client_is_readonly(E_CLIENT(client));
    list.isDefault = !defaultUid.isEmpty() && list.id == defaultUid;
    return list;
}

QString uidOf(ESource* source)
{
    return QString::fromUtf8(e_source_get_uid(source));
}

QString titleOf(ESource* source)
{
    return QString::fromUtf8(e_source_get_display_name(source));
}

} // namespace vosk::TaskLists
