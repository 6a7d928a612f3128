/*
 * Turns a model's tool call into work on the reminders store and the result into JSON text. A call
 * is copied into a coroutine, matched by name to an operation and run through runDeviceTool. The
 * operations read their arguments through the device helpers, turn list names into ids, and throw
 * DeviceToolError for input they cannot use before they ask the store to search or save. Records
 * that come back are written as JSON with dates in the integration's zone, under one key beside
 * the moment the call began. The schemas offered to the model and the operations share argument
 * names and priority words, so a change to one needs the same change in the other.
 */
#include "Core/DeviceData/Reminders/RemindersIntegration.h"

#include "Core/DeviceData/DeviceArguments.h"
#include "Core/DeviceData/DeviceSchemas.h"
#include "Core/DeviceData/DeviceToolAnswer.h"
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Reminders/CodePointOrder.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

using duzudevi::CatalogTool;
using duzudevi::Json;
using duzudevi::JSONValue;

namespace vosk {

namespace {

const QString remindersIntegrationName = QStringLiteral("Reminders");
// The form of a due that names a whole day; timed dues and completion moments use the moment
// pattern of DeviceDates.
const QString dayPattern = QStringLiteral("yyyy-MM-dd");

// The priority words in the order the schemas and the error list them, with
// the store's number for each.
constexpr std::array<std::pair<const char*, int>, 4> priorityWords{
    {{"none", 0}, {"low", 9}, {"medium", 5}, {"high", 1}}};

// Built from the table that priority() matches against, so the words offered in the schema,
// accepted in a call and listed in the error stay the same.
QStringList priorityWordList()
{
    QStringList words;
    for (const auto& [word, value] : priorityWords)
        words << QString::fromUtf8(word);
    return words;
}

// The word a store priority reads as; none for 0 and anything out of range.
std::optional<QString> priorityWord(int priority)
{
    // The store's scale has nine steps and the tools have three words, so reading is coarser than
    // writing: "high" is written as 1, but a stored 3 also reads as "high". The three written
    // values 9, 5 and 1 read back as the words they came from.
    if (priority >= 1 && priority <= 4)
        return QStringLiteral("high");
    if (priority == 5)
        return QStringLiteral("medium");
    if (priority >= 6 && priority <= 9)
        return QStringLiteral("low");
    return std::nullopt;
}

// Tells a member given as null from one left out, which update needs because the first clears a
// field and the second keeps it.
bool isNullMember(const Json& arguments, const char* member)
{
    const auto found = arguments.find(member);
    return found != arguments.end() && found->is_null();
}

// A flag counts only as a JSON boolean.
std::optional<bool> flagArgument(const Json& arguments, const char* member)
{
    // A string such as "true" or the number 1 counts as not given, so the caller's own default
    // applies.
    const auto found = arguments.find(member);
    if (found == arguments.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

QString requiredText(const Json& arguments, const QString& member)
{
    std::optional<QString> text = deviceStringArgument(member, arguments);
    if (!text)
        throw DeviceToolError(member + " is required.");
    return *text;
}

// null clears; a non-blank string sets; anything else keeps.
std::optional<std::optional<QString>> clearableText(const Json& arguments, const char* member)
{
    // The outer optional says whether the field changes and the inner one holds its new value. For
    // {"notes": null} the result is set with nothing inside, which clears; without the member the
    // outer one is empty, which keeps. Returning nullopt here would turn a clear into a keep.
    if (isNullMember(arguments, member))
        return std::optional<QString>();
    if (std::optional<QString> text = deviceStringArgument(QString::fromUtf8(member), arguments))
        return text;
    return std::nullopt;
}

// Every word of the query, lower-cased, must occur in the title and notes.
std::vector<ReminderRecord> keepMatching(std::vector<ReminderRecord> reminders, const QString& query)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    // "Milk  shop" becomes "milk" and "shop", which may occur in either order and inside longer
    // words, so "milkshake" matches "milk". A query without words leaves the reminders as they
    // are, since all_of holds for an empty list.
    const QStringList words = query.toLower().split(whitespace, Qt::SkipEmptyParts);
    std::erase_if(reminders, [&words](const ReminderRecord& reminder) {
        // The space keeps a word from matching across the join: title "Buy" with notes "milk" must
        // not contain "uymi".
        const QString text = (reminder.title + ' ' + reminder.notes.value_or(QString())).toLower();
        return !std::ranges::all_of(words, [&text](const QString& word) { return text.contains(word); });
    });
    return reminders;
}

// Due ones first by due moment, then the rest; ties by title.
void sortByDue(std::vector<ReminderRecord>& reminders)
{
    // Stable, so reminders with equal dues and titles keep the order in which the store gave them.
    std::ranges::stable_sort(reminders, [](const ReminderRecord& left, const ReminderRecord& right) {
        // When just one of the two has a due, that one goes first. Past this test both have one or
        // neither has, so the next test needs to look at the left side alone.
        if (left.due.has_value() != right.due.has_value())
            return left.due.has_value();
        if (left.due && *left.due != *right.due)
            return *left.due < *right.due;
        return codePointLess(left.title, right.title);
    });
}

// The read-only hint is the one annotation set here; the others keep the defaults of
// ToolAnnotations.
CatalogTool tool(const char* name, const char* title, bool readOnly, const QString& description, JSONValue schema)
{
    CatalogTool made;
    made.name = QString::fromUtf8(name);
    made.title = QString::fromUtf8(title);
    made.description = description;
    made.inputSchema = std::move(schema);
    duzudevi::ToolAnnotations annotations;
    annotations.readOnlyHint = readOnly;
    made.annotations = annotations;
    return made;
}

// Each name here needs an entry in the table in run, and each property is read under the same name
// by the operation behind it.
std::vector<CatalogTool> makeRemindersTools()
{
    // Shared by create and update, so both offer the same words.
    const JSONValue priority = deviceStringProperty(QStringLiteral("How important it is."), priorityWordList());
    std::vector<CatalogTool> tools;
    tools.push_back(tool("list_lists", "List lists", true,
                         QStringLiteral("The reminder lists on this computer: each one's id, title, account, whether "
                                        "reminders can be added to it, and which new reminders go to by default."),
                         deviceObjectSchema({})));
    // No property is marked required, because either list or both dates will do; find checks that
    // rule itself.
    tools.push_back(tool(
        "find", "Find reminders", true,
        QStringLiteral("Reminders in a list, or due between from and to (a day given alone covers all of it), or both; "
                       "with completed true, those completed between from and to instead. Give list, or from and to. "
                       "Optionally only those whose title or notes contain the words in query."),
        deviceObjectSchema({
            {"list", deviceStringProperty(QStringLiteral("A list's id or title, from list_lists."))},
            {"from", deviceDateProperty(QStringLiteral(
                         "The start of the due dates to look in (or, with completed, of when they were completed)."))},
            {"to", deviceDateProperty(QStringLiteral("Their end."))},
            {"completed",
             deviceBooleanProperty(QStringLiteral("Completed reminders rather than open ones. False when left out."))},
            {"query", deviceStringProperty(QStringLiteral("Words the title or notes must contain."))},
        })));
    tools.push_back(tool(
        "create", "Create reminder", false,
        QStringLiteral("Add a reminder. due is a day, or a date and time, which also sets an alert for it."),
        deviceObjectSchema(
            {
                {"title", deviceStringProperty(QStringLiteral("What to be reminded of."))},
                {"list", deviceStringProperty(QStringLiteral("A list's id or title. The default list when left out."))},
                {"due", deviceDateProperty(QStringLiteral("When it is due."))},
                {"priority", priority},
                {"notes", deviceStringProperty(QStringLiteral("Its notes."))},
                {"url", deviceStringProperty(QStringLiteral("A link for it."))},
            },
            {QStringLiteral("title")})));
    // The three nullable properties are those that update can clear. A title, list or priority has
    // no null form; a priority is removed with the word "none".
    tools.push_back(tool(
        "update", "Update reminder", false,
        QStringLiteral("Change a reminder, by the id find gave: only the fields given change, and due, notes or url "
                       "given as null are cleared."),
        deviceObjectSchema(
            {
                {"id", deviceStringProperty(QStringLiteral("The reminder's id."))},
                {"title", deviceStringProperty(QStringLiteral("A new title."))},
                {"list", deviceStringProperty(QStringLiteral("A list to move it to, by id or title."))},
                {"due", deviceNullableStringProperty(QStringLiteral("A new due date, or null to clear it. ")
                                                     + DeviceDates::formatHelp())},
                {"priority", priority},
                {"notes", deviceNullableStringProperty(QStringLiteral("New notes, or null to clear them."))},
                {"url", deviceNullableStringProperty(QStringLiteral("A new link, or null to clear it."))},
            },
            {QStringLiteral("id")})));
    tools.push_back(tool(
        "complete", "Complete reminder", false,
        QStringLiteral("Mark a reminder done, by the id find gave, or not done again with completed false."),
        deviceObjectSchema(
            {
                {"id", deviceStringProperty(QStringLiteral("The reminder's id."))},
                {"completed", deviceBooleanProperty(QStringLiteral("Done (the default), or not done."))},
            },
            {QStringLiteral("id")})));
    return tools;
}

} // namespace

// The store is shared, so the copy of the integration that each call makes works on the same
// store.
RemindersIntegration::RemindersIntegration(std::shared_ptr<RemindersStore> store, DeviceDates dates,
                                           std::function<duzudevi::Date()> now)
    : m_store(std::move(store))
    , m_dates(std::move(dates))
    , m_now(std::move(now))
{
}

const std::vector<CatalogTool>& RemindersIntegration::tools()
{
    // Built on the first request and then kept, so the returned reference stays valid for later
    // callers.
    static const std::vector<CatalogTool> made = makeRemindersTools();
    return made;
}

QCoro::Task<PackToolOutcome> RemindersIntegration::call(QString name, Json arguments) const
{
    // The coroutine keeps its own copy, so the value it was called on may go.
    return run(*this, std::move(name), std::move(arguments));
}

// Static and by value, so the coroutine frame owns the integration, name and arguments. The
// operations run as members of this copy and can suspend without depending on the object that call
// was invoked on.
QCoro::Task<PackToolOutcome> RemindersIntegration::run(RemindersIntegration integration, QString name,
                                                       Json arguments)
{
    // A null or an array thus acts as a call without arguments: list_lists still works, while
    // create throws that title is required.
    if (!arguments.is_object())
        arguments = Json::object();
    using Operation = QCoro::Task<QString> (RemindersIntegration::*)(Json) const;
    // Pairs each tool name with its operation. The shared signature lets one lambda start any of
    // them, which is why listLists takes arguments it does not use.
    static const std::array<std::pair<const char*, Operation>, 5> operations{{
        {"list_lists", &RemindersIntegration::listLists},
        {"find", &RemindersIntegration::find},
        {"create", &RemindersIntegration::create},
        {"update", &RemindersIntegration::update},
        {"complete", &RemindersIntegration::complete},
    }};
    // The match is exact, including case. An unknown name ends here with a failure, before the
    // store is touched.
    const auto found = std::ranges::find_if(operations, [&name](const auto& entry) { return name == entry.first; });
    if (found == operations.end())
        co_return PackToolOutcome::failure(remindersIntegrationName + " has no tool " + name + ".");
    const Operation operation = found->second;
    // The reference to integration is valid because this frame stays alive until the co_await
    // below finishes. The arguments are copied again into the operation's own parameter, so its
    // task does not depend on the lambda's captures.
    std::function<QCoro::Task<QString>()> tool = [&integration, operation, arguments] {
        return (integration.*operation)(arguments);
    };
    co_return co_await runDeviceTool(remindersIntegrationName, std::move(tool));
}

QCoro::Task<QString> RemindersIntegration::listLists(Json /*arguments*/) const
{
    // Read before the first wait, here and in the other operations, so the "now" in the answer is
    // the moment the call began and not when the store replied.
    const duzudevi::Date now = m_now();
    const std::vector<ReminderListRecord> lists = co_await m_store->lists();
    JSONValue::Array items;
    for (const ReminderListRecord& list : lists)
        items.push_back(listJSON(list));
    co_return answer(now, QStringLiteral("lists"), JSONValue(std::move(items)));
}

// Checks the input in steps, from dates to list to range, and then leaves the date and completion
// filter to the store. Matching the query and sorting happen here on what it returns.
QCoro::Task<QString> RemindersIntegration::find(Json arguments) const
{
    const duzudevi::Date now = m_now();
    const std::optional<DeviceDates::Parsed> from = m_dates.date(QStringLiteral("from"), arguments);
    const std::optional<DeviceDates::Parsed> to = m_dates.date(QStringLiteral("to"), arguments);
    std::optional<duzudevi::Date> end;
    // The store takes the end as exclusive. A whole day is therefore moved to the following
    // midnight: with to as the 3rd, the end is the start of the 4th and a reminder due at 18:00 on
    // the 3rd is found. A timed to stays as given, so a reminder due at exactly that moment is
    // left out.
    if (to)
        end = to->isDay ? m_dates.nextMidnight(to->date) : to->date;
    std::optional<ReminderListRecord> list;
    if (const std::optional<QString> listText = deviceStringArgument(QStringLiteral("list"), arguments))
        list = co_await resolveList(*listText);
    // With a list, one bound or none is enough; without a list, a single bound is refused.
    if (!list && !(from && to))
        throw DeviceToolError(QStringLiteral(
            "Give list, or from and to: a search covers one list or a range of dates, never every reminder."));
    // Equal moments are refused too, as a range without its end would hold nothing. The same day
    // for both passes, because end has already moved to the next midnight.
    if (from && end && *end <= from->date)
        throw DeviceToolError(QStringLiteral("to must be after from."));
    const bool completed = flagArgument(arguments, "completed").value_or(false);

    // Left empty, it tells the store to search every list, which the check above allows only when
    // both dates are given.
    std::optional<QStringList> listIDs;
    if (list)
        listIDs = QStringList{list->id};
    std::optional<duzudevi::Date> start;
    if (from)
        start = from->date;
    std::vector<ReminderRecord> reminders = co_await m_store->reminders(listIDs, start, end, completed);
    if (const std::optional<QString> query = deviceStringArgument(QStringLiteral("query"), arguments))
        reminders = keepMatching(std::move(reminders), *query);
    sortByDue(reminders);

    JSONValue::Array items;
    for (const ReminderRecord& reminder : reminders)
        items.push_back(reminderJSON(reminder));
    co_return answer(now, QStringLiteral("reminders"), JSONValue(std::move(items)));
}

QCoro::Task<QString> RemindersIntegration::create(Json arguments) const
{
    const duzudevi::Date now = m_now();
    ReminderChanges changes;
    // Checked first, so a call without a title fails before the store is asked for anything.
    changes.title = requiredText(arguments, QStringLiteral("title"));
    if (const std::optional<QString> listText = deviceStringArgument(QStringLiteral("list"), arguments)) {
        const ReminderListRecord list = co_await resolveList(*listText);
        // Refused here so that the message can name the list by its title. When no list is given,
        // the choice of the default is left to the store.
        if (!list.isWritable)
            throw DeviceToolError(list.title + " does not take new reminders.");
        changes.listID = list.id;
    }
    if (const std::optional<DeviceDates::Parsed> due = m_dates.date(QStringLiteral("due"), arguments))
        changes.due = due;
    changes.priority = priority(arguments);
    // Notes and url are set only when text was given. A new reminder has nothing to clear, so
    // clearableText is not needed here.
    if (std::optional<QString> notes = deviceStringArgument(QStringLiteral("notes"), arguments))
        changes.notes = std::move(notes);
    if (std::optional<QString> url = deviceStringArgument(QStringLiteral("url"), arguments))
        changes.url = std::move(url);
    // The zone goes along because a timed due is stored with its time zone.
    const ReminderRecord created = co_await m_store->create(changes, m_dates.timeZone);
    co_return answer(now, QStringLiteral("created"), reminderJSON(created));
}

QCoro::Task<QString> RemindersIntegration::update(Json arguments) const
{
    const duzudevi::Date now = m_now();
    const QString id = requiredText(arguments, QStringLiteral("id"));
    ReminderChanges changes;
    // Left unset when no title is given, which keeps the old one.
    changes.title = deviceStringArgument(QStringLiteral("title"), arguments);
    if (const std::optional<QString> listText = deviceStringArgument(QStringLiteral("list"), arguments)) {
        const ReminderListRecord list = co_await resolveList(*listText);
        changes.listID = list.id;
    }
    // Null is tested before the date is read, since a missing date means keep. A due that is set
    // but empty tells the store to clear it.
    if (isNullMember(arguments, "due"))
        changes.due = std::optional<DeviceDates::Parsed>();
    else if (const std::optional<DeviceDates::Parsed> due = m_dates.date(QStringLiteral("due"), arguments))
        changes.due = due;
    changes.priority = priority(arguments);
    changes.notes = clearableText(arguments, "notes");
    changes.url = clearableText(arguments, "url");
    // An id begins with the id of its list, so moving a reminder changes its id; the answer is
    // built from the record the store returns and so carries the new one.
    const ReminderRecord updated = co_await m_store->update(id, changes, m_dates.timeZone);
    co_return answer(now, QStringLiteral("updated"), reminderJSON(updated));
}

QCoro::Task<QString> RemindersIntegration::complete(Json arguments) const
{
    const duzudevi::Date now = m_now();
    const QString id = requiredText(arguments, QStringLiteral("id"));
    // Leaving the flag out means done, the opposite of the default in find.
    const bool completed = flagArgument(arguments, "completed").value_or(true);
    const ReminderRecord updated = co_await m_store->complete(id, completed);
    co_return answer(now, QStringLiteral("updated"), reminderJSON(updated));
}

// Asks the store for the lists on each call, so the match is made against the lists as they are
// now. The text is taken by value because it is used after that wait.
QCoro::Task<ReminderListRecord> RemindersIntegration::resolveList(QString text) const
{
    const std::vector<ReminderListRecord> lists = co_await m_store->lists();
    // Ids get a full pass of their own before titles, so a list whose title happens to equal
    // another list's id cannot take its place.
    for (const ReminderListRecord& list : lists) {
        if (list.id == text)
            co_return list;
    }
    // When two lists share a title, the first in the store's order wins; the other can still be
    // reached by its id.
    for (const ReminderListRecord& list : lists) {
        if (list.title.compare(text, Qt::CaseInsensitive) == 0)
            co_return list;
    }
    // Giving each title with its id lets the model repeat the call with an exact id, even where
    // titles repeat.
    QStringList named;
    for (const ReminderListRecord& list : lists)
        named << list.title + " (" + list.id + ")";
    throw DeviceToolError("No reminder list is " + text + ". The lists: "
                          + (named.isEmpty() ? QStringLiteral("none") : named.join(QStringLiteral(", "))) + ".");
}

// None and "none" differ: a missing argument returns nullopt and leaves the priority alone, while
// the word "none" returns 0 and removes it.
std::optional<int> RemindersIntegration::priority(const Json& arguments)
{
    const std::optional<QString> word = deviceStringArgument(QStringLiteral("priority"), arguments);
    if (!word)
        return std::nullopt;
    for (const auto& [known, value] : priorityWords) {
        // The comparison respects case, so "High" is refused with the list of accepted words.
        if (*word == QLatin1String(known))
            return value;
    }
    throw DeviceToolError("priority must be one of: " + priorityWordList().join(QStringLiteral(", ")) + ".");
}

// The four keys built first are present in each answer. The rest are left out when they have
// nothing to say, so an absent key stands for no value and nulls are not written.
JSONValue RemindersIntegration::reminderJSON(const ReminderRecord& reminder) const
{
    JSONValue::Object object{
        {QStringLiteral("id"), reminder.id},
        {QStringLiteral("title"), reminder.title},
        {QStringLiteral("list"), reminder.listTitle},
        {QStringLiteral("list_id"), reminder.listID},
    };
    if (reminder.due) {
        // A whole-day due is written without a time, as its stored moment is merely the start of
        // that day and would read as a due time of midnight.
        const QString& pattern = reminder.dueIsDay ? dayPattern : DeviceDates::momentPattern();
        object[QStringLiteral("due")] = m_dates.formatter(pattern).string(*reminder.due);
    }
    if (reminder.isCompleted)
        object[QStringLiteral("completed")] = true;
    // Tested apart from isCompleted, since a reminder can be marked done without a recorded
    // moment.
    if (reminder.completed)
        object[QStringLiteral("completed_at")] =
            m_dates.formatter(DeviceDates::momentPattern()).string(*reminder.completed);
    // Priority 0 has no word, so such a reminder shows no priority key and not the word "none".
    if (const std::optional<QString> word = priorityWord(reminder.priority))
        object[QStringLiteral("priority")] = *word;
    if (reminder.notes)
        object[QStringLiteral("notes")] = *reminder.notes;
    if (reminder.url)
        object[QStringLiteral("url")] = *reminder.url;
    return JSONValue(std::move(object));
}

// The account key is present even when it is empty, while is_default appears just on the list it
// is true for.
JSONValue RemindersIntegration::listJSON(const ReminderListRecord& list)
{
    JSONValue::Object object{
        {QStringLiteral("id"), list.id},
        {QStringLiteral("title"), list.title},
        {QStringLiteral("account"), list.source},
        {QStringLiteral("can_add_reminders"), list.isWritable},
    };
    if (list.isDefault)
        object[QStringLiteral("is_default")] = true;
    return JSONValue(std::move(object));
}

// Takes now from the caller and does not read the clock again, which keeps the moment taken at the
// start of the call.
QString RemindersIntegration::answer(duzudevi::Date now, const QString& key, JSONValue value) const
{
    return deviceAnswerText(m_dates, now, {{key, std::move(value)}});
}

} // namespace vosk
