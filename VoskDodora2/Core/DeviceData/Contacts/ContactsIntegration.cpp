/*
 * Describes the four contacts tools and carries out calls to them. A call goes from call through
 * answer, which picks the coroutine by tool name, to a ContactsStore request, and the resulting
 * records come back as JSON text. The arguments of create and update pass through changes, where
 * an absent member stays unset and an empty list means clearing. Unusable input is refused with a
 * DeviceToolError before the store is asked.
 */
#include "Core/DeviceData/Contacts/ContactsIntegration.h"

#include "Core/DeviceData/DeviceArguments.h"
#include "Core/DeviceData/DeviceSchemas.h"
#include "Core/DeviceData/DeviceToolAnswer.h"
#include "Core/DeviceData/DeviceToolError.h"
#include "Integrations/ListedCatalogTool.h"
#include "Json/JsonText.h"

#include <functional>
#include <limits>

namespace vosk {

using duzudevi::CatalogTool;
using duzudevi::Json;
using duzudevi::JSONValue;

namespace {

const QString contactsIntegrationName = QStringLiteral("Contacts");

// The members create and update share; the lists' descriptions differ.
JSONValue::Object changeProperties(const QString& emailsDescription, const QString& phonesDescription)
{
    return {
        {QStringLiteral("given_name"), deviceStringProperty(QStringLiteral("First name."))},
        {QStringLiteral("family_name"), deviceStringProperty(QStringLiteral("Last name."))},
        {QStringLiteral("organization"), deviceStringProperty(QStringLiteral("Company or organization."))},
        {QStringLiteral("job_title"), deviceStringProperty(QStringLiteral("Job title."))},
        {QStringLiteral("emails"), deviceArrayProperty(ContactsIntegration::labeledSchema(), emailsDescription)},
        {QStringLiteral("phones"), deviceArrayProperty(ContactsIntegration::labeledSchema(), phonesDescription)},
        {QStringLiteral("birthday"), deviceStringProperty(QStringLiteral("1990-05-21, or --05-21 with no year."))},
    };
}

// The tool names here must stay the same as the ones answer compares with, or a listed tool would
// end in its "has no tool" error.
std::vector<CatalogTool> makeContactsTools()
{
    const JSONValue idProperty = deviceStringProperty(QStringLiteral("The contact's id."));
    JSONValue::Object updateProperties = changeProperties(QStringLiteral("Every email address it should have."),
                                                          QStringLiteral("Every phone number it should have."));
    // Only update takes an id, so it is added to this copy of the shared members and required in
    // the schema below. The schema of create names no required member, since its rule, a name or
    // an organization, is checked in create itself.
    updateProperties.emplace(QStringLiteral("id"), idProperty);
    return {
        duzudevi::listedCatalogTool(QStringLiteral("find"), QStringLiteral("Find contacts"),
             QStringLiteral("Contacts whose name matches query, or whose email address or phone number is query. "
                            "Each comes back with its id, name, organization, job title, emails, phone numbers, "
                            "addresses and birthday."),
             deviceObjectSchema({{QStringLiteral("query"),
                                  deviceStringProperty(QStringLiteral("A name, or part of one; an email address; or a "
                                                                "phone number."))}},
                                {QStringLiteral("query")}),
             true),
        duzudevi::listedCatalogTool(QStringLiteral("get"), QStringLiteral("Get contact"), QStringLiteral("One contact, by the id find gave."),
             deviceObjectSchema({{QStringLiteral("id"), idProperty}}, {QStringLiteral("id")}), true),
        duzudevi::listedCatalogTool(QStringLiteral("create"), QStringLiteral("Create contact"),
             QStringLiteral("Add a contact. It needs a name or an organization."),
             deviceObjectSchema(changeProperties(QStringLiteral("Email addresses."), QStringLiteral("Phone numbers."))),
             false),
        duzudevi::listedCatalogTool(QStringLiteral("update"), QStringLiteral("Update contact"),
             QStringLiteral("Change a contact, by the id find gave: only the fields given change, and emails or "
                            "phones given replace all the contact had."),
             deviceObjectSchema(std::move(updateProperties), {QStringLiteral("id")}), false),
    };
}

// Wraps the value in an object with the one given member, so that a contact is answered under
// "contact", "created" or "updated".
QString answerText(const char* member, Json value)
{
    return QString::fromUtf8(duzudevi::JsonText::compact(Json{{member, std::move(value)}}));
}

// The store and arguments are taken by value, here and in the other tool coroutines: a coroutine
// keeps its by-value parameters while it is suspended, whereas a reference could outlive what it
// refers to.
QCoro::Task<QString> find(std::shared_ptr<ContactsStore> store, Json arguments)
{
    const std::optional<QString> query = deviceStringArgument(QStringLiteral("query"), arguments);
    if (!query)
        throw DeviceToolError(QStringLiteral("query is required."));
    const std::vector<ContactRecord> contacts = co_await store->find(*query);
    Json list = Json::array();
    for (const ContactRecord& contact : contacts)
        list.push_back(contact.json());
    // "limited" is sent even with an empty list, so that a find without matches still tells
    // whether the store sees only some of the contacts.
    co_return QString::fromUtf8(
        duzudevi::JsonText::compact(Json{{"contacts", std::move(list)}, {"limited", store->isLimited()}}));
}

QCoro::Task<QString> get(std::shared_ptr<ContactsStore> store, Json arguments)
{
    const QString id = requiredDeviceId(arguments);
    const std::optional<ContactRecord> contact = co_await store->contact(id);
    if (!contact) {
        // With limited access the contact may exist and merely not be shared, so the message says
        // where it was looked for.
        const QString among = store->isLimited() ? QStringLiteral(", among the contacts the user shared with Tarnwick")
                                                 : QString();
        throw DeviceToolError(QStringLiteral("No contact has the id ") + id + among + QLatin1Char('.'));
    }
    co_return answerText("contact", contact->json());
}

QCoro::Task<QString> create(std::shared_ptr<ContactsStore> store, Json arguments)
{
    const ContactChanges changes = ContactsIntegration::changes(arguments);
    // Checked before the store is asked. Any one of the three is enough; a job title, phone number
    // or birthday alone is not.
    if (!changes.givenName && !changes.familyName && !changes.organization)
        throw DeviceToolError(QStringLiteral("A contact needs a name or an organization."));
    const ContactRecord created = co_await store->create(changes);
    co_return answerText("created", created.json());
}

// Unlike create, this asks for no name or organization, since members left out are not changes. A
// change of only the phones is a complete request.
QCoro::Task<QString> update(std::shared_ptr<ContactsStore> store, Json arguments)
{
    const QString id = requiredDeviceId(arguments);
    const ContactChanges changes = ContactsIntegration::changes(arguments);
    const ContactRecord updated = co_await store->update(id, changes);
    co_return answerText("updated", updated.json());
}

// The names are compared exactly, including case.
QCoro::Task<QString> answer(std::shared_ptr<ContactsStore> store, QString name, Json arguments)
{
    if (name == QLatin1String("find"))
        co_return co_await find(store, arguments);
    if (name == QLatin1String("get"))
        co_return co_await get(store, arguments);
    if (name == QLatin1String("create"))
        co_return co_await create(store, arguments);
    if (name == QLatin1String("update"))
        co_return co_await update(store, arguments);
    throw DeviceToolError(QStringLiteral("Contacts has no tool ") + name + QLatin1Char('.'));
}

// Swift-like splitting: empty pieces are left out and do not count towards
// the splits; after maxSplits the rest is one piece.
QStringList splitOmittingEmpty(const QString& text, int maxSplits)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype index = 0; index < text.size() && pieces.size() < maxSplits; ++index) {
        if (text[index] != QLatin1Char('-'))
            continue;
        // False for a leading dash or the second of two in a row: no piece is added, but start
        // still moves past the dash.
        if (index > start)
            pieces.append(text.mid(start, index - start));
        start = index + 1;
    }
    if (start < text.size())
        pieces.append(text.mid(start));
    return pieces;
}

// An optional "+" and ASCII digits only.
std::optional<int> decimalInteger(const QString& text)
{
    const QString digits = text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
    // Nine digits at most, 999999999, always fit an int, so toInt below cannot overflow.
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    // Compared with '0' to '9' directly, because QChar's own digit test also accepts the digits of
    // other scripts.
    for (QChar character : digits) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return std::nullopt;
    }
    return digits.toInt();
}

// By the Gregorian rule 2024 and 2000 are leap years, 2023 and 1900 are not.
bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// February has 29 days in a leap year and in a birthday without a year.
int daysInMonth(int month, std::optional<int> year)
{
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && year && !isLeapYear(*year))
        return 28;
    return days[month - 1];
}

} // namespace

ContactsIntegration::ContactsIntegration(std::shared_ptr<ContactsStore> store)
    : m_store(std::move(store))
{
}

// Made once, on the first call; the reference stays good until the program ends.
const std::vector<CatalogTool>& ContactsIntegration::tools()
{
    static const std::vector<CatalogTool> made = makeContactsTools();
    return made;
}

const JSONValue& ContactsIntegration::labeledSchema()
{
    static const JSONValue schema = deviceObjectSchema(
        {
            {QStringLiteral("label"), deviceStringProperty(QStringLiteral("home, work, mobile, iPhone, main, other, or any label."))},
            {QStringLiteral("value"), deviceStringProperty(QStringLiteral("The address or number."))},
        },
        {QStringLiteral("value")});
    return schema;
}

// Arguments that are not an object count as an empty one, so the tools can look members up without
// checking the kind. The function handed on holds its own copies and a share of the store, and so
// does not depend on this object staying alive.
QCoro::Task<PackToolOutcome> ContactsIntegration::call(QString name, Json arguments) const
{
    const Json object = arguments.is_object() ? std::move(arguments) : Json::object();
    std::function<QCoro::Task<QString>()> tool = [store = m_store, name, object] { return answer(store, name, object); };
    return runDeviceTool(contactsIntegrationName, std::move(tool));
}

// Each member stays unset when its argument is not given, which is how the store can tell "leave
// as it is" from a new value. A birthday that is given but cannot be read is an error, as dropping
// it silently would look like success.
ContactChanges ContactsIntegration::changes(const Json& arguments)
{
    ContactChanges changes;
    changes.givenName = deviceStringArgument(QStringLiteral("given_name"), arguments);
    changes.familyName = deviceStringArgument(QStringLiteral("family_name"), arguments);
    changes.organization = deviceStringArgument(QStringLiteral("organization"), arguments);
    changes.jobTitle = deviceStringArgument(QStringLiteral("job_title"), arguments);
    changes.emails = labeledValues(QStringLiteral("emails"), arguments);
    changes.phones = labeledValues(QStringLiteral("phones"), arguments);
    if (const std::optional<QString> text = deviceStringArgument(QStringLiteral("birthday"), arguments)) {
        changes.birthday = birthday(*text);
        if (!changes.birthday)
            throw DeviceToolError(QStringLiteral("birthday must be like 1990-05-21, or --05-21 with no year."));
    }
    return changes;
}

// None when the member is missing or no array, which leaves the stored list alone; an empty list
// is a result of its own and clears it.
std::optional<std::vector<ContactRecord::Labeled>> ContactsIntegration::labeledValues(const QString& member,
                                                                                      const Json& arguments)
{
    if (!arguments.is_object())
        return std::nullopt;
    const auto found = arguments.find(member.toStdString());
    if (found == arguments.end() || !found->is_array())
        return std::nullopt;
    std::vector<ContactRecord::Labeled> entries;
    for (const Json& element : *found) {
        // Elements without a non-empty string value are skipped as long as another one is usable:
        // [{"value":"a"}, {"label":"home"}] gives one entry. The type is checked before the string
        // is read.
        if (!element.is_object())
            continue;
        const auto value = element.find("value");
        if (value == element.end() || !value->is_string() || value->get_ref<const std::string&>().empty())
            continue;
        ContactRecord::Labeled entry;
        entry.value = QString::fromStdString(value->get<std::string>());
        // A label that is not a string is ignored and the entry is kept without one.
        if (const auto label = element.find("label"); label != element.end() && label->is_string())
            entry.label = QString::fromStdString(label->get<std::string>());
        entries.push_back(std::move(entry));
    }
    // A list of nothing but unusable entries is a mistake, not a wish to
    // remove them all: only [] clears the list.
    if (entries.empty() && !found->empty())
        throw DeviceToolError(member + QStringLiteral("[0] needs a value."));
    return entries;
}

// Reads "1990-05-21" as year, month and day, and "--05-21" as month and day with the year unset.
// Anything else, including a day the month does not have, gives none.
std::optional<ContactBirthday> ContactsIntegration::birthday(const QString& text)
{
    const QString trimmed = text.trimmed();
    ContactBirthday birthday;
    QString monthAndDay;
    if (trimmed.startsWith(QStringLiteral("--"))) {
        monthAndDay = trimmed.mid(2);
    } else {
        const QStringList pieces = splitOmittingEmpty(trimmed, 1);
        // Splitting just once keeps month and day together for the shared code below. The year
        // must fill four characters, so "90-05-21" is refused.
        if (pieces.size() != 2 || pieces[0].size() != 4)
            return std::nullopt;
        birthday.year = decimalInteger(pieces[0]);
        if (!birthday.year)
            return std::nullopt;
        monthAndDay = pieces[1];
    }
    const QStringList parts = splitOmittingEmpty(monthAndDay, std::numeric_limits<int>::max());
    // Exactly two pieces: "05" lacks the day, and "05-21-7" has one too many.
    if (parts.size() != 2)
        return std::nullopt;
    birthday.month = decimalInteger(parts[0]);
    birthday.day = decimalInteger(parts[1]);
    // The order matters: both numbers must be there before they are read, and the month must be in
    // range before daysInMonth uses it.
    if (!birthday.month || !birthday.day || *birthday.month < 1 || *birthday.month > 12 || *birthday.day < 1
        || *birthday.day > daysInMonth(*birthday.month, birthday.year))
        return std::nullopt;
    return birthday;
}

} // namespace vosk
