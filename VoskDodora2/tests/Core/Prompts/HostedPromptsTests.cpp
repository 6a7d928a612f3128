/*
 * Exercises prompt texts fetched from a backend that replace the shipped ones block by block. A
 * fetched set is written to a cache file at once but becomes current only when no chat is running;
 * until then it is pending. The current set is also published to a snapshot shared by the whole
 * process, which is what currentText reads, so the fixture has to clear it after each test. The
 * tests at the end cover the shipped texts and how a prompt's source is described.
 */
#include "Core/Prompts/HostedPrompts.h"
#include "Core/RunningChats/RunningChats.h"
#include "TestLocations.h"

#include "Configuration/Vidiv.h"
#include "Core/Prompts/PromptBlocks.h"
#include "Support/PromptResources.h"
#include "Support/VoskBackendFixture.h"

#include "TemporaryFolder.h"

#include <QFileInfo>

namespace vosk {
namespace {

using duzudevi::Json;
using namespace std::chrono_literals;

// The app folder is a process-wide setting, made in the constructor so that it is in place before
// a test creates its HostedPrompts, which reads the cache from there.
class HostedPromptsTest : public testing::VoskBackendFixture {
protected:
    HostedPromptsTest() { duzudevi::Vidiv::setAppDirectory(appFolder.filePath("Tarnwick")); }

    ~HostedPromptsTest() override
    {
        // A failed ASSERT leaves a test early, possibly with "chat-1" still marked as running,
        // which would keep later tests' sets pending.
        RunningChats::shared().setRunning(QStringLiteral("chat-1"), false);
        duzudevi::Vidiv::setAppDirectory(std::nullopt);
        // A set made without an app folder has nothing current, and says so to the shared snapshot.
        HostedPrompts cleared;
    }

    // A fetch that has not begun also counts as settled, so call this directly after refresh(), or
    // first wait for isFetching() when something else sets off the fetch.
    static bool settle(const HostedPrompts& prompts)
    {
        return testsupport::waitUntil([&prompts] { return !prompts.isFetching(); });
    }

    QByteArray cacheFile() const { return appFolder.readFile("Tarnwick/hosted-prompts.json"); }

    QString version() const { return *VoskAPI::appVersion(); }

    // One tag per request in the order sent, empty for a request without a tag, so the list also
    // shows how many requests were made.
    QList<QByteArray> sentTags() const
    {
        QList<QByteArray> tags;
        for (const testsupport::HttpRequest& request : backend.requests("GET", "auth/prompts"))
            tags.append(request.header("if-none-match"));
        return tags;
    }

    testsupport::TemporaryFolder appFolder;
    tests::ScopedPromptResources resources;
};

TEST_F(HostedPromptsTest, AFetchedSetReplacesOnlyItsBlocksIsKeptAndIsAskedForAgainByItsQuotedStamp)
{
    signIn();
    // The set has no aboutMac block, which lets the test see that a set replaces only what it
    // contains.
    backend.publishPromptSet("s1", {{"website_mac", "Hosted web."}, {"shell", "Hosted shell."}});
    HostedPrompts prompts;
    prompts.refresh();
    ASSERT_TRUE(settle(prompts));

    ASSERT_TRUE(prompts.updates().current.has_value());
    EXPECT_EQ(prompts.updates().current->stamp, "s1");
    EXPECT_FALSE(prompts.updates().pending.has_value());
    EXPECT_TRUE(prompts.lastAsked().has_value());
    EXPECT_EQ(HostedPrompts::currentText(PromptBlock::shell), "Hosted shell.");
    // A block the set lacks keeps the shipped text.
    EXPECT_EQ(HostedPrompts::currentText(PromptBlock::aboutMac), "The about_mac block.");
    // The file is compared byte by byte: compact JSON with its keys in alphabetical order,
    // including the app version that decides whether it may be read again.
    EXPECT_EQ(cacheFile(), QByteArray(R"({"appVersion":")") + version().toUtf8()
                               + R"(","blocks":{"shell":"Hosted shell.","website_mac":"Hosted web."},"stamp":"s1"})");

    // Not modified: nothing changes.
    prompts.refresh();
    ASSERT_TRUE(settle(prompts));
    // The first request has no tag because nothing is stored yet. The second sends the stamp in
    // double quotes, as HTTP requires for an entity tag.
    EXPECT_EQ(sentTags(), (QList<QByteArray>{"", "\"s1\""}));
    EXPECT_EQ(prompts.updates().current->stamp, "s1");
    EXPECT_EQ(HostedPrompts::snapshot(), prompts.updates().current);
}

// A running chat must not see its prompts change midway, so a new set waits until the last chat
// has ended.
TEST_F(HostedPromptsTest, ASetFetchedWhileAChatRunsWaitsUntilNoChatRuns)
{
    signIn();
    backend.publishPromptSet("s1", {{"shell", "First."}});
    HostedPrompts prompts;
    prompts.refresh();
    ASSERT_TRUE(settle(prompts));

    RunningChats::shared().setRunning(QStringLiteral("chat-1"), true);
    backend.publishPromptSet("s2", {{"shell", "Second."}});
    prompts.refresh();
    ASSERT_TRUE(settle(prompts));
    EXPECT_EQ(prompts.updates().pending->stamp, "s2");
    EXPECT_EQ(prompts.updates().current->stamp, "s1");
    EXPECT_EQ(HostedPrompts::currentText(PromptBlock::shell), "First.");
    // Kept at once, so the next start has it.
    EXPECT_NE(cacheFile().indexOf(R"("stamp":"s2")"), -1);

    // The pending set's stamp is asked with; 304 changes nothing.
    prompts.refresh();
    ASSERT_TRUE(settle(prompts));
    // Asking with the current stamp "s1" instead would download the set that is already waiting
    // once more.
    EXPECT_EQ(sentTags().last(), "\"s2\"");
    EXPECT_EQ(prompts.updates().pending->stamp, "s2");

    // The second chat starts before the first one ends, so there is no moment without a running
    // chat and "s2" has to stay pending.
    RunningChats::shared().setRunning(QStringLiteral("chat-2"), true);
    RunningChats::shared().setRunning(QStringLiteral("chat-1"), false);
    EXPECT_EQ(HostedPrompts::currentText(PromptBlock::shell), "First.");
    // There is no wait after this: the pending set becomes current within the call that ends the
    // last chat.
    RunningChats::shared().setRunning(QStringLiteral("chat-2"), false);
    EXPECT_EQ(prompts.updates().current->stamp, "s2");
    EXPECT_FALSE(prompts.updates().pending.has_value());
    EXPECT_EQ(HostedPrompts::currentText(PromptBlock::shell), "Second.");

    // A set fetched while idle becomes current at once.
    backend.publishPromptSet("s3", Json::object());
    prompts.refresh();
    ASSERT_TRUE(settle(prompts));
    EXPECT_EQ(prompts.updates().current->stamp, "s3");
    EXPECT_EQ(HostedPrompts::currentText(PromptBlock::shell), "The shell block.");
}

TEST_F(HostedPromptsTest, TheCacheServesOnlyTheAppVersionThatFetchedIt)
{
    appFolder.writeFile("Tarnwick/hosted-prompts.json",
                        R"({"appVersion":"0.0.1-old","blocks":{"shell":"Old."},"stamp":"old"})");
    // Creating the object is enough to read the cache; neither a sign-in nor a refresh is
    // involved.
    HostedPrompts other;
    EXPECT_FALSE(other.updates().current.has_value());
    EXPECT_EQ(HostedPrompts::currentText(PromptBlock::shell), "The shell block.");

    appFolder.writeFile("Tarnwick/hosted-prompts.json",
                        QByteArray(R"({"appVersion":")") + version().toUtf8() + R"(","blocks":{"shell":"Kept."},"stamp":"k"})");
    // The earlier object still exists, but the shared snapshot follows the one created last.
    HostedPrompts same;
    ASSERT_TRUE(same.updates().current.has_value());
    EXPECT_EQ(same.updates().current->stamp, "k");
    EXPECT_EQ(HostedPrompts::currentText(PromptBlock::shell), "Kept.");

    appFolder.writeFile("Tarnwick/hosted-prompts.json", "{ damaged");
    HostedPrompts damaged;
    EXPECT_FALSE(damaged.updates().current.has_value());
    // Neither an outdated nor a damaged cache is worth a message; both are treated as if there
    // were no cache.
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(HostedPromptsTest, NoRequestGoesWhileSignedOutOrWhileOneIsInFlight)
{
    HostedPrompts prompts;
    prompts.start();
    // The time of the last request stays empty, which shows that start() did not even try while
    // signed out.
    EXPECT_FALSE(prompts.lastAsked().has_value());

    signIn();
    // The delay of 200 ms keeps the request open long enough for the second refresh() to arrive
    // while it is in flight.
    backend.enqueue("GET", "auth/prompts", testsupport::FakeVoskBackend::Answer::delayed(200, R"({"stamp":"d","blocks":{}})", 200ms));
    // A sign-in change refreshes the sets.
    AppNotifications::shared().postVoskAuthDidChange();
    // The notification sets off the fetch indirectly, so the test waits for it to begin; settling
    // right away could succeed before anything was sent.
    ASSERT_TRUE(testsupport::waitUntil([&prompts] { return prompts.isFetching(); }));
    prompts.refresh();
    ASSERT_TRUE(settle(prompts));
    EXPECT_EQ(backend.count("GET", "auth/prompts"), 1);
    EXPECT_EQ(prompts.updates().current->stamp, "d");
}

TEST_F(HostedPromptsTest, FailedAndUnreadableAnswersAreLoggedAndChangeNothing)
{
    signIn();
    // Two ways to fail, one per pass of the loop below: an HTTP error, and an answer that arrives
    // properly but has a number where the stamp should be a string.
    backend.enqueue("GET", "auth/prompts", 500, R"({"detail":"down"})");
    backend.enqueue("GET", "auth/prompts", 200, R"({"stamp":7,"blocks":{}})");
    HostedPrompts prompts;
    for (int attempt = 0; attempt < 2; ++attempt) {
        prompts.refresh();
        ASSERT_TRUE(settle(prompts));
    }
    EXPECT_FALSE(prompts.updates().current.has_value());
    // An answer that cannot be used must not reach the cache either, or the next start would load
    // it.
    EXPECT_FALSE(QFileInfo::exists(appFolder.filePath("Tarnwick/hosted-prompts.json")));
    const QList<testsupport::CapturedEvent> warnings = logger->eventsWithAction("hosted_prompts_refresh");
    ASSERT_EQ(warnings.size(), 2);
    for (const testsupport::CapturedEvent& warning : warnings) {
        EXPECT_EQ(warning.level, duzudevi::VidivLogLevel::warning);
        EXPECT_EQ(warning.message, "Prompt blocks could not be read");
    }
    EXPECT_EQ(warnings[0].field("error"), "The Tarnwick backend failed (HTTP 500).");
}

TEST(PromptBlockTextTests, ShippedTextsSectionsAndPromptSources)
{
    tests::ScopedPromptResources resources;
    // Exactly one line break at the end is dropped: of the two written here, one remains in the
    // text.
    resources.write("website_mac", "Two line breaks.\n\n");
    EXPECT_EQ(PromptBlocks::builtInText(PromptBlock::shell), "The shell block.");
    EXPECT_EQ(PromptBlocks::builtInText(PromptBlock::websiteMac), "Two line breaks.\n");
    EXPECT_EQ(PromptBlocks::builtInText(PromptBlock::game), "");

    // A heading of nothing but white space removes the whole section, its body included.
    EXPECT_EQ(PromptBlocks::joinSection(" \n", "- a: b", "\n"), "");
    EXPECT_EQ(PromptBlocks::joinSection("SKILLS", "- a: b", "\n"), "SKILLS\n- a: b");

    // An empty hosted text is still a text and hides the shipped one. Only a block that is absent,
    // or no set at all, leads to the fallback.
    const std::map<QString, QString> hosted{{"shell", ""}};
    EXPECT_EQ(HostedPrompts::text(PromptBlock::shell, &hosted), "");
    EXPECT_EQ(HostedPrompts::text(PromptBlock::shell, nullptr), "The shell block.");

    EXPECT_EQ(HostedPrompts::promptSource({QStringLiteral("s9")}), Json({{"prompt_source", "server"}, {"prompt_stamp", "s9"}}));
    EXPECT_EQ(HostedPrompts::promptSource({}), Json({{"prompt_source", "built_in"}}));
}

TEST(PromptBlockTextTests, TheShippedResourcesHoldEveryBlock)
{
    testsupport::ScopedEnvironmentVariable shipped{AppResources::overrideVariable, TARNWICK_RESOURCES_FOLDER "/tarnwick"};
    // Compares with the number of enum values, so a block added without a text file is noticed
    // even if the list below is not extended.
    EXPECT_EQ(PromptBlocks::builtInTexts().size(), duzudevi::EnumStrings<PromptBlock>::values.size());
    for (const PromptBlock block : {PromptBlock::general, PromptBlock::aboutMac, PromptBlock::projectsMac,
                                    PromptBlock::shell, PromptBlock::chatFileLinks, PromptBlock::iosAppMac,
                                    PromptBlock::websiteMac, PromptBlock::websiteApiKeysMac, PromptBlock::websitePreviewMac,
                                    PromptBlock::gameMac, PromptBlock::gameEmpty, PromptBlock::game2D, PromptBlock::game3D,
                                    PromptBlock::gameTemplate, PromptBlock::gameOther, PromptBlock::gameSkills2D,
                                    PromptBlock::gameSkills3D})
        EXPECT_FALSE(PromptBlocks::builtInText(block).trimmed().isEmpty()) << duzudevi::enumToString(block).toStdString();
    // The skills listing follows directly under its heading.
    EXPECT_TRUE(PromptBlocks::builtInText(PromptBlock::iosAppSkills).endsWith("SKILLS"));
}

} // namespace
} // namespace vosk
