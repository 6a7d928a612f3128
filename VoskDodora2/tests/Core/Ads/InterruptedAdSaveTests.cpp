#include "Core/Ads/ChatAds.h"

#include "Support/KilledAtChangingCall.h"
#include "Support/LeftoverTemporaries.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

// A second ad is placed in a chat by a child process killed just before
// one of its calls that change a file; the next launch, run here on what
// the child left, must find the chat's ads as they were or with the new one,
// and no temporary file, and placing it again must keep it.

namespace vosk {
namespace {

const duzudevi::Date firstReply = duzudevi::Date::fromSecondsSinceReference(1000);
const duzudevi::Date secondReply = duzudevi::Date::fromSecondsSinceReference(2000);

// The chat "Chat" with its first ad saved by this process.
class AdSaveCrash {
public:
    AdSaveCrash()
    {
        environment.temp.makeFolder("app/ZRChats/Chat");
        ChatAd first;
        first.slot = {QStringLiteral("chat-ad-1-1000"), 1, firstReply, std::nullopt};
        first.response.identifier = QStringLiteral("first");
        ChatAds([this] { return chats; }).placeAd(QStringLiteral("Chat"), first);
    }

    tests::ChangingCallRun run(int killAt)
    {
        return tests::runChangeChildKilledAtChangingCall("place-ad", environment.temp.path(), killAt);
    }

    // Whether a reader of the chat finds the second ad; the first is always there.
    bool findsTheSecondAd()
    {
        ChatAds reader([this] { return chats; });
        const std::optional<ChatAd> first = reader.ad(QStringLiteral("Chat"), firstReply);
        EXPECT_TRUE(first && first->response.identifier == "first");
        const std::optional<ChatAd> second = reader.ad(QStringLiteral("Chat"), secondReply);
        EXPECT_TRUE(!second || second->response.identifier == "second");
        return second.has_value();
    }

    tests::ScopedProjectsEnvironment environment{true};
    QString chats = environment.temp.filePath("app/ZRChats");
};

TEST(InterruptedAdSaveTest, AnAdSaveKilledAtAnyChangingCallLeavesTheChatsAdsWholeAndNoTemporaryAfterTheNextLaunch)
{
    int total = 0;
    {
        AdSaveCrash whole;
        const tests::ChangingCallRun run = whole.run(0);
        EXPECT_FALSE(run.killed);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(whole.findsTheSecondAd());
        total = run.changingCalls;
    }
    ASSERT_GT(total, 0);
    for (const int call : tests::killPoints(total, 40)) {
        SCOPED_TRACE(call);
        AdSaveCrash crash;
        ASSERT_TRUE(crash.run(call).killed);
        tests::finishInterruptedWork();
        EXPECT_EQ(tests::leftoverTemporariesIn(crash.chats), QStringList());
        crash.findsTheSecondAd();

        EXPECT_EQ(crash.run(0).exitCode, 0);
        EXPECT_TRUE(crash.findsTheSecondAd());
    }
}

} // namespace
} // namespace vosk
