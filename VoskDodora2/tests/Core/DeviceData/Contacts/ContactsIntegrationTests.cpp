/*
 * Checks the contact tools from JSON arguments to the outcome message, with a fake store in place
 * of a real address book. Most tests go through Tools::call, which parses the arguments, runs one
 * tool and leaves its traces in the fake for the test to inspect. The rest call the static parsing
 * and schema functions directly, where edge cases are easier to list. Answers and schemas are
 * compared as exact text, so a change in wording or key order fails here.
 */
#include "Core/DeviceData/Contacts/ContactsIntegration.h"

#include "Core/DeviceData/DeviceToolError.h"
#include "FakeContactsStore.h"
#include "Json/JsonText.h"
#include "RunTask.h"

#include <gtest/gtest.h>

using duzudevi::Json;
using duzudevi::JSONValue;
using testsupport::runTask;
using vosk::ContactBirthday;
using vosk::ContactChanges;
using vosk::ContactRecord;
using vosk::ContactsIntegration;
using vosk::DeviceToolError;
using vosk::PackToolOutcome;
using vosk::testing::FakeContactsStore;

namespace {

Json parsed(const char* text)
{
    return duzudevi::JsonText::parse(QByteArray(text));
}

// The one contact each fake store starts with. The expected JSON in the answer table spells out
// these values, so a change here must be repeated there. Organization and job title stay empty on
// purpose of the update row, where job_title has to appear as a new key.
ContactRecord ada()
{
    ContactRecord record;
    record.id = QStringLiteral("system-address-book/ada");
    record.givenName = QStringLiteral("Ada");
    record.familyName = QStringLiteral("Lovelace");
    record.emails = {{QStringLiteral("work"), QStringLiteral("ada@example.org")}};
    record.phones = {{QStringLiteral("mobile"), QStringLiteral("+44 20 7946 0018")}};
    record.birthday = QStringLiteral("1815-12-10");
    return record;
}

// One fake store together with a way to call tools on it. The pointer is shared with the
// integration, so a test can set limited or failure before a call and read queries, created or
// updated after it.
struct Tools {
    std::shared_ptr<FakeContactsStore> store = std::make_shared<FakeContactsStore>();

    Tools() { store->contacts = {ada()}; }

    // Each call builds a new integration, so only the store carries state from one call to the
    // next. The temporary integration lives until the end of this statement, so running the task
    // in the same statement keeps it alive for the whole run.
    PackToolOutcome call(const char* name, const char* arguments)
    {
        return runTask(ContactsIntegration(store).call(QString::fromUtf8(name), parsed(arguments)));
    }
};

std::string messageOf(const PackToolOutcome& outcome)
{
    return outcome.message.toStdString();
}

} // namespace

TEST(ContactsIntegration, FailuresSayWhatIsWrong)
{
    struct Case {
        const char* tool;
        const char* arguments;
        const char* message;
    };
    // Some rows hold two mistakes and so fix the order of the checks. An update with a blank id
    // and a bad birthday reports the id, and a create with only a bad birthday reports the
    // birthday before the missing name. Values of the wrong type, blank text and arguments that
    // are not an object all count as not given. Tool names are matched with their case, so Find is
    // unknown.
    const Case cases[] = {
        {"find", "{}", "query is required."},
        {"find", R"({"query": " \n "})", "query is required."},
        {"find", R"({"query": 5})", "query is required."},
        {"find", R"(["Ada"])", "query is required."},
        {"get", "{}", "id is required."},
        {"get", R"({"id": "system-address-book/nobody"})", "No contact has the id system-address-book/nobody."},
        {"update", R"({"given_name": "Ada"})", "id is required."},
        {"update", R"({"id": "  ", "birthday": "nonsense"})", "id is required."},
        {"update", R"({"id": "system-address-book/nobody", "given_name": "Ada"})",
         "No contact has the id system-address-book/nobody."},
        {"create", R"({"job_title": "Analyst", "emails": [{"value": "a@example.org"}], "birthday": "1990-05-21"})",
         "A contact needs a name or an organization."},
        {"create", R"({"given_name": "  "})", "A contact needs a name or an organization."},
        {"create", R"({"given_name": "Ada", "birthday": "21/05/1990"})",
         "birthday must be like 1990-05-21, or --05-21 with no year."},
        {"create", R"({"birthday": "21/05/1990"})", "birthday must be like 1990-05-21, or --05-21 with no year."},
        {"update", R"({"id": "system-address-book/ada", "emails": [{"label": "work"}]})", "emails[0] needs a value."},
        {"update", R"({"id": "system-address-book/ada", "phones": [{"value": 5}, "+1 555 0100", {"value": ""}]})",
         "phones[0] needs a value."},
        {"Find", R"({"query": "Ada"})", "Contacts has no tool Find."},
        {"delete", "{}", "Contacts has no tool delete."},
    };
    for (const Case& test : cases) {
        // A new store for each row keeps one row's effects out of the next.
        Tools tools;
        const PackToolOutcome outcome = tools.call(test.tool, test.arguments);
        EXPECT_FALSE(outcome.success) << test.tool << " " << test.arguments;
        EXPECT_EQ(messageOf(outcome), test.message) << test.tool << " " << test.arguments;
        EXPECT_TRUE(tools.store->created.empty()) << test.arguments;
    }
}

TEST(ContactsIntegration, RefusedListsChangeNothing)
{
    Tools tools;
    // The outcome is ignored because the failure table already checks its message. What matters
    // here is that the refusal comes before the store is asked to write anything.
    tools.call("update", R"({"id": "system-address-book/ada", "emails": [{"label": "work"}]})");
    EXPECT_TRUE(tools.store->updated.empty());
    EXPECT_EQ(tools.store->contacts.front(), ada());
}

TEST(ContactsIntegration, AMissingContactUnderLimitedAccessSaysSo)
{
    Tools tools;
    // With limited access the contact may exist without being visible, so the not-found message
    // gains a clause about the shared contacts.
    tools.store->limited = true;
    EXPECT_EQ(messageOf(tools.call("get", R"({"id": "book/nobody"})")),
              "No contact has the id book/nobody, among the contacts the user shared with Tarnwick.");
}

TEST(ContactsIntegration, AStoreFailureIsToldAsTheIntegrationsOwn)
{
    Tools tools;
    // A failure in the store must come back as an unsuccessful outcome, with its text kept after a
    // prefix that names the integration, and not escape as an exception.
    tools.store->failure = "Cannot get contact list: the backend is busy";
    const PackToolOutcome outcome = tools.call("find", R"({"query": "Ada"})");
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(messageOf(outcome), "Contacts could not do that: Cannot get contact list: the backend is busy");
}

TEST(ContactsIntegration, AnswersAreOneLineOfSortedJson)
{
    struct Case {
        const char* tool;
        const char* arguments;
        const char* answer;
    };
    // Only find reports limited, and it succeeds with an empty list when nothing matches. In the
    // first update the empty emails list clears the addresses, so that key disappears, while
    // phones was not given and is kept. An update with nothing but an id succeeds and returns the
    // contact as it was.
    const Case cases[] = {
        {"find", R"({"query": " lovelace "})",
         R"({"contacts":[{"birthday":"1815-12-10","emails":[{"label":"work","value":"ada@example.org"}],)"
         R"("family_name":"Lovelace","given_name":"Ada","id":"system-address-book/ada",)"
         R"("phones":[{"label":"mobile","value":"+44 20 7946 0018"}]}],"limited":false})"},
        {"find", R"({"query": "Babbage"})", R"({"contacts":[],"limited":false})"},
        {"get", R"({"id": "system-address-book/ada"})",
         R"({"contact":{"birthday":"1815-12-10","emails":[{"label":"work","value":"ada@example.org"}],)"
         R"("family_name":"Lovelace","given_name":"Ada","id":"system-address-book/ada",)"
         R"("phones":[{"label":"mobile","value":"+44 20 7946 0018"}]}})"},
        {"create", R"({"organization": "Analytical Engines", "birthday": "--05-21"})",
         R"({"created":{"birthday":"--05-21","id":"book/new-1","organization":"Analytical Engines"}})"},
        {"update", R"({"id": "system-address-book/ada", "emails": [], "job_title": "Analyst"})",
         R"({"updated":{"birthday":"1815-12-10","family_name":"Lovelace","given_name":"Ada",)"
         R"("id":"system-address-book/ada","job_title":"Analyst",)"
         R"("phones":[{"label":"mobile","value":"+44 20 7946 0018"}]}})"},
        {"update", R"({"id": "system-address-book/ada"})",
         R"({"updated":{"birthday":"1815-12-10","emails":[{"label":"work","value":"ada@example.org"}],)"
         R"("family_name":"Lovelace","given_name":"Ada","id":"system-address-book/ada",)"
         R"("phones":[{"label":"mobile","value":"+44 20 7946 0018"}]}})"},
    };
    for (const Case& test : cases) {
        Tools tools;
        const PackToolOutcome outcome = tools.call(test.tool, test.arguments);
        EXPECT_TRUE(outcome.success) << test.arguments << ": " << messageOf(outcome);
        EXPECT_EQ(messageOf(outcome), test.answer);
        EXPECT_FALSE(outcome.affectedFilePath);
        EXPECT_TRUE(outcome.attachments.empty());
    }
}

TEST(ContactsIntegration, FindAsksTheStoreWithTheTrimmedQueryAndTellsLimitedAccess)
{
    Tools tools;
    tools.store->limited = true;
    // In the raw string \t and \n are JSON escapes, which turn into a real tab and newline when
    // parsed. The store must see exactly one query, Ada, without them.
    const PackToolOutcome outcome = tools.call("find", R"({"query": "\tAda\n"})");
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(tools.store->queries, std::vector<QString>{QStringLiteral("Ada")});
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral(R"("limited":true})")));
}

TEST(ContactsIntegration, ChangesReadEveryMember)
{
    // Names and the birthday are trimmed, but an email value keeps its spaces. An empty
    // organization and a numeric job_title count as not given, so both stay unset in the expected
    // changes. The label 7 is dropped while its address is kept, and the entries "x" and {} are
    // skipped because they hold no value.
    const ContactChanges changes = ContactsIntegration::changes(parsed(R"({
        "given_name": " Ada ", "family_name": "Lovelace", "organization": "", "job_title": 3,
        "emails": [{"label": "", "value": " ada@example.org "}, {"value": "a@b.org", "label": 7}, "x", {}],
        "birthday": " 1815-12-10 ", "id": "ignored"})"));
    ContactChanges expected;
    expected.givenName = QStringLiteral("Ada");
    expected.familyName = QStringLiteral("Lovelace");
    // QString() stands for the empty label here, since Qt compares a null string and an empty one
    // as equal. It still differs from the nullopt in the next entry.
    expected.emails = std::vector<ContactRecord::Labeled>{{QString(), QStringLiteral(" ada@example.org ")},
                                                          {std::nullopt, QStringLiteral("a@b.org")}};
    expected.birthday = ContactBirthday{1815, 12, 10};
    EXPECT_EQ(changes, expected);
}

TEST(ContactsIntegration, ListsAreReplacedOnlyWhenGiven)
{
    struct Case {
        const char* arguments;
        std::optional<std::vector<ContactRecord::Labeled>> emails;
    };
    // The difference between nullopt and an empty vector decides what an update does: nullopt
    // leaves the stored list alone, and an empty vector clears it. Anything that is not an array,
    // null included, reads as not given. In the last row the entry without a value is skipped
    // because another one is usable.
    const Case cases[] = {
        {"{}", std::nullopt},
        {R"({"emails": null})", std::nullopt},
        {R"({"emails": {"value": "a@b.org"}})", std::nullopt},
        {R"({"emails": "a@b.org"})", std::nullopt},
        {R"({"emails": []})", std::vector<ContactRecord::Labeled>{}},
        {R"({"emails": [{"label": "work"}, {"value": "a@b.org", "label": "home"}]})",
         std::vector<ContactRecord::Labeled>{{QStringLiteral("home"), QStringLiteral("a@b.org")}}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ContactsIntegration::labeledValues(QStringLiteral("emails"), parsed(test.arguments)), test.emails)
            << test.arguments;
}

TEST(ContactsIntegration, AListOfOnlyUnusableEntriesIsRefused)
{
    // A list with entries but none usable must not be read as an empty list, since in an update
    // that would erase every stored number. A bare string is not an entry, even when it looks like
    // a phone number.
    for (const char* arguments : {R"({"phones": [{"label": "work"}]})", R"({"phones": [{"value": 5}]})",
                                  R"({"phones": ["+1 555 0100", {"value": ""}]})"}) {
        try {
            ContactsIntegration::labeledValues(QStringLiteral("phones"), parsed(arguments));
            // Reached only when nothing was thrown. Without this line a list that was wrongly
            // accepted would pass the test unnoticed.
            ADD_FAILURE() << arguments << " was read";
        } catch (const DeviceToolError& error) {
            EXPECT_EQ(error.message().toStdString(), "phones[0] needs a value.");
        }
    }
}

TEST(ContactsIntegration, BirthdaysAreReadAsMonthAndDayWithAnOptionalYear)
{
    struct Case {
        const char* text;
        std::optional<ContactBirthday> birthday;
    };
    // These rules differ from the vCard reader: 1990-5-21 is accepted here, while --0521 and a
    // trailing time are refused. The year needs four digits, so 90-05-21 fails. Days are checked
    // against the month and year: 1900 is divisible by 100 but not by 400, so it has no 29
    // February, while 2000 does. With no year, 29 February is allowed because some years have it,
    // but 30 February is not.
    const Case cases[] = {
        {"1990-05-21", ContactBirthday{1990, 5, 21}},
        {"--05-21", ContactBirthday{std::nullopt, 5, 21}},
        {"1990-5-21", ContactBirthday{1990, 5, 21}},
        {" 1990-05-21 ", ContactBirthday{1990, 5, 21}},
        {"0005-05-21", ContactBirthday{5, 5, 21}},
        {"2024-02-29", ContactBirthday{2024, 2, 29}},
        {"2000-02-29", ContactBirthday{2000, 2, 29}},
        {"--02-29", ContactBirthday{std::nullopt, 2, 29}},
        {"1990-12-31", ContactBirthday{1990, 12, 31}},
        {"90-05-21", std::nullopt},
        {"05-21", std::nullopt},
        {"1990-13-01", std::nullopt},
        {"1990-00-10", std::nullopt},
        {"1990-05-32", std::nullopt},
        {"1990-05-00", std::nullopt},
        {"1990-05-21T00:00", std::nullopt},
        {"1990-05", std::nullopt},
        {"1990-05-21-1", std::nullopt},
        {"--0521", std::nullopt},
        {"1990-o5-21", std::nullopt},
        // Days the month does not have.
        {"1990-02-31", std::nullopt},
        {"1990-04-31", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"1900-02-29", std::nullopt},
        {"--02-30", std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ContactsIntegration::birthday(QString::fromUtf8(test.text)), test.birthday) << test.text;
}

TEST(ContactsIntegration, ToolsAreFindGetCreateAndUpdate)
{
    const std::vector<duzudevi::CatalogTool>& tools = ContactsIntegration::tools();
    // Stops the test here if the count is wrong, because fixed positions are read below.
    ASSERT_EQ(tools.size(), 4u);
    QStringList names;
    for (const duzudevi::CatalogTool& tool : tools) {
        names << tool.name;
        ASSERT_TRUE(tool.annotations);
        // The two tools that only read are marked so, and the two that write are not.
        EXPECT_EQ(tool.annotations->readOnlyHint, tool.name == "find" || tool.name == "get") << tool.name.toStdString();
        EXPECT_FALSE(tool.annotations->title || tool.annotations->destructiveHint || tool.annotations->idempotentHint
                     || tool.annotations->openWorldHint);
        EXPECT_FALSE(tool.uiResourceURI || tool.visibility || tool.http);
    }
    EXPECT_EQ(names, (QStringList{"find", "get", "create", "update"}));
    EXPECT_EQ(tools[1].title, QStringLiteral("Get contact"));
    EXPECT_EQ(tools[1].description, QStringLiteral("One contact, by the id find gave."));
    // The same address means that tools() returns one shared list and does not build a new one for
    // each call, so a kept reference goes on naming the same list.
    EXPECT_EQ(&ContactsIntegration::tools(), &tools);
}

TEST(ContactsIntegration, InputSchemas)
{
    const std::vector<duzudevi::CatalogTool>& tools = ContactsIntegration::tools();
    // The schema of one labeled entry, checked alone first and then spliced into the emails and
    // phones parts of the create schema below.
    const std::string entry = R"({"additionalProperties":false,"properties":{"label":{"description":)"
                              R"("home, work, mobile, iPhone, main, other, or any label.","type":"string"},)"
                              R"("value":{"description":"The address or number.","type":"string"}},)"
                              R"("required":["value"],"type":"object"})";
    EXPECT_EQ(ContactsIntegration::labeledSchema().jsonString().toStdString(), entry);
    EXPECT_EQ(tools[0].inputSchema.jsonString().toStdString(),
              R"({"additionalProperties":false,"properties":{"query":{"description":)"
              R"("A name, or part of one; an email address; or a phone number.","type":"string"}},)"
              R"("required":["query"],"type":"object"})");
    // This schema has no required list, since it takes either a name or an organization. That rule
    // is enforced when create is called, as the failure table shows.
    EXPECT_EQ(tools[2].inputSchema.jsonString().toStdString(),
              R"({"additionalProperties":false,"properties":{"birthday":{"description":)"
              R"("1990-05-21, or --05-21 with no year.","type":"string"},)"
              R"("emails":{"description":"Email addresses.","items":)" + entry + R"(,"type":"array"},)"
              R"("family_name":{"description":"Last name.","type":"string"},)"
              R"("given_name":{"description":"First name.","type":"string"},)"
              R"("job_title":{"description":"Job title.","type":"string"},)"
              R"("organization":{"description":"Company or organization.","type":"string"},)"
              R"("phones":{"description":"Phone numbers.","items":)" + entry + R"(,"type":"array"}},"type":"object"})");
    const JSONValue update = tools[3].inputSchema;
    // Only the id is required, because members left out of an update keep their stored values.
    EXPECT_EQ(update["required"], JSONValue::array({"id"}));
    const JSONValue properties = *update["properties"];
    EXPECT_EQ(properties["id"], JSONValue::object({{"type", "string"}, {"description", "The contact's id."}}));
    // The wording differs from the create schema because a list given to update replaces the
    // stored one, so it has to be complete.
    EXPECT_EQ((*properties["emails"])["description"], JSONValue("Every email address it should have."));
    EXPECT_EQ((*properties["phones"])["description"], JSONValue("Every phone number it should have."));
    // The seven properties of create plus id.
    EXPECT_EQ(properties.objectValue()->size(), 8u);
}
