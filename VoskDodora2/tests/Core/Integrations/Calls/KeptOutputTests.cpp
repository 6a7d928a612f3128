/*
 * Checks how a result too long for the context is stored and found again. keepOutput draws an ID
 * and writes the text as UTF-8 to <chats>/<chat>/integration-output/<id>.txt; readKeptOutput turns
 * chat and ID back into that path and gives nullopt when it can't. Writing reports trouble by
 * throwing, reading does not. IDs become file names, so the rules for them also decide which files
 * can be read. keptOutputMessage words what the agent is told instead of the result.
 */
#include "Core/Integrations/Calls/KeptOutput.h"

#include "Core/Integrations/Calls/KeptOutputError.h"

#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vosk::IntegrationTools;

namespace {

// Hands out the same id first, then fresh ones.
int repeatedDraws = 0;
// Passed to keepOutput as a plain function, which can't capture anything, so its count lives
// outside it. A test has to set the count to 0 first.
QString repeatedThenFresh()
{
    return repeatedDraws++ == 0 ? QStringLiteral("out-0000abcd") : newOutputID();
}

} // namespace

// Each test gets its own temporary folder in the place of the chats folder. The fixed locale makes
// the counts in messages group as "120,000" everywhere.
class KeptOutputTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QString chats() const { return folder.path(); }

    testsupport::TemporaryFolder folder;
};

TEST_F(KeptOutputTest, KeptTextReadsBackFromTheChatsFolder)
{
    const QString text = QString::fromUtf8("first\nzweite \u00DCberschrift \U0001F600\n");
    const QString id = keepOutput(text, QStringLiteral("chat-1"), chats());

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^out-[0-9a-f]{8}$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(folder.readFile("chat-1/integration-output/" + id + ".txt"), text.toUtf8());
    EXPECT_EQ(readKeptOutput(id, QStringLiteral("chat-1"), chats()), text);
    EXPECT_EQ(readKeptOutput(id, QStringLiteral("chat-2"), chats()), std::nullopt) << "another chat's output";
    EXPECT_EQ(outputDirectory(QStringLiteral("chat-1"), chats()), chats() + "/chat-1/integration-output");
    // In Qt's permission flags 0x0070 is the group and 0x0007 is everyone else, so the mask must
    // come out as 0.
    EXPECT_EQ(QFile::permissions(folder.filePath("chat-1/integration-output/" + id + ".txt")).toInt() & 0x0077, 0)
        << "readable by its owner only";
}

TEST_F(KeptOutputTest, AnIDWhoseFileExistsIsDrawnAgain)
{
    folder.writeFile("chat-1/integration-output/out-0000abcd.txt", "earlier result");
    repeatedDraws = 0;

    const QString id = keepOutput(QStringLiteral("new result"), QStringLiteral("chat-1"), chats(), &repeatedThenFresh);

    EXPECT_NE(id, QStringLiteral("out-0000abcd"));
    // Two draws: the first hits the existing file, the second is free. The earlier result must
    // stay as it was.
    EXPECT_EQ(repeatedDraws, 2);
    EXPECT_EQ(folder.readFile("chat-1/integration-output/out-0000abcd.txt"), "earlier result");
    EXPECT_EQ(readKeptOutput(id, QStringLiteral("chat-1"), chats()), QStringLiteral("new result"));
}

TEST_F(KeptOutputTest, AFolderThatCannotBeMadeFailsWithTheReason)
{
    // A plain file sits where the folder should go, so the folder can't be made.
    folder.writeFile("chat-1/integration-output", "a file in the way");
    EXPECT_THROW(keepOutput(QStringLiteral("x"), QStringLiteral("chat-1"), chats()), vosk::KeptOutputError);
    EXPECT_THROW(keepOutput(QStringLiteral("x"), QStringLiteral("../chat-1"), chats()), vosk::KeptOutputError)
        << "a chat id that is no plain folder name";
}

TEST_F(KeptOutputTest, OnlyLettersMarksNumbersAndHyphensMakeAnID)
{
    // True means invalid. Letters, marks and digits of other scripts pass, such as the
    // Arabic-Indic three, while dots, slashes, spaces and underscores don't. A lone surrogate is
    // no letter, mark or number.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("out-1a2b3c4d"), false},
        {QString::fromUtf8("out-\u00E9t\u00E9-\u0663"), false},
        {QString::fromUtf8("out-e\u0301"), false},
        {QString(), true},
        {QStringLiteral("../x"), true},
        {QStringLiteral("out-1.txt"), true},
        {QStringLiteral("a/b"), true},
        {QStringLiteral("out 1"), true},
        {QStringLiteral("out_1"), true},
        {QString(QChar(0xD800)), true},
    };
    for (const auto& [id, invalid] : cases) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(isInvalidOutputID(id), invalid);
    }
}

TEST_F(KeptOutputTest, InvalidIDsAndUnreadableBytesNeverFailHard)
{
    // Both files lie exactly where the two bad IDs would lead: "../x" to chat-1/x.txt and
    // "out-1.txt" to out-1.txt.txt. A nullopt thus shows that the ID was refused, not that a file
    // was missing.
    folder.writeFile("chat-1/x.txt", "outside the output folder");
    folder.writeFile("chat-1/integration-output/out-1.txt.txt", "dotted");
    EXPECT_EQ(readKeptOutput(QStringLiteral("../x"), QStringLiteral("chat-1"), chats()), std::nullopt);
    EXPECT_EQ(readKeptOutput(QStringLiteral("out-1.txt"), QStringLiteral("chat-1"), chats()), std::nullopt);
    EXPECT_EQ(readKeptOutput(QStringLiteral("out-missing"), QStringLiteral("chat-1"), chats()), std::nullopt);

    // Neither byte is valid UTF-8; each turns into one replacement character and the rest of the
    // text is kept.
    folder.writeFile("chat-1/integration-output/out-bytes.txt", QByteArray("ok \xff\xfe end"));
    EXPECT_EQ(readKeptOutput(QStringLiteral("out-bytes"), QStringLiteral("chat-1"), chats()),
              QString::fromUtf8("ok \uFFFD\uFFFD end"));
}

TEST_F(KeptOutputTest, TheMessageCountsCharactersAndPiecesBetweenNewlines)
{
    const QString subject = QStringLiteral("Notes's Search Notes");
    // 40,000 + 1 + 40,000 + 1 + 39,998 makes 120,000, so the newlines are counted as characters.
    const QString threeLines = QString(40'000, u'a') + u'\n' + QString(40'000, u'b') + u'\n' + QString(39'998, u'c');
    EXPECT_EQ(keptOutputMessage(QStringLiteral("out-12ab34cd"), threeLines, subject),
              "Notes's Search Notes returned 120,000 characters in 3 lines, too many for the context, so the result is "
              "kept as output out-12ab34cd. Read it with read_integration_output: id out-12ab34cd, and offset (the line "
              "to start from) to read on, or pattern to find the lines that match.");
    // Lines here are newlines plus one: two newlines give 3, where readLines would number 2 lines.
    EXPECT_TRUE(keptOutputMessage(QStringLiteral("out-1"), QStringLiteral("one\ntwo\n"), subject)
                    .startsWith("Notes's Search Notes returned 8 characters in 3 lines,"))
        << "a final newline counts one more line";
    // The emoji takes two UTF-16 units but counts as one character.
    EXPECT_TRUE(keptOutputMessage(QStringLiteral("out-1"), QString::fromUtf8("\U0001F600"), subject)
                    .startsWith("Notes's Search Notes returned 1 characters in 1 line,"));
}
