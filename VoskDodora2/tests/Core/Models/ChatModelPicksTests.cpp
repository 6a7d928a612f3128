/*
 * Checks how ChatModelPicks keeps a provider and model for each chat, and falls back to the global
 * choice for chats without one. The picks live as one JSON object in the user defaults, which the
 * tests read and overwrite directly to see what is loaded, written or left alone. Changes made
 * through an instance reach that stored value, and a new instance or the static snapshotPick()
 * reads it back. Pruning compares the picks with the chats listed by a ChatStore over a temporary
 * folder.
 */
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Json/JsonText.h"
#include "Core/Models/ChatModelPicks.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"

#include "ScopedUserDefaults.h"
#include "TemporaryFolder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::AIProvider;
using duzudevi::ModelChoice;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

// The provider settings are shared by the whole process, so they are reset on both sides of each
// test. As a member, defaults is built before the constructor's body and destroyed after the
// destructor's, so both resets run while it exists.
class ChatModelPicksTest : public ::testing::Test {
protected:
    ChatModelPicksTest() { AIProviderSettings::resetForTesting(); }
    ~ChatModelPicksTest() override { AIProviderSettings::resetForTesting(); }

    // Gives the raw stored text, or nothing when no pick was ever written. Tests use it to tell an
    // untouched value from one rewritten with equal content.
    std::optional<QString> stored() const { return defaults->string(ChatModelPicks::storedKey); }
    std::optional<duzudevi::Json> storedJson() const
    {
        return duzudevi::JsonText::parseObject(stored().value_or(QString()).toUtf8());
    }

    testsupport::ScopedUserDefaults defaults;
};

TEST_F(ChatModelPicksTest, AChatWithoutAPickFollowsTheGlobalChoiceUntilItIsPinned)
{
    ChatModelPicks picks;
    AIProviderSettings::setSelectedProvider(AIProvider::premiumModels);
    AIProviderSettings::setSelectedPremiumModel(QStringLiteral("big-model"));
    const QString chat = QStringLiteral("chat-1");
    EXPECT_EQ(picks.pick(chat), ModelChoice(AIProvider::premiumModels, "big-model"));
    // The static lookup needs no instance and must agree with pick(), here and after the pin
    // below.
    EXPECT_EQ(ChatModelPicks::snapshotPick(chat), ModelChoice(AIProvider::premiumModels, "big-model"));
    EXPECT_FALSE(stored()) << "reading stores nothing";

    AIProviderSettings::setSelectedProvider(AIProvider::openAI);
    AIProviderSettings::setSelectedOpenAIModel(QStringLiteral("gpt-x"));
    // The spy is set up after the global choice has changed, so it counts only what pinning does.
    QSignalSpy changes(&picks, &ChatModelPicks::picksChanged);
    // The first call stores the global choice of this moment as the chat's own. Later changes of
    // the global choice no longer reach the chat.
    EXPECT_EQ(picks.pinnedPick(chat), ModelChoice(AIProvider::openAI, "gpt-x"));
    EXPECT_EQ(picks.pinnedPick(chat), ModelChoice(AIProvider::openAI, "gpt-x"));
    EXPECT_EQ(changes.count(), 1) << "the second call finds the stored pick";

    AIProviderSettings::setSelectedProvider(AIProvider::freeModels);
    EXPECT_EQ(picks.pick(chat), ModelChoice(AIProvider::openAI, "gpt-x"));
    EXPECT_EQ(ChatModelPicks::snapshotPick(chat), ModelChoice(AIProvider::openAI, "gpt-x"));
    EXPECT_EQ(ChatModelPicks::snapshotPick(std::nullopt).provider, AIProvider::freeModels)
        << "without an id the global choice, even with picks";
    EXPECT_EQ(ChatModelPicks::snapshotPick(QStringLiteral("another-chat")).provider, AIProvider::freeModels);
}

TEST_F(ChatModelPicksTest, TheGlobalChoicesModelIsTrimmed)
{
    // Written straight to the stored keys, so the blanks and the newline are certain to be there
    // when the choice is read.
    defaults->setValue(AIProviderSettings::providerKey, QStringLiteral("freeModels"));
    defaults->setValue(AIProviderSettings::freeModelKey, QStringLiteral("  free-model\n"));
    EXPECT_EQ(ChatModelPicks::globalChoice().model, "free-model");
}

TEST_F(ChatModelPicksTest, PicksAreStoredAsJsonAndReadBackByANewInstance)
{
    {
        ChatModelPicks picks;
        picks.setPick(QStringLiteral("a"), ModelChoice(AIProvider::freeModels, "glm"));
        picks.setPick(QStringLiteral("b"), ModelChoice(AIProvider::openAI, "gpt-x"));
        // The pick set just before is taken out again, so the stored text must show removals as
        // well as additions.
        picks.removePick(QStringLiteral("b"));
        picks.setPick(QStringLiteral("c"), ModelChoice(AIProvider::premiumModels, "astra"));
    }
    const duzudevi::Json expected = duzudevi::Json::parse(
        R"({"a":{"provider":"freeModels","model":"glm"},"c":{"provider":"premiumModels","model":"astra"}})");
    // Parsed values are compared, so the order of keys in the text does not matter.
    EXPECT_EQ(storedJson(), expected);
    EXPECT_FALSE(stored()->contains(QLatin1Char('\n'))) << "written compactly";

    // As after a restart: the settings read from their file anew.
    duzudevi::UserDefaults::setSharedForTesting(std::make_shared<duzudevi::UserDefaults>(defaults->filePath()));
    // Reads through a new UserDefaults object on the same file, so the picks must have reached the
    // file and not just the first object's memory.
    ChatModelPicks restarted;
    EXPECT_EQ(restarted.picks(), (ChatModelPicks::Picks{{"a", ModelChoice(AIProvider::freeModels, "glm")},
                                                        {"c", ModelChoice(AIProvider::premiumModels, "astra")}}));
    EXPECT_EQ(ChatModelPicks::snapshotPick(QStringLiteral("c")), ModelChoice(AIProvider::premiumModels, "astra"));
}

TEST_F(ChatModelPicksTest, UnknownProvidersAreDroppedAndLeaveAtTheNextCommit)
{
    // Provider names match by exact case: "OpenAI" and "openai" are both unknown, and only
    // "openAI" is known. The entry in the middle is valid and shows that its model is trimmed to
    // "glm".
    const QString storedText = QStringLiteral(R"({"a":{"provider":"OpenAI","model":"gpt"},)"
                                              R"("b":{"provider":"freeModels","model":"  glm \n"},)"
                                              R"("c":{"provider":"openai","model":"x"}})");
    defaults->setValue(ChatModelPicks::storedKey, storedText);
    ChatModelPicks picks;
    EXPECT_EQ(picks.picks(), (ChatModelPicks::Picks{{"b", ModelChoice(AIProvider::freeModels, "glm")}}));
    EXPECT_EQ(stored(), storedText) << "loading never writes";

    // A commit writes the whole set held in memory. The two dropped entries therefore vanish from
    // the stored text, and "b" is saved in its trimmed form.
    picks.setPick(QStringLiteral("d"), ModelChoice(AIProvider::openAI, "gpt"));
    EXPECT_EQ(storedJson(), duzudevi::Json::parse(R"({"b":{"provider":"freeModels","model":"glm"},)"
                                                  R"("d":{"provider":"openAI","model":"gpt"}})"));
}

TEST_F(ChatModelPicksTest, CorruptStoredPicksGiveNoneAndStayUntilOverwritten)
{
    // The four cases are broken JSON, an array instead of an object, an entry without a model, and
    // an entry that is no object. In the last one the valid "a" is lost too: a malformed entry
    // discards the whole value, while an unknown provider costs only its own entry.
    const QString corrupt[] = {QStringLiteral("{not json"), QStringLiteral(R"(["a"])"),
                               QStringLiteral(R"({"a":{"provider":"openAI"}})"),
                               QStringLiteral(R"({"a":{"provider":"openAI","model":"x"},"b":3})")};
    for (const QString& text : corrupt) {
        defaults->setValue(ChatModelPicks::storedKey, text);
        // A new instance for each text, so that it loads the value just stored.
        ChatModelPicks picks;
        EXPECT_TRUE(picks.picks().empty()) << text.toStdString();
        EXPECT_EQ(stored(), text);
    }
}

TEST_F(ChatModelPicksTest, NoOpCommitsPublishAndWriteNothing)
{
    ChatModelPicks picks;
    picks.setPick(QStringLiteral("a"), ModelChoice(AIProvider::freeModels, "glm"));
    const QString marker = QStringLiteral("written by the test");
    // Overwrites the stored value behind the instance's back. Any later write, even of the same
    // picks, would replace the marker and be noticed.
    defaults->setValue(ChatModelPicks::storedKey, marker);
    QSignalSpy changes(&picks, &ChatModelPicks::picksChanged);

    // Each of these leaves the set as it was: an equal pick, a removal of an unknown chat, and a
    // pin of a chat that has a pick.
    picks.setPick(QStringLiteral("a"), ModelChoice(AIProvider::freeModels, "glm"));
    picks.removePick(QStringLiteral("unknown"));
    picks.pinnedPick(QStringLiteral("a"));

    testsupport::TemporaryFolder folder;
    auto stateStore = std::make_shared<duzudevi::ChatStateStore>(folder.path());
    // Chat "a" is saved so that the store lists it and pruning has nothing to remove.
    ASSERT_TRUE(stateStore->saveThread(duzudevi::ChatThread::make("a", "A", duzudevi::Date::now())));
    duzudevi::ChatStore chats([stateStore] { return stateStore; });
    picks.prune(chats);

    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(stored(), marker);
}

TEST_F(ChatModelPicksTest, PruneKeepsOnlyThePicksOfListedChats)
{
    testsupport::TemporaryFolder folder;
    auto stateStore = std::make_shared<duzudevi::ChatStateStore>(folder.path());
    const duzudevi::Date now = duzudevi::Date::now();
    ASSERT_TRUE(stateStore->saveThread(duzudevi::ChatThread::make("kept", "Kept", now)));
    // Saved in the same store as a run under "kept", so being present in the store is not enough
    // for a pick to survive.
    ASSERT_TRUE(stateStore->saveThread(duzudevi::ChatThread::make(
        "run", "Run", now, std::nullopt, duzudevi::ChatThread::Kind::agentRun,
        duzudevi::ChatThread::Parent{"kept", std::nullopt, "builder"})));

    ChatModelPicks picks;
    for (const char* chat : {"kept", "run", "deleted"})
        picks.setPick(QString::fromUtf8(chat), ModelChoice(AIProvider::freeModels, "glm"));
    duzudevi::ChatStore chats([stateStore] { return stateStore; });
    picks.prune(chats);
    EXPECT_EQ(picks.picks().keys(), QList<QString>{"kept"}) << "sub-agent runs are no chats";
    EXPECT_EQ(ChatModelPicks::snapshotPick(QStringLiteral("deleted")), ChatModelPicks::globalChoice());
    // A new instance knows only the stored value, so this shows that the pruning was written and
    // not just applied in memory.
    EXPECT_EQ(ChatModelPicks(nullptr).picks().keys(), QList<QString>{"kept"});

    testsupport::TemporaryFolder empty;
    auto emptyStore = std::make_shared<duzudevi::ChatStateStore>(empty.path());
    duzudevi::ChatStore noChats([emptyStore] { return emptyStore; });
    picks.prune(noChats);
    EXPECT_TRUE(picks.picks().empty()) << "with no chats at all every pick goes";
    // An empty set is stored as an empty JSON object, and the key is not removed.
    EXPECT_EQ(storedJson(), duzudevi::Json::object());
}

} // namespace
} // namespace vosk
