/*
 * Checks when an integration's tool call must ask the person first, under which key an approval is
 * kept, how the arguments are shown, and what each answer leads to. The first tests call the rules
 * directly with small made-up entries and tools. The later ones run the asking through the
 * access-request store: a call puts up a request and waits, the test answers it, and either the
 * call goes ahead or the agent gets a message in its place. An approval ends up in the chat's file
 * or, when given for always, on the stored integration.
 */
#include "Core/Integrations/Offers/IntegrationApproval.h"

#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Approvals/IntegrationApprovals.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Integrations/IntegrationStore.h"

#include "StoredIntegrations.h"
#include "Support/AccessRequestStoreFixture.h"

#include <QFile>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_approval_tests {
namespace {

using duzudevi::CatalogTool;
using duzudevi::JSONValue;
using IntegrationTools::Entry;

// Builds just enough of a tool for the rules. A tool named "request" has no title, so its shown
// name must come from elsewhere; every other one is titled "Create issue" whatever its name.
CatalogTool tool(const QString& name, std::optional<bool> readOnly = std::nullopt, bool operation = false)
{
    CatalogTool made;
    made.name = name;
    made.title = name == QStringLiteral("request") ? std::nullopt : std::optional<QString>(QStringLiteral("Create issue"));
    // Annotations are made only when a hint is given, so that no hint at all and a hint of false
    // stay two different cases.
    if (readOnly) {
        made.annotations.emplace();
        made.annotations->readOnlyHint = readOnly;
    }
    // The operation is always a GET, which makes the rule's point: an operation without a
    // read-only hint asks even then.
    if (operation)
        made.http = duzudevi::HTTPOperation{QStringLiteral("GET"), QStringLiteral("/issues"), {}, std::nullopt};
    return made;
}

// Changes its own copy of the integration. Everything else on it stays, such as the grants in
// alwaysAllowed, which the Always Allow test relies on.
Entry entryOf(duzudevi::Integration integration, bool asksBeforeChanges = true)
{
    integration.asksBeforeChanges = asksBeforeChanges;
    Entry entry;
    entry.integration = std::move(integration);
    return entry;
}

Entry serverEntry(bool asksBeforeChanges = true)
{
    return entryOf(testing::mcpIntegration(QStringLiteral("tracker"), QStringLiteral("https://mcp.example.com/mcp")),
                   asksBeforeChanges);
}

Entry webAPIEntry(bool asksBeforeChanges = true)
{
    return entryOf(testing::webAPIIntegration(QStringLiteral("shop"), QStringLiteral("https://api.example.com/v1")),
                   asksBeforeChanges);
}

// Takes any JSON value, so that a method which is no string can be tried as well.
JSONValue method(JSONValue value)
{
    return JSONValue::object({{QStringLiteral("method"), std::move(value)}});
}

// One call and whether it must ask; the label is printed when the check fails.
struct ApprovalRule {
    const char* what;
    Entry entry;
    CatalogTool tool;
    JSONValue arguments;
    bool asks;
};

// The rules are tried in order. An integration that does not ask lets even a DELETE through, then
// a read-only hint of true decides, and only a web API's request tool goes on to look at the
// method.
TEST(IntegrationApproval, TheFirstRuleThatAppliesDecidesWhetherACallAsks)
{
    // GET, HEAD and OPTIONS go ahead in either case of letters; post asks. A method that is
    // missing or no string counts as GET, and so does the bare string "DELETE", since it is no
    // object with a method in it.
    const ApprovalRule rules[] = {
        {"never asks when the integration does not ask", webAPIEntry(false), tool("request"), method("DELETE"), false},
        {"a read-only hint never asks", serverEntry(), tool("create", true), JSONValue::object({}), false},
        {"a hint of false asks", serverEntry(), tool("create", false), JSONValue::object({}), true},
        {"no hints on a server ask", serverEntry(), tool("create"), JSONValue::object({}), true},
        {"an operation asks whatever its method", webAPIEntry(), tool("list_issues", std::nullopt, true),
         JSONValue::object({}), true},
        {"a read-only operation does not", webAPIEntry(), tool("list_issues", true, true), JSONValue::object({}), false},
        {"another web API tool asks", webAPIEntry(), tool("upload"), JSONValue::object({}), true},
        {"request with post asks", webAPIEntry(), tool("request"), method("post"), true},
        {"request with get does not", webAPIEntry(), tool("request"), method("get"), false},
        {"request with HEAD does not", webAPIEntry(), tool("request"), method("HEAD"), false},
        {"request with OPTIONS does not", webAPIEntry(), tool("request"), method("OPTIONS"), false},
        {"a numeric method counts as GET", webAPIEntry(), tool("request"), method(5), false},
        {"no method counts as GET", webAPIEntry(), tool("request"), JSONValue::object({}), false},
        {"arguments that are no object count as GET", webAPIEntry(), tool("request"), JSONValue("DELETE"), false},
    };
    for (const ApprovalRule& rule : rules)
        EXPECT_EQ(IntegrationTools::needsApproval(rule.entry, rule.tool, rule.arguments), rule.asks) << rule.what;
}

// The summary's first part is the key an approval is stored under, the second the title the person
// sees.
TEST(IntegrationApproval, TheRequestToolIsAllowedPerMethodEveryOtherToolByName)
{
    // The method is part of the key, in capitals, so "post" and "POST" share one approval while
    // another method has a key of its own and is asked about separately.
    EXPECT_EQ(IntegrationTools::approvalSummary(QStringLiteral("shop__request"), tool("request"), webAPIEntry(),
                                                method("post")),
              (IntegrationTools::ApprovalSummary{QStringLiteral("shop__request POST"), QStringLiteral("Send POST requests")}));
    EXPECT_EQ(IntegrationTools::approvalSummary(QStringLiteral("shop__request"), tool("request"), webAPIEntry(),
                                                JSONValue::object({})),
              (IntegrationTools::ApprovalSummary{QStringLiteral("shop__request GET"), QStringLiteral("Send GET requests")}));
    // On a server the method is left out of the key. The title "Request" is made from the tool's
    // name, as this tool has no title.
    EXPECT_EQ(IntegrationTools::approvalSummary(QStringLiteral("tracker__request"), tool("request"), serverEntry(),
                                                method("post")),
              (IntegrationTools::ApprovalSummary{QStringLiteral("tracker__request"), QStringLiteral("Request")}))
        << "only a web API's own request tool goes by method";
    EXPECT_EQ(IntegrationTools::approvalSummary(QStringLiteral("tracker__create"), tool("create"), serverEntry(),
                                                JSONValue::object({})),
              (IntegrationTools::ApprovalSummary{QStringLiteral("tracker__create"), QStringLiteral("Create issue")}));
}

TEST(IntegrationApproval, ArgumentsReadSortedOneLineEachValueAsJSON)
{
    EXPECT_EQ(IntegrationTools::argumentsText(JSONValue::object({})), QStringLiteral("With no arguments."));
    EXPECT_EQ(IntegrationTools::argumentsText(JSONValue("text")), QStringLiteral("With no arguments."));
    // Keys are sorted, so the same arguments read the same in whatever order they came. A string
    // at the top level is shown bare with its line break as a space, so the text stays on one
    // line.
    EXPECT_EQ(IntegrationTools::argumentsText(JSONValue::object({{"b", 1}, {"a", "two\nlines"}})),
              QStringLiteral("a: two lines, b: 1"));
    // Inside a list or object, strings keep their quotes and the keys of nested objects are sorted
    // too.
    EXPECT_EQ(IntegrationTools::argumentsText(JSONValue::object(
                  {{"url", "https://x/y"}, {"labels", JSONValue::array({"bug", JSONValue::object({{"z", 1}, {"a", nullptr}})})}})),
              QStringLiteral(R"(labels: ["bug",{"a":null,"z":1}], url: https://x/y)"));

    // The bar and its notification show a long body cut; the key is not built from it.
    const QString body = QString(2500, u'x');
    const QString shown = IntegrationTools::shownArgumentsText(JSONValue::object({{"body", body}}));
    // The limit of 2000 counts the whole text, key included: "body: " takes 6 characters, which
    // leaves 1994 of the 2500, and the ellipsis comes on top.
    EXPECT_EQ(shown, QStringLiteral("body: ") + QString(1994, u'x') + u'…');
    // A flag is two code points of two UTF-16 units each, so 4 units for one character. "f: "
    // takes 3 of the 2000 characters, so 1997 flags fit, or 7988 units.
    const QString flags = QString::fromUtf8("🇫🇷").repeated(2100);
    EXPECT_EQ(IntegrationTools::shownArgumentsText(JSONValue::object({{"f", flags}})),
              QStringLiteral("f: ") + flags.left(1997 * 4) + u'…')
        << "a flag is one character, never cut in half";
    // 1500 flags are 6000 units but, with "f: ", only 1503 characters, so nothing is cut.
    const QString fewFlags = flags.left(1500 * 4);
    EXPECT_EQ(IntegrationTools::shownArgumentsText(JSONValue::object({{"f", fewFlags}})), QStringLiteral("f: ") + fewFlags)
        << "counted as characters, not as UTF-16 units";
}

// Asking through the app's real access-request store, over real chats.
class AskingApproval : public testing::AccessRequestStoreFixture {
protected:
    // The outer optional is empty while the call still waits. Once it is set, an empty inner one
    // means the call may go ahead, and a filled one is the outcome the agent gets in its place.
    struct Result {
        std::optional<std::optional<PackToolOutcome>> value;
    };

    // Starts the asking and returns once nothing more happens without an answer. The result may
    // still be empty then; it is shared with the coroutine, which fills it after a later answer
    // and settle.
    std::shared_ptr<Result> ask(const QString& chatID, const Entry& entry, duzudevi::CancellationToken cancellation = {})
    {
        auto result = std::make_shared<Result>();
        const IntegrationTools::ApprovalServices services{store.get(), &approvals, &model};
        keep(IntegrationTools::askApproval(chatID, QStringLiteral("tracker__create"), QStringLiteral("Create issue"),
                                           entry, JSONValue::object({{"title", "Broken"}}), cancellation, services),
             result);
        settle();
        return result;
    }

    // A missing file and an empty one both read as empty bytes.
    QByteArray approvalsFile(const QString& chatID) const
    {
        QFile file(*approvals.fileURL(chatID));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Static and with parameters by value, so the coroutine's frame owns the task and the result,
    // and nothing points back into ask, which returns first.
    static QCoro::Task<> keep(QCoro::Task<std::optional<PackToolOutcome>> task, std::shared_ptr<Result> result)
    {
        result->value = co_await std::move(task);
    }

    IntegrationApprovals approvals;
    // Must stay declared before the model, which gets a pointer to it: it is then built first and
    // destroyed last.
    duzudevi::IntegrationStore integrations{AppIntegrationStore::setupIn(environment.temp.filePath("app/ZRIntegrations"))};
    // Keeps an Always Allow as the integration's standing grant.
    IntegrationsModel model{modelServices()};

private:
    IntegrationsModelServices modelServices()
    {
        IntegrationsModelServices services;
        services.store = &integrations;
        services.capture = [](AnalyticsEvent, QVariantMap) {};
        services.deviceAccess.current = [](duzudevi::DeviceIntegrationKind) { return DeviceAccess::denied; };
        return services;
    }
};

TEST_F(AskingApproval, AllowRemembersTheKeyInTheChatsFileAndTheCallGoesAhead)
{
    // The call comes back unanswered, with its request now standing in the chat.
    const auto asking = ask(gardenChat, serverEntry());
    const std::optional<AccessRequest> request = store->request(gardenChat);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->target, (AccessRequestTarget{AccessRequestTarget::IntegrationTool{
                                   QStringLiteral("id-tracker"), QStringLiteral("Tracker"),
                                   QStringLiteral("tracker__create"), QStringLiteral("Create issue"),
                                   QStringLiteral("title: Broken")}}));
    EXPECT_FALSE(asking->value.has_value()) << "the call waits for the person";

    store->answer(gardenChat, true);
    settle();
    ASSERT_TRUE(asking->value.has_value());
    // Nothing to report in place of the call, so it goes ahead.
    EXPECT_EQ(*asking->value, std::nullopt);
    // Only the key is kept, not the arguments, so one approval covers later calls of this tool
    // with other arguments.
    EXPECT_EQ(approvalsFile(gardenChat), "{\n  \"allowed\": [\n    \"tracker__create\"\n  ]\n}");

    // The chat's approval lets the next call through unasked, in this run and the next.
    IntegrationApprovals nextRun;
    // A new object has nothing in memory, so a yes here can only come from the file.
    EXPECT_TRUE(nextRun.isAllowed(QStringLiteral("tracker__create"), gardenChat));
    const auto again = ask(gardenChat, serverEntry());
    EXPECT_FALSE(store->request(gardenChat).has_value());
    ASSERT_TRUE(again->value.has_value());
    EXPECT_EQ(*again->value, std::nullopt);
}

TEST_F(AskingApproval, AlwaysAllowBecomesTheIntegrationsStandingGrantForEveryChat)
{
    duzudevi::Integration tracker = serverEntry().integration;
    // The grant is written to the stored integration, so there has to be one with this id before
    // the answer comes.
    integrations.add(tracker, std::nullopt, std::nullopt);

    const auto asking = ask(gardenChat, serverEntry());
    store->answerAlways(gardenChat);
    settle();
    ASSERT_TRUE(asking->value.has_value());
    EXPECT_EQ(*asking->value, std::nullopt);
    const std::optional<duzudevi::Integration> stored = integrations.integration(tracker.id);
    ASSERT_TRUE(stored.has_value());
    // Each granted key is kept with its title.
    EXPECT_EQ(stored->alwaysAllowed,
              (std::map<QString, QString>{{QStringLiteral("tracker__create"), QStringLiteral("Create issue")}}));
    EXPECT_TRUE(approvalsFile(gardenChat).isEmpty()) << "not a chat's approval";

    // The entry a later call gets holds the grant: another chat goes ahead unasked.
    const auto inAnotherChat = ask(looseChat, entryOf(*stored));
    EXPECT_FALSE(store->request(looseChat).has_value());
    ASSERT_TRUE(inAnotherChat->value.has_value());
    EXPECT_EQ(*inAnotherChat->value, std::nullopt);
}

// The steps build on each other: a refusal in one chat, then a call left waiting in another, which
// the busy and time-out checks need.
TEST_F(AskingApproval, EveryOtherAnswerIsTheAgentsResultInsteadOfTheCall)
{
    const auto declined = ask(gardenChat, serverEntry());
    store->answer(gardenChat, false);
    settle();
    ASSERT_TRUE(declined->value && *declined->value);
    EXPECT_EQ(**declined->value, PackToolOutcome::failure(QStringLiteral(
                                     "The user did not allow Tracker's Create issue. Do not call it again unless they ask you to.")));

    // Same chat, same tool: the earlier refusal answers at once, without a new request, so the
    // value is already there when ask returns.
    const auto before = ask(gardenChat, serverEntry());
    ASSERT_TRUE(before->value && *before->value);
    EXPECT_EQ((*before->value)->message,
              QStringLiteral("The user turned Tracker's Create issue down earlier; it is not asked again until they next "
                             "write in the chat."));

    const auto unanswered = ask(looseChat, serverEntry());
    // The call before it is still waiting in this chat, and a chat has one question at a time, so
    // this one is turned away and not queued.
    const auto busy = ask(looseChat, serverEntry());
    ASSERT_TRUE(busy->value && *busy->value);
    EXPECT_EQ((*busy->value)->message, QStringLiteral("The user is already being asked something in this chat; call it "
                                                      "again once that is answered."));
    // Four calls but two waits: the one turned down earlier and the busy one never reach the
    // person, so they start no time limit.
    ASSERT_EQ(sleeps.sleeps().size(), 2u);
    EXPECT_EQ(sleeps.sleeps().back().duration, std::chrono::minutes(10));
    // Index 1 is the second wait, that of the unanswered call; running it out stands in for ten
    // minutes passing.
    sleeps.runOut(1);
    settle();
    ASSERT_TRUE(unanswered->value && *unanswered->value);
    EXPECT_EQ((*unanswered->value)->message, QStringLiteral("The user did not answer whether to allow Tracker's Create "
                                                            "issue within ten minutes, so it did not run."));

    // The token is passed by value, and cancelling this copy reaches the waiting call. That the
    // chat could be asked again at all shows that an unanswered request is not remembered as a
    // refusal.
    duzudevi::CancellationToken stop;
    const auto stopped = ask(looseChat, serverEntry(), stop);
    stop.cancel();
    settle();
    ASSERT_TRUE(stopped->value && *stopped->value);
    EXPECT_EQ((*stopped->value)->message, QStringLiteral("Stopped."));
    EXPECT_FALSE(QFile::exists(*approvals.fileURL(gardenChat))) << "no refusal is written anywhere";
}

// A file that cannot be read grants nothing and blocks nothing: the person is asked as if there
// were no file.
TEST_F(AskingApproval, ADamagedApprovalsFileAsksAndIsReplacedByTheAllowedKey)
{
    const QString path = *approvals.fileURL(gardenChat);
    // QFile does not create missing folders, and no approval has been saved yet that would have
    // made this one.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Wrong in two ways: the object is never closed, and "allowed" is a number where a list
    // belongs.
    damaged.write("{\"allowed\": 3");
    damaged.close();

    const auto asking = ask(gardenChat, serverEntry());
    ASSERT_TRUE(store->request(gardenChat).has_value());
    store->answer(gardenChat, true);
    settle();
    ASSERT_TRUE(asking->value.has_value());
    // The file is written anew as a whole, so nothing of the damaged text is left and it can be
    // read again.
    EXPECT_EQ(approvalsFile(gardenChat), "{\n  \"allowed\": [\n    \"tracker__create\"\n  ]\n}");
}

} // namespace
} // namespace vosk::integration_approval_tests
