/*
 * Tests the parts that decide whether a feed counts and whether it offers something newer:
 * decoding, version comparison, signature checks and reading the trusted keys. They are called
 * directly on small inputs, with no server or install, and the signatures come from the shared
 * test signers.
 */
#include "TestSigning.h"
#include "Feed/FeedSignature.h"
#include "Foundation/UpdateFailure.h"
#include "Feed/UpdateFeed.h"
#include "Updater/UpdaterSettings.h"
#include "Feed/VersionOrder.h"

#include <gtest/gtest.h>

namespace tarnwick::updater {
namespace {

// 64 hex digits, the length of a SHA-256, so it decodes to 32 bytes.
const QByteArray hash(64, 'a');

QByteArray feedWith(const QByteArray& item)
{
    return "{\"items\": [" + item + "]}";
}

// An optional key set to null reads as absent, and an unknown key is passed over, so a feed may
// gain keys without breaking this decoder.
TEST(UpdateFeedTest, DecodesItemsWithTheirOptionalKeys)
{
    const QList<FeedItem> items = UpdateFeed::decode(feedWith(
        "{\"version\": \"2.1.0\", \"channel\": \"internal\", \"url\": \"https://u.example/a.tar.gz\", \"length\": 42,"
        " \"sha256\": \"" + hash + "\", \"releaseNotesURL\": \"https://u.example/n.txt\", \"fullReleaseNotesURL\": null,"
        " \"later\": \"ignored\"}"));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].version, "2.1.0");
    EXPECT_EQ(items[0].channel, QStringLiteral("internal"));
    EXPECT_EQ(items[0].length, 42);
    EXPECT_EQ(items[0].sha256, QByteArray::fromHex(hash));
    EXPECT_EQ(items[0].releaseNotesUrl, QStringLiteral("https://u.example/n.txt"));
    EXPECT_EQ(items[0].fullReleaseNotesUrl, std::nullopt);
}

// Every refusal has the same code and sentence, and the detail starts with the path of the
// offending key.
TEST(UpdateFeedTest, RefusesAFeedThatDoesNotDecodeNamingTheKey)
{
    // Leaves out the length on purpose, so each case can add a bad one or none at all.
    const QByteArray good = "\"version\": \"2.0\", \"url\": \"https://u.example/a\", \"sha256\": \"" + hash + "\"";
    const std::vector<std::pair<QByteArray, QString>> cases{
        {"not json", "feed"},
        {"[]", "feed"},
        {"{\"items\": {}}", "items"},
        {feedWith("{" + good + "}"), "items[0].length"},
        {feedWith("{" + good + ", \"length\": 1.5}"), "items[0].length"},
        {feedWith("{" + good + ", \"length\": -1}"), "items[0].length"},
        {feedWith("{" + good + ", \"length\": \"12\"}"), "items[0].length"},
        {feedWith("{\"version\": \"2.0\", \"url\": \"https://u.example/a\", \"length\": 1, \"sha256\": \"abc\"}"),
         "items[0].sha256"},
        {feedWith("{\"version\": \"2.0 beta\", \"url\": \"u\", \"length\": 1, \"sha256\": \"" + hash + "\"}"),
         "items[0].version"},
        {feedWith("{\"version\": \"2.0\", \"url\": null, \"length\": 1, \"sha256\": \"" + hash + "\"}"), "items[0].url"},
        {feedWith("{" + good + ", \"length\": 1, \"channel\": 5}"), "items[0].channel"},
    };
    for (const auto& [json, keyPath] : cases) {
        try {
            UpdateFeed::decode(json);
            ADD_FAILURE() << json.constData();
        } catch (const UpdateFailure& failure) {
            EXPECT_EQ(failure.code(), "feed_unreadable");
            // The colon makes the match exact: a detail about "items[0].length" doesn't pass for
            // the case that expects "items".
            EXPECT_TRUE(failure.detail().startsWith(keyPath + QStringLiteral(":"))) << failure.detail().toStdString();
            EXPECT_EQ(failure.sentence(), "The update information couldn't be read.");
        }
    }
}

// Numbers are compared as numbers, so 2.10 is newer than 2.9 although it sorts lower as text. A
// missing part counts as zero, which makes 2.1.0 and 2.1 equal. A candidate with a letter, a sign
// or an empty part is never newer, even when its first number is higher.
TEST(VersionOrderTest, ComparesNumberByNumber)
{
    const std::vector<std::tuple<const char*, const char*, bool>> cases{
        {"2.10", "2.9", true},   {"2.9", "2.10", false}, {"2.1.0", "2.1", false}, {"2.1.1", "2.1", true},
        {"3", "2.99.99", true},  {"2.0", "2.0", false},  {"2.0a", "1.0", false},  {"", "1.0", false},
        {"2..0", "1.0", false},  {"+3", "1.0", false},
    };
    for (const auto& [candidate, current, newer] : cases)
        EXPECT_EQ(VersionOrder::isNewer(QString::fromUtf8(candidate), QString::fromUtf8(current)), newer)
            << candidate << " after " << current;
}

TEST(FeedSignatureTest, OnlyATrustedKeysSignatureOverTheExactBytesVerifies)
{
    const QByteArray feed = feedWith({});
    // The first key is there only to fail, so the check has to go on to the second.
    const QList<QByteArray> keys{QByteArray(32, '\x01'), testing::testPublicKey()};
    // The line end after the signature is deliberate: a signature file that ends in one must still
    // verify.
    EXPECT_TRUE(FeedSignature::verifies(feed, testing::signWithTestKey(feed) + "\n", keys)) << "the second key of a rotation";
    EXPECT_FALSE(FeedSignature::verifies(feed + " ", testing::signWithTestKey(feed), keys)) << "a changed feed";
    EXPECT_FALSE(FeedSignature::verifies(feed, testing::signWithOtherKey(feed), keys)) << "an untrusted key";
    EXPECT_FALSE(FeedSignature::verifies(feed, testing::signWithTestKey(feed), {})) << "no keys: nothing verifies";
    EXPECT_FALSE(FeedSignature::verifies(feed, "not base64!", keys));
    // Proper Base64, but of 63 bytes, one short of an Ed25519 signature.
    EXPECT_FALSE(FeedSignature::verifies(feed, QByteArray(63, 'A').toBase64(), keys));
}

TEST(UpdaterSettingsTest, KeysAreReadFromTheCommaSeparatedSetting)
{
    const QString good = QString::fromLatin1(testing::testPublicKey().toBase64());
    // The space after the comma is tolerated and a repeated key is kept twice.
    EXPECT_EQ(publicKeysFromText(good + QStringLiteral(", ") + good), (QList<QByteArray>{testing::testPublicKey(), testing::testPublicKey()}));
    EXPECT_TRUE(publicKeysFromText({}).isEmpty());
    // Unusable entries are dropped without an error, so a setting made up only of them gives the
    // same empty list as no setting.
    EXPECT_TRUE(publicKeysFromText(QStringLiteral("c2hvcnQ=,%%%")).isEmpty()) << "not 32 bytes, not Base64";
}

} // namespace
} // namespace tarnwick::updater
