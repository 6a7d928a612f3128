/*
 * Checks the buffer that keeps the first and last characters of an output and puts a marker with
 * the number left out between them. Bytes arrive in chunks, so a UTF-8 sequence or a combined
 * character can be split between two appends. text shows the state so far, while truncated hands
 * it out and starts again empty, apart from an unfinished sequence.
 */
#include "Core/Shell/ShellOutput.h"
#include "Core/Shell/ShellOutputSink.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

QByteArray repeated(char character, qsizetype count)
{
    return QByteArray(count, character);
}

TEST(ShellOutputTests, keepsHeadAndTailAroundTheMarker)
{
    struct Case {
        qsizetype characters;
        qint64 omitted;
    };
    for (const Case testCase : {Case{15000, 0}, Case{30000, 0}, Case{30001, 1}, Case{40000, 10000}}) {
        ShellOutput output(15000, 15000);
        QByteArray bytes;
        // The letters repeat every 26 places, so a head or tail cut one place off would not match.
        for (qsizetype index = 0; index < testCase.characters; ++index)
            bytes.append(static_cast<char>('a' + index % 26));
        output.append(bytes);
        const QString all = QString::fromLatin1(bytes);
        const QString expected = testCase.omitted == 0
            ? all
            : all.left(15000) + ShellOutput::marker(testCase.omitted) + all.right(15000);
        EXPECT_EQ(output.text(), expected) << testCase.characters;
    }
    EXPECT_EQ(ShellOutput::marker(1), QStringLiteral("\n\n[\u2026 1 characters left out \u2026]\n\n"));
}

TEST(ShellOutputTests, countsUserPerceivedCharactersAcrossChunks)
{
    // Six characters arrive for room of four and one: a, b, the accented e and x fill the head, z
    // is the tail, and y alone is left out.
    ShellOutput output(4, 1);
    // "e" and a combining acute accent arrive in separate chunks: one character.
    for (const QByteArray& chunk : {QByteArray("ab"), QByteArray("e"), QByteArray("\xCC\x81"), QByteArray("xyz")})
        output.append(chunk);
    EXPECT_EQ(output.text(), QStringLiteral("abe\u0301x") + ShellOutput::marker(1) + QStringLiteral("z"));
}

TEST(ShellOutputTests, decodesSplitSequencesOnceAndRepairsInvalidBytes)
{
    ShellOutput output(100, 100);
    const QByteArray euro("\xE2\x82\xAC");
    output.append(euro.left(1));
    output.append(euro.mid(1));
    output.append(QByteArray("\xFF!"));
    EXPECT_EQ(output.text(), QStringLiteral("\u20AC\uFFFD!"));

    // The first byte of a four-byte sequence waits: text shows U+FFFD,
    // truncated shows nothing, and the next chunk completes it.
    const QByteArray emoji("\xF0\x9F\x98\x80");
    output.append(emoji.left(1));
    EXPECT_EQ(output.text(), QStringLiteral("\u20AC\uFFFD!\uFFFD"));
    EXPECT_EQ(output.truncated(), QStringLiteral("\u20AC\uFFFD!"));
    output.append(emoji.mid(1));
    EXPECT_EQ(output.truncated(), QString::fromUtf8(emoji));
    EXPECT_EQ(output.truncated(), QString());
}

TEST(ShellOutputTests, completeLengthStopsBeforeAnUnfinishedSequence)
{
    struct Case {
        QByteArray bytes;
        qsizetype complete;
    };
    // A sequence is held back just when more bytes could complete it. Stray continuation bytes and
    // F8, which starts no valid sequence, count as complete, or they would wait for ever.
    const Case cases[] = {
        {QByteArray(), 0},
        {QByteArray("abc"), 3},
        {QByteArray("a\xE2\x82"), 1},
        {QByteArray("a\xE2\x82\xAC"), 4},
        {QByteArray("\xF0"), 0},
        {QByteArray("\x80\x80\x80\x80\x80"), 5},
        {QByteArray("a\xF8"), 2},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(ShellOutput::completeLength(testCase.bytes), testCase.complete) << testCase.bytes.toHex().toStdString();
}

TEST(ShellOutputTests, truncatedStartsTheLimitsAfresh)
{
    ShellOutputSink sink;
    sink.append(repeated('a', 20000));
    EXPECT_EQ(sink.truncated(), QString(20000, u'a'));
    sink.append(repeated('b', 15000));
    sink.append(repeated('c', 15001));
    // The count began anew after the first truncated: 15000 b fill the head, the last 15000 c the
    // tail, and the first c is left out. The 20000 a no longer take up room.
    EXPECT_EQ(sink.truncated(), QString(15000, u'b') + ShellOutput::marker(1) + QString(15000, u'c'));
    EXPECT_EQ(sink.truncated(), QString());
}

TEST(ShellOutputTests, carriageReturnAndLineFeedAreOneCharacterEvenWhenSplit)
{
    ShellOutput output(1, 1);
    output.append("x\r");
    output.append("\ny");
    // Three characters for room of two: x, the pair and y. Counted singly, the pair would make the
    // marker say 2.
    EXPECT_EQ(output.text(), QStringLiteral("x") + ShellOutput::marker(1) + QStringLiteral("y"));
}

} // namespace
} // namespace vosk
