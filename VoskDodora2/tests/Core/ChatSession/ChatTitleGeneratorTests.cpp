/*
 * Checks how a new chat gets its title, from the prompt and the model's reply through to the text
 * in thread.json. The fixture tests pair a real chat store with a fake model server, script a
 * reply, and read the title back from the store or the disk. The plain tests pass strings straight
 * to the two text functions, fallbackTitle for prompts and cleanTitle for replies. Keychain,
 * provider settings, chat store and model picks are shared by the whole process, so SetUp replaces
 * them and TearDown must put them back.
 */
#include "Core/ChatSession/ChatTitleGenerator.h"

#include "CapturingLogger.h"
#include "FakeModelServer.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "TemporaryFolder.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Storage/ChatModel.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "Core/Models/ChatModelPicks.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::FakeModelServer;
using testsupport::runTask;
using testsupport::ScriptedAnswer;
namespace ChatTitleGenerator = vosk::ChatTitleGenerator;

namespace {

HostedModel hostedModelOf(const QString& id, AIProviderRequestFormat format)
{
    return HostedModel{.id = id, .displayName = id, .requestFormat = format, .contextWindow = std::nullopt,
                       .acceptsImages = false};
}

// Wraps the text as the only choice of a chat completions reply. The list is spelled out with
// Json::array because plain braces around a single Json value do not reliably make a one-element
// array.
QByteArray completionAnswer(const QString& text)
{
    return JsonText::compact(Json{{"choices", Json::array({Json{{"message", Json{{"role", "assistant"}, {"content", text}}}}})}});
}

// A real chat store in a temporary folder, with one untitled chat that
// picked a free model whose gateway is the fake model server.
class ChatTitleGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setBackend hands back the backend it replaces, which is kept so that TearDown can
        // reinstall it.
        previousKeychain = KeychainManager::shared().setBackend(keychain);
        AIProviderSettings::resetForTesting();
        // The two models differ in wire format. "glm-5" serves most tests, and "claude-x" lets the
        // last one check that the format follows the picked model.
        AIProviderSettings::setFreeModelCatalog(HostedModelCatalog(
            {hostedModelOf(QStringLiteral("glm-5"), AIProviderRequestFormat::openAIChatCompletions),
             hostedModelOf(QStringLiteral("claude-x"), AIProviderRequestFormat::anthropicMessages)},
            QStringLiteral("glm-5")));
        HostedModelEndpoint endpoint;
        endpoint.baseURL = server.baseURL();
        endpoint.apiKey = QStringLiteral("gateway-key-0001");
        AIProviderSettings::setFreeModelsEndpoint(endpoint);

        auto states = std::make_shared<ChatStateStore>(folder.filePath(QStringLiteral("ZRChats")));
        // The factory captures the state store by value, so it stays alive for as long as the chat
        // store keeps the factory.
        ChatStore::setSharedForTesting(std::make_unique<ChatStore>([states] { return states; }));
        // "Chat" is the title that the tests take to mean "not named yet": they wait for it to
        // change, or check that it stays.
        chat = ChatStore::shared().createThread(std::nullopt, QStringLiteral("Chat"));
        vosk::ChatModelPicks::shared().setPick(chat->id(), ModelChoice(AIProvider::freeModels, QStringLiteral("glm-5")));
    }

    // The order matters: the pick is removed while the chat can still give its id, and the fixture
    // lets go of the chat before the shared store is reset.
    void TearDown() override
    {
        vosk::ChatModelPicks::shared().removePick(chat->id());
        chat.reset();
        ChatStore::resetSharedForTesting();
        AIProviderSettings::resetForTesting();
        KeychainManager::shared().setBackend(previousKeychain);
    }

    // Asks the shared store afresh on each call, so a wait on it sees a title stored later. The
    // chat must exist in the store, since the result is dereferenced.
    QString title() const { return ChatStore::shared().thread(chat->id())->title; }

    // The title as "thread.json" holds it on disk.
    QString savedTitle() const
    {
        // A file that cannot be opened gives an empty string, which fails a comparison with a real
        // title. A file without a "title" key throws instead, because at() checks the key.
        QFile file(folder.filePath(QStringLiteral("ZRChats/") + chat->id() + QStringLiteral("/thread.json")));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromStdString(JsonText::parse(file.readAll()).at("title").get<std::string>());
    }

    QList<testsupport::CapturedEvent> titleWarnings() const { return logger->eventsWithAction(QStringLiteral("chatTitle")); }

    // Both the script queue and the recorded requests are looked up by this route, so a request
    // sent in another format does not show up under it.
    const QString completions = FakeModelServer::route(AIProviderRequestFormat::openAIChatCompletions);
    testsupport::ScopedCapturingLogger logger;
    testsupport::ScopedUserDefaults defaults;
    // Members are destroyed in reverse order, so the folder outlives the server and the chat
    // declared below it.
    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<KeychainBackend> previousKeychain;
    FakeModelServer server;
    std::shared_ptr<ChatModel> chat;
};

} // namespace

TEST_F(ChatTitleGeneratorTest, TheChatsModelNamesTheChatAndTheCleanedTitleIsSavedInThreadJson)
{
    server.script(completions, ScriptedAnswer::json(200, completionAnswer(QStringLiteral("TITLE: \"Fix login redirect.\"\nMore"))));
    // The first line is 37 characters with its newline, so the prompt has 2137. The request is
    // expected to carry the first 2000: that line and 1963 of the x's.
    const QString prompt = QStringLiteral("The login page loops back to itself.\n") + QString(2100, QLatin1Char('x'));

    ChatTitleGenerator::generateTitle(*chat, prompt);

    // The wait ends at the first title other than "Chat". The check after it therefore expects the
    // model's title to be the first one stored, with no fallback shown while the request runs.
    ASSERT_TRUE(testsupport::waitUntil([&] { return title() != QStringLiteral("Chat"); }));
    EXPECT_EQ(title(), QStringLiteral("Fix login redirect"));
    // Read without a further wait: once the store returns the new title, the file must hold it
    // too.
    EXPECT_EQ(savedTitle(), QStringLiteral("Fix login redirect"));
    const auto requests = server.requests(completions);
    ASSERT_EQ(requests.size(), 1);
    const Json body = JsonText::parse(requests[0].body);
    EXPECT_EQ(body.at("model"), "glm-5");
    EXPECT_EQ(body.at("max_tokens"), 512);
    EXPECT_EQ(QString::fromStdString(body.at("messages")[0].at("content").get<std::string>()), ChatTitleGenerator::instruction);
    // The check above compares the request with the constant itself and would pass for any
    // wording. The fixed length makes most edits to the instruction show up here.
    EXPECT_EQ(ChatTitleGenerator::instruction.size(), 306);
    EXPECT_EQ(QString::fromStdString(body.at("messages")[1].at("content").get<std::string>()), prompt.left(2000));
    EXPECT_TRUE(titleWarnings().isEmpty());
}

TEST_F(ChatTitleGeneratorTest, AnUnusableReplyOrAFailedRequestLeavesTheFallbackTitleAndOnlyTheFailureIsLogged)
{
    // Nine words are one more than cleanTitle accepts, so this successful reply yields no title.
    server.script(completions, ScriptedAnswer::json(200, completionAnswer(QStringLiteral("one two three four five six seven eight nine"))));
    runTask(ChatTitleGenerator::titleChat(chat->id(), QStringLiteral("Add dark mode"), QStringLiteral("Add dark mode")));
    EXPECT_EQ(title(), QStringLiteral("Add dark mode"));
    EXPECT_TRUE(titleWarnings().isEmpty()) << "a rejected reply is no failure";

    // The first chat is already called "Add dark mode", so the failing request needs a chat that
    // still has its starting title.
    const auto second = ChatStore::shared().createThread(std::nullopt, QStringLiteral("Chat"));
    vosk::ChatModelPicks::shared().setPick(second->id(), ModelChoice(AIProvider::freeModels, QStringLiteral("glm-5")));
    server.script(completions, ScriptedAnswer::json(500, R"({"error":{"message":"boom"}})"));
    runTask(ChatTitleGenerator::titleChat(second->id(), QStringLiteral("Fix it"), QStringLiteral("Fix it")));
    // TearDown removes the pick of the fixture's own chat, so this one has to go here.
    vosk::ChatModelPicks::shared().removePick(second->id());

    EXPECT_EQ(ChatStore::shared().thread(second->id())->title, QStringLiteral("Fix it"));
    const auto warnings = titleWarnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].level, VidivLogLevel::warning);
    EXPECT_EQ(warnings[0].message, QStringLiteral("Chat title generation failed"));
    EXPECT_FALSE(warnings[0].field(QStringLiteral("error")).isEmpty());
}

TEST_F(ChatTitleGeneratorTest, WithoutAUsableModelTheFallbackIsStoredAndTheWarningLoggedOnce)
{
    // SetUp gives a catalogue and an endpoint to the free models alone, so a premium pick has
    // nothing to run on, although the model id is one that the free catalogue knows.
    vosk::ChatModelPicks::shared().setPick(chat->id(), ModelChoice(AIProvider::premiumModels, QStringLiteral("glm-5")));

    EXPECT_EQ(runTask(ChatTitleGenerator::requestTitle(QStringLiteral("Fix it"), chat->id())), std::nullopt);
    ASSERT_EQ(titleWarnings().size(), 1);
    EXPECT_EQ(titleWarnings()[0].field(QStringLiteral("error")), QStringLiteral("Premium models are not available right now."));
    // Emptied so that the count below covers generateTitle alone. Each of the two calls is
    // expected to log one warning.
    logger->clear();

    // The empty first line is skipped, the next is trimmed, and "with details" is left out, which
    // gives "Fix the flaky upload test".
    ChatTitleGenerator::generateTitle(*chat, QStringLiteral("\n  Fix the flaky upload test  \nwith details"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return title() != QStringLiteral("Chat"); }));
    EXPECT_EQ(title(), QStringLiteral("Fix the flaky upload test"));
    EXPECT_EQ(titleWarnings().size(), 1);
    // Called without a route, this covers both wire formats: the missing model has to be noticed
    // before anything is sent.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ChatTitleGeneratorTest, ATitleSetMeanwhileStaysAndABlankPromptAsksNothing)
{
    // The answer is computed when the request arrives, which places the rename exactly between the
    // question and the reply. With a ready-made answer the order would depend on timing.
    server.script(completions, ScriptedAnswer::computed([this](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        // The person renames the chat while the model is still answering.
        ChatStore::shared().renameThread(chat->id(), QStringLiteral("My own name"));
        responder->respondJson(200, completionAnswer(QStringLiteral("Model title")));
    }));
    runTask(ChatTitleGenerator::titleChat(chat->id(), QStringLiteral("Fix it"), QStringLiteral("Fix it")));
    EXPECT_EQ(title(), QStringLiteral("My own name"));
    EXPECT_EQ(savedTitle(), QStringLiteral("My own name"));
    EXPECT_FALSE(ChatTitleGenerator::isUntitled(chat->id()));
    EXPECT_FALSE(ChatTitleGenerator::isUntitled(QStringLiteral("no-such-chat")));

    const auto blank = ChatStore::shared().createThread(std::nullopt, QStringLiteral("Chat"));
    ChatTitleGenerator::generateTitle(*blank, QStringLiteral(" \n\t\n"));
    // Gives work that generateTitle may have queued a chance to run, so that a title stored a
    // moment later would still be noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(ChatStore::shared().thread(blank->id())->title, QStringLiteral("Chat"));
    EXPECT_EQ(server.requests().size(), 1) << "only the first chat's request";
}

TEST(ChatTitleGeneratorTexts, TheFallbackIsTheFirstVisibleLineShortenedAtASpace)
{
    const QString ellipsis = QStringLiteral("\u2026");
    const QString fortyEight = QStringLiteral("Make the settings page remember the last tab ok!");
    ASSERT_EQ(fortyEight.size(), 48);
    const QString fortyNine = QStringLiteral("Make the settings page remember the last tab now!");
    ASSERT_EQ(fortyNine.size(), 49);
    const QString sixtyWithoutSpaces = QString(60, QLatin1Char('a'));

    EXPECT_EQ(ChatTitleGenerator::fallbackTitle(QStringLiteral("\n \t\n  ") + fortyEight + QStringLiteral("\t\nmore")), fortyEight);
    // At 49 characters the text is one over the limit. The last space within the first 48 follows
    // "tab", so 44 characters remain and the ellipsis makes 45.
    EXPECT_EQ(ChatTitleGenerator::fallbackTitle(fortyNine), QStringLiteral("Make the settings page remember the last tab") + ellipsis);
    // With no space to cut at, the text is cut at 48 characters. The ellipsis comes on top, so the
    // result has 49.
    EXPECT_EQ(ChatTitleGenerator::fallbackTitle(sixtyWithoutSpaces), QString(48, QLatin1Char('a')) + ellipsis);
    EXPECT_EQ(ChatTitleGenerator::fallbackTitle(QStringLiteral("\r\nWindows line\r\n")), QStringLiteral("Windows line"));
    // The emoji is a surrogate pair, two units in a QString. A limit measured with size() would
    // see 49 and shorten the text, so the limit has to count whole characters.
    EXPECT_EQ(ChatTitleGenerator::fallbackTitle(QString(47, QChar(0x00e9)) + QStringLiteral("\U0001F600")),
              QString(47, QChar(0x00e9)) + QStringLiteral("\U0001F600"))
        << "48 characters, 49 code units";
    // A prompt with no visible text gives no value rather than an empty title, so callers can tell
    // that there is nothing to store.
    EXPECT_EQ(ChatTitleGenerator::fallbackTitle(QStringLiteral(" \n\t\n")), std::nullopt);
    EXPECT_EQ(ChatTitleGenerator::fallbackTitle(QString()), std::nullopt);
}

TEST(ChatTitleGeneratorTexts, CleaningKeepsTheBareTitleOfTheFirstLineAndRejectsLongOnes)
{
    struct Case {
        const char* name;
        const char* reply;
        std::optional<QString> title;
    };
    // The pairs show the steps working together: "## — Refactor parser -" loses its heading mark
    // and both dashes, and "`'Rename config'`" loses two layers of quoting. A reply with nothing
    // left, such as "** -- **", gives no title. The 49-character reply is rejected, whereas
    // fallbackTitle shortens the same text.
    const std::vector<Case> cases{
        {"prefix in any case with quoted period", "tItLe: \"Fix login redirect.\"", QStringLiteral("Fix login redirect")},
        {"bold first line", "**Add dark mode**\nHere is why.", QStringLiteral("Add dark mode")},
        {"heading and dashes", "## \u2014 Refactor parser -", QStringLiteral("Refactor parser")},
        {"several periods", "Speed up builds...", QStringLiteral("Speed up builds")},
        {"backticks and single quotes", "`'Rename config'`", QStringLiteral("Rename config")},
        {"blank lines first", "\n\n  Update README  \n", QStringLiteral("Update README")},
        {"eight words", "one two three four five six seven eight", QStringLiteral("one two three four five six seven eight")},
        {"nine words", "one two three four five six seven eight nine", std::nullopt},
        {"forty-nine characters", "Make the settings page remember the last tab now!", std::nullopt},
        {"only markup", "** -- **", std::nullopt},
        {"empty", "", std::nullopt},
        {"only the prefix", "Title: \"\"", std::nullopt},
    };
    // The replies are decoded as UTF-8, which the dash in the heading case depends on. The name is
    // printed on failure, since the loop would not otherwise tell which case broke.
    for (const Case& testCase : cases)
        EXPECT_EQ(ChatTitleGenerator::cleanTitle(QString::fromUtf8(testCase.reply)), testCase.title) << testCase.name;
}

TEST_F(ChatTitleGeneratorTest, TheRequestGoesInTheWireFormatOfTheChatsModel)
{
    vosk::ChatModelPicks::shared().setPick(chat->id(), ModelChoice(AIProvider::freeModels, QStringLiteral("claude-x")));
    const QString messages = FakeModelServer::route(AIProviderRequestFormat::anthropicMessages);
    server.script(messages, ScriptedAnswer::json(200, R"({"content":[{"type":"text","text":"Tidy the parser"}]})"));

    EXPECT_EQ(runTask(ChatTitleGenerator::requestTitle(QStringLiteral("Clean up parser.cpp"), chat->id())),
              QStringLiteral("Tidy the parser"));

    const auto requests = server.requests(messages);
    ASSERT_EQ(requests.size(), 1);
    const Json body = JsonText::parse(requests[0].body);
    EXPECT_EQ(body.at("model"), "claude-x");
    EXPECT_EQ(body.at("max_tokens"), 512);
    // In this format the instruction travels in the top-level "system" field, not as the first
    // message as in chat completions.
    EXPECT_EQ(QString::fromStdString(body.at("system").get<std::string>()), ChatTitleGenerator::instruction);
    EXPECT_TRUE(server.requests(completions).isEmpty());
}
