#include "Core/Projects/VoskDodora2LegacyConversation.h"
#include "Core/Projects/VoskDodora2MigrationFiles.h"

#include "Json/JsonText.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::ConversationEntry;
using duzudevi::Date;
using duzudevi::Json;
using namespace VoskDodora2Migration;

Date legacyAt(double seconds)
{
    return Date::fromSecondsSinceReference(seconds);
}

LegacyEntry legacy(const char* text)
{
    return *LegacyEntry::fromElement(Json::parse(text));
}

QString repeated(qsizetype count)
{
    return QString(count, QLatin1Char('x'));
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LegacyConversationTests : public ::testing::Test {
protected:
    QString attachments() const { return environment.temp.makeFolder(QStringLiteral("legacy/.vosk_attachments")); }
    QString chatAttachments() const { return environment.temp.filePath(QStringLiteral("chat/attachments")); }
    qsizetype copyFailuresLogged() const
    {
        qsizetype count = 0;
        for (const testsupport::CapturedEvent& event : environment.logger->eventsWithAction(logAction))
            count += event.message == QLatin1String("A VoskDodora2 file could not be copied") ? 1 : 0;
        return count;
    }

    tests::ScopedProjectsEnvironment environment;
};

TEST_F(LegacyConversationTests, TheFileIsReadLenientlyElementByElement)
{
    const QString history = environment.temp.writeFile(QStringLiteral("history.json"), R"([
        {"type": "userPrompt", "timestamp": 10, "content": "Hello"},
        "{\"type\": \"agentResponse\", \"timestamp\": 11.5, \"content\": \"Hi\"}",
        "[1, 2]",
        "not json",
        {"type": "userPrompt", "timestamp": "12"},
        {"type": 7, "timestamp": 13},
        {"timestamp": 14},
        42,
        {"type": "roadmapChange", "timestamp": 15, "added": 1}
    ])");
    const std::vector<LegacyEntry> entries = readHistory(history);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, QStringLiteral("userPrompt"));
    EXPECT_EQ(entries[1].type, QStringLiteral("agentResponse"));
    EXPECT_EQ(entries[1].timestamp, legacyAt(11.5));
    EXPECT_EQ(entries[1].text("content"), QStringLiteral("Hi"));
    EXPECT_EQ(entries[2].fields["added"].get<int>(), 1);

    for (const QByteArray& other :
        {QByteArray(R"({"type": "userPrompt", "timestamp": 1})"), QByteArray("[1,"), QByteArray()})
        EXPECT_TRUE(readHistory(environment.temp.writeFile(QStringLiteral("other.json"), other)).empty())
            << other.data();
    EXPECT_TRUE(readHistory(environment.temp.filePath(QStringLiteral("missing.json"))).empty());
}

TEST_F(LegacyConversationTests, EntriesBecomeChatEntriesByTheirType)
{
    const QString folder = attachments();
    environment.temp.writeFile(QStringLiteral("legacy/.vosk_attachments/photo.jpg"), "jpeg");
    const Json card = Json::parse(R"({"id": "c1", "type": {"type": "userQuestion"}, "title": "Pick a colour"})");
    struct Case {
        const char* element;
        std::optional<ConversationEntry> expected;
    };
    const std::vector<Case> cases{
        {R"({"type": "userPrompt", "timestamp": 1, "content": "Make it blue",
             "attachmentFilenames": ["photo.jpg", "gone.jpg", "../photo.jpg"]})",
            ConversationEntry::userPrompt("Make it blue", legacyAt(1), {"photo.jpg"})},
        {R"({"type": "userPrompt", "timestamp": 2, "content": 5, "attachmentFilenames": "photo.jpg"})",
            ConversationEntry::userPrompt("", legacyAt(2))},
        {R"({"type": "roadmapItemStart", "timestamp": 3, "itemID": "t1", "itemTitle": "Maps"})",
            ConversationEntry::userPrompt("Implement roadmap item: Maps", legacyAt(3))},
        {R"({"type": "roadmapItemStart", "timestamp": 4, "itemID": "t1"})", std::nullopt},
        {R"({"type": "voskResponse", "timestamp": 5, "content": "Done", "loopSegments": [{"start": 5, "end": 6}]})",
            ConversationEntry::agentResponse(
                "Done", legacyAt(5), std::nullopt, std::vector{duzudevi::AgentLoopSegment{legacyAt(5), legacyAt(6)}})},
        {R"({"type": "agentResponse", "timestamp": 6, "loopSegments": [{"start": "x"}]})",
            ConversationEntry::agentResponse("", legacyAt(6))},
        {R"({"type": "formCard", "timestamp": 7, "card": {"id": "c1", "type": {"type": "userQuestion"},
             "title": "Pick a colour"}, "response": "Blue"})",
            ConversationEntry::formCard(
                duzudevi::JsonValueReader(card).as<duzudevi::Card>(), legacyAt(7), true, QStringLiteral("Blue"))},
        {R"({"type": "formCard", "timestamp": 8, "card": {"title": "No id"}})", std::nullopt},
        {R"({"type": "roadmapChange", "timestamp": 9, "added": 2})", std::nullopt},
        {R"({"type": "somethingElse", "timestamp": 10})", std::nullopt},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(conversationEntry(legacy(testCase.element), folder), testCase.expected) << testCase.element;
}

TEST_F(LegacyConversationTests, TrimmingKeepsTheNewestEntriesFromAUserPrompt)
{
    const auto prompt = [](qsizetype size) { return ConversationEntry::userPrompt(repeated(size), legacyAt(0)); };
    const auto reply = [](qsizetype size) { return ConversationEntry::agentResponse(repeated(size), legacyAt(0)); };
    struct Case {
        const char* name;
        std::vector<ConversationEntry> entries;
        size_t firstKept;
    };
    const std::vector<Case> cases{
        {"within the budget only the replies before the first prompt go", {reply(5), prompt(5), reply(5)}, 1},
        {"without any prompt everything stays", {reply(5), reply(5)}, 0},
        {"200,000 characters keep the tail from its first prompt",
            {prompt(50'000), reply(50'000), prompt(50'000), reply(10'000), prompt(10'000), reply(30'000)}, 2},
        {"a last entry over the budget stays with the replies back to a prompt",
            {prompt(10), reply(10), prompt(10), reply(10), reply(130'000)}, 2},
        {"a history of nothing stays nothing", {}, 0},
    };
    for (const Case& testCase : cases) {
        const std::vector<ConversationEntry> kept = trimHistory(testCase.entries);
        const std::vector<ConversationEntry> expected(
            testCase.entries.begin() + qsizetype(testCase.firstKept), testCase.entries.end());
        EXPECT_EQ(kept, expected) << testCase.name;
    }
    // Characters are what a person sees: one flag is one character, not four code units.
    const QString flag = QString::fromUtf8("\U0001F1E9\U0001F1EA");
    const std::vector<ConversationEntry> flags{ConversationEntry::userPrompt(flag.repeated(6), legacyAt(0)),
        ConversationEntry::userPrompt(flag.repeated(4), legacyAt(1))};
    EXPECT_EQ(trimHistory(flags, 10).size(), 2u);
    EXPECT_EQ(trimHistory(flags, 9).size(), 1u);
}

TEST_F(LegacyConversationTests, TheChatIDIsAVersion4UUIDOfTheProjectID)
{
    const QString id = legacyChatID(QStringLiteral("4B1E1A9C-0000-4000-8000-000000000001"));
    EXPECT_EQ(id, legacyChatID(QStringLiteral("4B1E1A9C-0000-4000-8000-000000000001")));
    EXPECT_NE(id, legacyChatID(QStringLiteral("another")));
    // The digest of "voskmobile2-chat:abc", first 16 bytes, version and variant bits set.
    const QByteArray digest = QCryptographicHash::hash("voskmobile2-chat:abc", QCryptographicHash::Sha256).left(16);
    QByteArray bytes = digest;
    bytes[6] = char((uchar(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = char((uchar(bytes[8]) & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(bytes.toHex()).toUpper();
    EXPECT_EQ(legacyChatID(QStringLiteral("abc")),
        hex.mid(0, 8) + "-" + hex.mid(8, 4) + "-" + hex.mid(12, 4) + "-" + hex.mid(16, 4) + "-" + hex.mid(20, 12));
    EXPECT_EQ(legacyChatID(QStringLiteral("abc")).at(14), QLatin1Char('4'));
}

TEST_F(LegacyConversationTests, CopyingNeverReplacesAndSkipsLinks)
{
    const QString source = environment.temp.writeFile(QStringLiteral("from/model.glb"), "new bytes");
    const QString existing = environment.temp.writeFile(QStringLiteral("to/model.glb"), "old bytes");
    EXPECT_TRUE(copyFile(source, existing));
    EXPECT_EQ(fileContents(existing), QByteArray("old bytes"));

    const QString fresh = environment.temp.filePath(QStringLiteral("to/deeper/model.glb"));
    EXPECT_TRUE(copyFile(source, fresh));
    EXPECT_EQ(fileContents(fresh), QByteArray("new bytes"));
    EXPECT_EQ(QDir(QFileInfo(fresh).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"model.glb"});

    EXPECT_FALSE(copyFile(environment.temp.filePath(QStringLiteral("from/missing.glb")),
        environment.temp.filePath(QStringLiteral("to/missing.glb"))));
    EXPECT_EQ(copyFailuresLogged(), 0);

    const QString secret = environment.temp.writeFile(QStringLiteral("secret.txt"), "private");
    const QString link = environment.temp.filePath(QStringLiteral("from/link.glb"));
    ASSERT_TRUE(QFile::link(secret, link));
    EXPECT_FALSE(copyFile(link, environment.temp.filePath(QStringLiteral("to/link.glb"))));
    EXPECT_FALSE(QFileInfo::exists(environment.temp.filePath(QStringLiteral("to/link.glb"))));
    EXPECT_EQ(copyFailuresLogged(), 1);
}

TEST_F(LegacyConversationTests, AttachmentsAreCopiedWithThumbnailsAndOnlyByPlainName)
{
    environment.temp.writeFile(QStringLiteral("legacy/.vosk_attachments/a.jpg"), "a");
    environment.temp.writeFile(QStringLiteral("legacy/.vosk_attachments/a_thumb.jpg"), "a small");
    environment.temp.writeFile(QStringLiteral("legacy/.vosk_attachments/b.jpg"), "b");
    environment.temp.writeFile(QStringLiteral("legacy/notes.pdf"), "outside");
    const std::vector<ConversationEntry> entries{
        ConversationEntry::userPrompt("Look", legacyAt(1), {"a.jpg", "b.jpg", "gone.png", "../notes.pdf"}),
        ConversationEntry::agentResponse("Seen", legacyAt(2)),
    };
    const std::vector<ConversationEntry> copied = copyAttachments(entries, attachments(), chatAttachments());
    EXPECT_EQ(copied[0], ConversationEntry::userPrompt("Look", legacyAt(1), {"a.jpg", "b.jpg"}));
    EXPECT_EQ(copied[1], entries[1]);
    EXPECT_EQ(QDir(chatAttachments()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList{"a.jpg", "a_thumb.jpg", "b.jpg"}));
    EXPECT_FALSE(QFileInfo::exists(environment.temp.filePath(QStringLiteral("chat/notes.pdf"))));
    // b.jpg's missing thumbnail is no failure.
    EXPECT_EQ(copyFailuresLogged(), 0);
}

} // namespace
} // namespace vosk::testing
