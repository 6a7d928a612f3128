/*
 * Reads and changes reminders by packing each call into a job for the EDS worker and awaiting its
 * result. Reads walk the enabled lists, open each one and turn its components into records.
 * Changes to an existing reminder split its id into list and uid, fetch the component anew, edit
 * it in memory through ReminderComponent, write it back and read it again for the answer. A
 * refused write becomes a TaskListError, an id that leads nowhere a DeviceToolError. The jobs make
 * blocking EDS calls, so they belong on the worker, not on the caller's thread.
 */
#include "Core/DeviceData/Reminders/EventKitRemindersStore.h"

#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"
#include "Core/DeviceData/GObjectRef.h"
#include "Core/DeviceData/Reminders/ReminderComponent.h"
#include "Core/DeviceData/Reminders/TaskListError.h"
#include "Core/DeviceData/Reminders/TaskLists.h"
#include "Core/DeviceData/Reminders/CodePointOrder.h"

#include <algorithm>

namespace vosk {

namespace {

// Every VTODO of the list whatever its state: the fetch is one fixed query,
// and dates and words are matched in our own code.
constexpr const char* everyComponent = "#t";

// A connected list with the id and title that its records carry, read once so that each record
// need not ask the source again.
struct OpenList {
    GObjectRef<ESource> source;
    GObjectRef<ECalClient> client;
    QString id;
    QString title;
};

// Throws TaskListError when the list cannot be connected. The source is moved in last because the
// lines before it still read from it.
OpenList open(GObjectRef<ESource> source)
{
    OpenList list;
    list.client = TaskLists::connect(source.get());
    list.id = TaskLists::uidOf(source.get());
    list.title = TaskLists::titleOf(source.get());
    list.source = std::move(source);
    return list;
}

// A reminder found by its id, in a list that may change it.
struct ChangeableReminder {
    OpenList list;
    GObjectRef<ICalComponent> todo;
};

// Takes over the error and frees it, so callers must not touch it afterwards. The message is
// copied first, since clearing the error frees its text. EDS may fail without setting an error,
// hence the fallback words.
[[noreturn]] void throwRefusal(GError* error)
{
    const QString description = error ? QString::fromUtf8(error->message) : QStringLiteral("the change was refused");
    g_clear_error(&error);
    throw TaskListError(description);
}

// Finds the reminder behind an id of the form "list/uid" and makes sure it may be changed. A
// malformed id, an unknown list, an unknown uid and a component that is no whole reminder all give
// the same "not found" error; only a list that cannot be opened or is read-only is reported
// differently.
ChangeableReminder changeableReminder(const QString& id)
{
    const DeviceToolError notFound("No reminder has the id " + id + ". Find it again with find.");
    const qsizetype slash = id.indexOf('/');
    // No slash gives -1, an empty list id gives 0, and an empty uid puts the slash at the end. The
    // split is at the first slash, so "work/a/b" means uid "a/b" in list "work": a uid may hold
    // slashes, a list id may not.
    if (slash <= 0 || slash == id.size() - 1)
        throw notFound;
    GObjectRef<ESource> source = TaskLists::source(EdsWorker::shared().registry(), id.left(slash));
    if (!source)
        throw notFound;
    ChangeableReminder reminder{open(std::move(source)), nullptr};
    ICalComponent* todo = nullptr;
    const QByteArray uid = id.mid(slash + 1).toUtf8();
    if (!e_cal_client_get_object_sync(reminder.list.client.get(), uid.constData(), nullptr, &todo, nullptr, nullptr)
        || !todo)
        throw notFound;
    // Adopted before the next checks, so the component is released when one of them throws.
    reminder.todo = adoptGObject(todo);
    if (!ReminderComponent::isWholeReminder(todo))
        throw notFound;
    if (e_client_is_readonly(E_CLIENT(reminder.list.client.get())))
        throw DeviceToolError(reminder.list.title + " cannot be changed.");
    return reminder;
}

// The reminder as the list now holds it.
ReminderRecord savedRecord(const OpenList& list, const QString& uid)
{
    ICalComponent* todo = nullptr;
    GError* error = nullptr;
    const QByteArray utf8 = uid.toUtf8();
    if (!e_cal_client_get_object_sync(list.client.get(), utf8.constData(), nullptr, &todo, nullptr, &error))
        throwRefusal(error);
    GObjectRef<ICalComponent> saved = adoptGObject(todo);
    return ReminderComponent::record(saved.get(), list.client.get(), list.id, list.title);
}

// E_CAL_OBJ_MOD_ALL applies the change to the whole series when the reminder repeats, not to one
// occurrence.
void modify(const OpenList& list, ICalComponent* todo)
{
    GError* error = nullptr;
    if (!e_cal_client_modify_object_sync(list.client.get(), todo, E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE,
                                         nullptr, &error))
        throwRefusal(error);
}

void add(const OpenList& list, ICalComponent* todo)
{
    GError* error = nullptr;
    gchar* uid = nullptr;
    if (!e_cal_client_create_object_sync(list.client.get(), todo, E_CAL_OPERATION_FLAG_NONE, &uid, nullptr, &error))
        throwRefusal(error);
    // EDS returns the uid as a new string that the caller has to free.
    g_free(uid);
}

void removeFrom(const OpenList& list, const QString& uid)
{
    GError* error = nullptr;
    const QByteArray utf8 = uid.toUtf8();
    if (!e_cal_client_remove_object_sync(list.client.get(), utf8.constData(), nullptr, E_CAL_OBJ_MOD_ALL,
                                         E_CAL_OPERATION_FLAG_NONE, nullptr, &error))
        throwRefusal(error);
}

// The range includes its start and excludes its end: with from 100 and to 200, 100 and 199 match
// but 200 does not, so adjoining ranges never report a reminder twice. Without bounds everything
// matches, even a reminder with no date; with either bound a missing date fails.
bool within(const std::optional<duzudevi::Date>& moment, const std::optional<duzudevi::Date>& from,
            const std::optional<duzudevi::Date>& to)
{
    if (!from && !to)
        return true;
    if (!moment)
        return false;
    return (!from || *moment >= *from) && (!to || *moment < *to);
}

// The reminders of one list in the given state and range. A list whose fetch fails yields none, so
// one bad list does not spoil a search over several.
std::vector<ReminderRecord> matching(const OpenList& list, const std::optional<duzudevi::Date>& from,
                                     const std::optional<duzudevi::Date>& to, bool completed)
{
    GSList* components = nullptr;
    if (!e_cal_client_get_object_list_sync(list.client.get(), everyComponent, &components, nullptr, nullptr))
        return {};
    std::vector<ReminderRecord> found;
    for (GSList* item = components; item; item = item->next) {
        auto* todo = static_cast<ICalComponent*>(item->data);
        if (!ReminderComponent::isWholeReminder(todo))
            continue;
        ReminderRecord reminder = ReminderComponent::record(todo, list.client.get(), list.id, list.title);
        // Completed reminders are matched by when they were completed, open ones by when they are
        // due. One marked completed without a completion time therefore shows up only when no
        // range is given.
        if (reminder.isCompleted == completed && within(completed ? reminder.completed : reminder.due, from, to))
            found.push_back(std::move(reminder));
    }
    // Frees the list and drops the reference to each component. The records copied their texts and
    // dates, so they outlive this.
    g_slist_free_full(components, g_object_unref);
    return found;
}

std::vector<ReminderListRecord> listsJob()
{
    ESourceRegistry* registry = EdsWorker::shared().registry();
    GObjectRef<ESource> defaultSource = TaskLists::defaultSource(registry);
    const QString defaultUid = defaultSource ? TaskLists::uidOf(defaultSource.get()) : QString();
    std::vector<ReminderListRecord> lists;
    for (const GObjectRef<ESource>& source : TaskLists::enabledSources(registry)) {
        GObjectRef<ECalClient> client;
        try {
            client = TaskLists::connect(source.get());
        } catch (const TaskListError&) {
            // A list that cannot be opened now is listed as one that takes nothing.
        }
        lists.push_back(TaskLists::record(registry, source.get(), client.get(), defaultUid));
    }
    // Sorts by source, then by title within a source; lists equal in both keep the order the
    // registry gave them.
    std::ranges::stable_sort(lists, [](const ReminderListRecord& left, const ReminderListRecord& right) {
        if (left.source != right.source)
            return codePointLess(left.source, right.source);
        return codePointLess(left.title, right.title);
    });
    return lists;
}

std::vector<ReminderRecord> remindersJob(const std::optional<QStringList>& listIDs,
                                         const std::optional<duzudevi::Date>& from,
                                         const std::optional<duzudevi::Date>& to, bool completed)
{
    std::vector<ReminderRecord> found;
    for (GObjectRef<ESource>& source : TaskLists::enabledSources(EdsWorker::shared().registry())) {
        // Unset ids mean every enabled list, while an empty set of ids matches none. This test
        // must precede the move below, which gives the source away.
        if (listIDs && !listIDs->contains(TaskLists::uidOf(source.get())))
            continue;
        try {
            std::ranges::move(matching(open(std::move(source)), from, to, completed), std::back_inserter(found));
        } catch (const TaskListError&) {
            // A list that cannot be opened now has nothing to show.
        }
    }
    return found;
}

ReminderRecord createJob(const ReminderChanges& changes, const QTimeZone& timeZone)
{
    ESourceRegistry* registry = EdsWorker::shared().registry();
    // A list id that is unset or unknown falls back to the default list; the error comes only when
    // there is no default either.
    GObjectRef<ESource> source = changes.listID ? TaskLists::source(registry, *changes.listID) : nullptr;
    if (!source)
        source = TaskLists::defaultSource(registry);
    if (!source)
        throw DeviceToolError(QStringLiteral("There is no reminder list to add to."));
    const OpenList list = open(std::move(source));
    GObjectRef<ICalComponent> todo = ReminderComponent::make();
    ReminderComponent::apply(todo.get(), changes, timeZone);
    add(list, todo.get());
    // Read back from the list, so the caller gets what was stored and not what was sent. The uid
    // was set by make(), which is how the new reminder is found again.
    return savedRecord(list, ReminderComponent::uidOf(todo.get()));
}

// Edits the reminder in its own list or moves it to another. All changes are applied in memory
// first, so a move carries them along in the same write.
ReminderRecord updateJob(const QString& id, const ReminderChanges& changes, const QTimeZone& timeZone)
{
    ChangeableReminder reminder = changeableReminder(id);
    ReminderComponent::apply(reminder.todo.get(), changes, timeZone);
    const QString uid = ReminderComponent::uidOf(reminder.todo.get());
    GObjectRef<ESource> target
        = changes.listID ? TaskLists::source(EdsWorker::shared().registry(), *changes.listID) : nullptr;
    // An unknown target list, or the one it is already in, means an edit in place.
    if (!target || TaskLists::uidOf(target.get()) == reminder.list.id) {
        modify(reminder.list, reminder.todo.get());
        return savedRecord(reminder.list, uid);
    }
    // A move: the new list holds it before the old one lets it go, so a
    // refusal on either side loses nothing.
    const OpenList destination = open(std::move(target));
    add(destination, reminder.todo.get());
    removeFrom(reminder.list, uid);
    // The uid survives the move but the record's id does not, because it begins with the list id:
    // "home/7" becomes "work/7".
    return savedRecord(destination, uid);
}

ReminderRecord completeJob(const QString& id, bool completed)
{
    ChangeableReminder reminder = changeableReminder(id);
    // The completion time is taken when the job runs, not when it was queued.
    ReminderComponent::setCompleted(reminder.todo.get(), completed, duzudevi::Date::now());
    modify(reminder.list, reminder.todo.get());
    return savedRecord(reminder.list, ReminderComponent::uidOf(reminder.todo.get()));
}

} // namespace

QCoro::Task<std::vector<ReminderListRecord>> EventKitRemindersStore::lists()
{
    std::function<std::vector<ReminderListRecord>()> job = listsJob;
    co_return co_await EdsWorker::shared().run(std::move(job));
}

QCoro::Task<std::vector<ReminderRecord>> EventKitRemindersStore::reminders(std::optional<QStringList> listIDs,
                                                                           std::optional<duzudevi::Date> from,
                                                                           std::optional<duzudevi::Date> to,
                                                                           bool completed)
{
    // The arguments are captured by value, so the job owns what it reads on the worker thread.
    std::function<std::vector<ReminderRecord>()> job = [listIDs, from, to, completed] {
        return remindersJob(listIDs, from, to, completed);
    };
    co_return co_await EdsWorker::shared().run(std::move(job));
}

QCoro::Task<ReminderRecord> EventKitRemindersStore::create(ReminderChanges changes, QTimeZone timeZone)
{
    std::function<ReminderRecord()> job = [changes, timeZone] { return createJob(changes, timeZone); };
    co_return co_await EdsWorker::shared().run(std::move(job));
}

QCoro::Task<ReminderRecord> EventKitRemindersStore::update(QString id, ReminderChanges changes, QTimeZone timeZone)
{
    std::function<ReminderRecord()> job = [id, changes, timeZone] { return updateJob(id, changes, timeZone); };
    co_return co_await EdsWorker::shared().run(std::move(job));
}

QCoro::Task<ReminderRecord> EventKitRemindersStore::complete(QString id, bool completed)
{
    std::function<ReminderRecord()> job = [id, completed] { return completeJob(id, completed); };
    co_return co_await EdsWorker::shared().run(std::move(job));
}

} // namespace vosk
