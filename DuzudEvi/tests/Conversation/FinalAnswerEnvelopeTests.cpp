/*
 * Checks how the final answer is taken out of model output that may wrap it in tags, both for
 * finished text and for text still arriving. Tables of input and expected text run through
 * finalAnswer, while smaller tests look at the steps beneath it: naming a tag, parsing it and
 * finding its boundaries. Code spans and whole Unicode characters limit where a tag can count. The
 * streaming reader keeps state between calls, so it is compared with a fresh reading of the same
 * text at many cut points.
 */
#include "Conversation/FinalAnswerEnvelope.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

struct TextCase {
    QString input;
    QString expected;
};

// Takes a plain function pointer, so any function from one string to another fits, such as
// finalAnswer or droppingPartialTag. The input is printed on a mismatch because the rows share one
// line of code.
void expectEach(const std::vector<TextCase>& cases, QString (*function)(const QString&))
{
    for (const TextCase& textCase : cases)
        EXPECT_EQ((*function)(textCase.input), textCase.expected) << textCase.input.toStdString();
}

} // namespace

TEST(FinalAnswerEnvelope, FinalAnswerTakesTheEnclosedTextOrStripsTags)
{
    // The tag's kind decides what it may do. A quiverbox tag at the start of a line opens the
    // answer and drops the text before it. An answer or response tag counts only if the pair
    // encloses the whole text, so "Here:" in front or "and more" behind leaves everything as it
    // was. A final_answer tag may follow earlier lines. Names match in any case, and the enclosed
    // line feeds are kept.
    expectEach(
        {
            {"<quiverbox_final>Hello</quiverbox_final>", "Hello"},
            {"<quiverbox_final>\nHello\n</quiverbox_final>", "\nHello\n"},
            {"Let me think.\n<quiverbox_final>Answer</quiverbox_final>", "Answer"},
            // In the middle of a line the tag opens nothing and is removed.
            {"Use <quiverbox_final> tags", "Use tags"},
            {"  plain text, untouched \n", "  plain text, untouched \n"},
            {"<Answer>x</ANSWER>", "x"},
            {"Here: <answer>x</answer>", "Here: <answer>x</answer>"},
            {"<response>x</response> and more", "<response>x</response> and more"},
            {"<final_answer>x</final_answer>", "x"},
            {"<finalanswer>x</finalanswer>", "x"},
            {"Thinking\n<final_answer>x</final_answer>", "x"},
            {"<quiverbox_final></quiverbox_final>", ""},
            // An empty answer falls back to the stripped text.
            {"Intro\n<quiverbox_final>  </quiverbox_final>", "Intro"},
            // A tool-call fragment written as text closes the answer.
            {"<quiverbox_final>Hi<arg_key>quiverbox_final>", "Hi"},
            {"<quiverbox_final>Hi</arg_value><arg_key>quiverbox_x> tail", "Hi"},
            // A cut-short opening tag: only "<quiverbox_" counts, the rest stays.
            {"<quiverbox_final attr>hi", "final attr>hi"},
            {"<quiverbox_final/>Done", "Done"},
            {"<quiverbox_final>Done< /quiverbox_final >", "Done"},
            // Any accepted closing tag ends the answer, whatever its name.
            {"<quiverbox_final>a</quiverbox_other>b", "a"},
        },
        &FinalAnswerEnvelope::finalAnswer);
}

TEST(FinalAnswerEnvelope, CodeIsLeftAlone)
{
    // Tags inside fenced or inline code are sample text and must survive. An unclosed backtick
    // protects only its own line, so in the third row the tag on the next line opens the answer
    // and "a `b" is dropped.
    expectEach(
        {
            {"```\n<quiverbox_final>x</quiverbox_final>\n```", "```\n<quiverbox_final>x</quiverbox_final>\n```"},
            {"Use `<quiverbox_final>` here", "Use `<quiverbox_final>` here"},
            // Inline code ends at a line feed.
            {"a `b\n<quiverbox_final>c", "c"},
            // After the fence closes, tags count again.
            {"```\ncode\n```\n<quiverbox_final>x", "x"},
            // An opening fence's line is its info string, tags and all.
            {"```<quiverbox_final>\nx\n```", "```<quiverbox_final>\nx\n```"},
        },
        &FinalAnswerEnvelope::finalAnswer);
}

TEST(FinalAnswerEnvelope, ATagRightAfterAClosingFenceIsRead)
{
    // Backticks followed by a tag must still close the fence. Otherwise the closing tag would
    // count as code and be shown to the reader. The blank in the third row stays because enclosed
    // text is taken as it is.
    expectEach(
        {
            {"<quiverbox_final>Run:\n```sh\nmake\n```</quiverbox_final>", "Run:\n```sh\nmake\n```"},
            {"<quiverbox_final>Run:\n````\nmake\n````</quiverbox_final>\n", "Run:\n````\nmake\n````"},
            {"Plan\n<quiverbox_final>Run:\n```\nmake\n``` </quiverbox_final>", "Run:\n```\nmake\n``` "},
            // What follows the closing backticks is text again, inline code included.
            {"<quiverbox_final>a\n```\nb\n``` `</quiverbox_final>`", "a\n```\nb\n``` `</quiverbox_final>`"},
        },
        &FinalAnswerEnvelope::finalAnswer);
    // While streaming, a half-written closing tag after the fence is hidden as well.
    EXPECT_EQ(FinalAnswerEnvelope::streamingAnswer("<quiverbox_final>Run:\n```\nmake\n```</quiverbox_fi"),
              QStringLiteral("Run:\n```\nmake\n```"));
}

TEST(FinalAnswerEnvelope, CarriageReturnLineFeedNeverStartsALine)
{
    // Unicode treats a carriage return and line feed as one character, which is not the plain line
    // feed that starts a line here. The tag in the first row is therefore removed as if in
    // mid-line, and "Thinking" stays. In the third row only blanks come before the tag, so it
    // still opens the answer.
    expectEach(
        {
            {"Thinking\r\n<quiverbox_final>A</quiverbox_final>", "Thinking\r\nA"},
            {"Thinking\n<quiverbox_final>A</quiverbox_final>", "A"},
            {" \r\n<quiverbox_final>A</quiverbox_final>", "A"},
        },
        &FinalAnswerEnvelope::finalAnswer);
}

TEST(FinalAnswerEnvelope, ReadsWholeCharacters)
{
    // A "<" carrying a combining mark is another character, not the start of a tag.
    const QString combined = QStringLiteral("<\u0301quiverbox_final>x");
    EXPECT_EQ(FinalAnswerEnvelope::finalAnswer(combined), combined);
    // A combining mark after ">" makes that character no end of a tag.
    const QString markedEnd = QStringLiteral("<quiverbox_final>\u0301x");
    EXPECT_TRUE(FinalAnswerEnvelope::boundaries(markedEnd).empty());
    // Boundaries are UTF-16 offsets; text before the tag may hold surrogate pairs.
    const QString emoji = QStringLiteral("\U0001F600\n<quiverbox_final>y");
    const auto found = FinalAnswerEnvelope::boundaries(emoji);
    ASSERT_EQ(found.size(), 1u);
    // The emoji takes two UTF-16 units and the line feed one, so the tag starts at 3. It is 17
    // units long and ends at 20, just past its last character.
    EXPECT_EQ(found[0], (FinalAnswerEnvelope::Boundary{3, 20, false, true}));
    EXPECT_EQ(FinalAnswerEnvelope::finalAnswer(emoji), QStringLiteral("y"));
}

TEST(FinalAnswerEnvelope, ClassifiesTagNames)
{
    using FinalAnswerEnvelope::BoundaryKind;
    using FinalAnswerEnvelope::BoundaryKindCase;
    const BoundaryKind own{BoundaryKindCase::own, {}};
    EXPECT_EQ(FinalAnswerEnvelope::kindOfTagName("quiverbox_final"), own);
    EXPECT_EQ(FinalAnswerEnvelope::kindOfTagName("quiverline"), own);
    // Names are split at underscores and hyphens, and empty parts are dropped, so my--final still
    // counts as a final wrapper. The result carries the name, which an own tag leaves empty.
    for (const char* name : {"final_answer", "finalanswer", "final-result", "finaloutput", "my--final"})
        EXPECT_EQ(FinalAnswerEnvelope::kindOfTagName(name), (BoundaryKind{BoundaryKindCase::finalWrapper, name})) << name;
    for (const char* name : {"tool_result", "answer", "reply", "model-output"})
        EXPECT_EQ(FinalAnswerEnvelope::kindOfTagName(name), (BoundaryKind{BoundaryKindCase::wrapper, name})) << name;
    // Parts must match whole words: "finally" and "answers" are not tags, although they begin like
    // ones that are.
    for (const char* name : {"", "div", "finally", "answers"})
        EXPECT_EQ(FinalAnswerEnvelope::kindOfTagName(name), std::nullopt) << name;
    EXPECT_EQ(FinalAnswerEnvelope::nameParts("_a--b_"), (QStringList{"a", "b"}));
}

TEST(FinalAnswerEnvelope, ParsesTags)
{
    using FinalAnswerEnvelope::BoundaryKindCase;
    const auto selfClosing = FinalAnswerEnvelope::parseTag("<quiverbox_final/>", 0);
    ASSERT_TRUE(selfClosing);
    EXPECT_FALSE(selfClosing->isClosing);
    EXPECT_EQ(selfClosing->end, 18);

    // The returned end is an offset into the whole text and not relative to the start at 2. Blanks
    // around the slash and before the last bracket are allowed.
    const auto spaced = FinalAnswerEnvelope::parseTag("x < /quiverbox_final >", 2);
    ASSERT_TRUE(spaced);
    EXPECT_TRUE(spaced->isClosing);
    EXPECT_EQ(spaced->end, 22);

    // Only the opening bracket and "quiverbox_" are consumed, 1 + 10 = 11 units, so "final attr>"
    // stays in the text.
    const auto cutShort = FinalAnswerEnvelope::parseTag("<quiverbox_final attr>", 0);
    ASSERT_TRUE(cutShort);
    EXPECT_EQ(cutShort->end, 11);

    // This fragment has no slash but still counts as a closing tag. Its last bracket is required,
    // as a check below shows.
    const auto fragment = FinalAnswerEnvelope::parseTag("<arg_key>quiverbox_final>", 0);
    ASSERT_TRUE(fragment);
    EXPECT_TRUE(fragment->isClosing);
    EXPECT_EQ(fragment->kind.kind, BoundaryKindCase::own);

    // At most three skippable characters after the name.
    EXPECT_TRUE(FinalAnswerEnvelope::parseTag("<answer \"/>", 0));
    // A blank, two quotes and a slash make four skippable characters, one too many. The accepted
    // tag above has three.
    EXPECT_FALSE(FinalAnswerEnvelope::parseTag("<answer \"'/>", 0));
    EXPECT_FALSE(FinalAnswerEnvelope::parseTag("<answer    >", 0));
    EXPECT_FALSE(FinalAnswerEnvelope::parseTag("<arg_key>quiverbox_final", 0));
    EXPECT_FALSE(FinalAnswerEnvelope::parseTag("<div>", 0));
    // The cut-short form is accepted for opening tags only.
    EXPECT_FALSE(FinalAnswerEnvelope::parseTag("</quiverbox_final attr>", 0));
}

TEST(FinalAnswerEnvelope, StreamingHidesATagThatHasOnlyBegun)
{
    // The display text shows what came before the unfinished tag, while the streaming answer stays
    // empty until an answer has been opened.
    EXPECT_EQ(FinalAnswerEnvelope::displayText("Done.\n<quiverbox_fin"), QStringLiteral("Done.\n"));
    EXPECT_EQ(FinalAnswerEnvelope::streamingAnswer("Done.\n<quiverbox_fin"), std::nullopt);
    EXPECT_EQ(FinalAnswerEnvelope::streamingAnswer("<quiverbox_final>Hel"), QStringLiteral("Hel"));
    EXPECT_EQ(FinalAnswerEnvelope::streamingAnswer("<quiverbox_final>Hello</quiv"), QStringLiteral("Hello"));
    // An opened answer shows even while it is still empty.
    EXPECT_EQ(FinalAnswerEnvelope::displayText("<quiverbox_final>"), QString());

    // Only an unfinished tag at the end is dropped, and the blank before it stays. A complete tag
    // is left for the other steps, and "<a" is kept because it does not begin like a final or
    // quiverbox tag.
    expectEach(
        {
            {"x <Fin", "x "},
            {"x </final_an", "x "},
            {"x <quiverbox_final", "x "},
            {"x <a", "x <a"},
            {"x <quiverbox_final>", "x <quiverbox_final>"},
            {"no tag", "no tag"},
        },
        &FinalAnswerEnvelope::droppingPartialTag);
    // This looser test accepts "finally", which kindOfTagName refuses, because a name still being
    // written can only be judged by how it begins. It needs at least one letter and allows no
    // blank inside the name.
    EXPECT_TRUE(FinalAnswerEnvelope::looksLikeFinalTagStart("</FINALLY"));
    EXPECT_FALSE(FinalAnswerEnvelope::looksLikeFinalTagStart("</"));
    EXPECT_FALSE(FinalAnswerEnvelope::looksLikeFinalTagStart("<fin al"));
}

TEST(FinalAnswerEnvelope, StrippedRemovesTagsAndBlanksLeftBeforeThem)
{
    EXPECT_EQ(FinalAnswerEnvelope::stripped("  no tags  "), QStringLiteral("  no tags  "));
    // Blanks before a removed tag go when a line end follows, so none are left at the end of the
    // line. In the next check text follows directly, and the blank stays to keep the words apart.
    EXPECT_EQ(FinalAnswerEnvelope::stripped("Summary \t<quiverbox_final>\nmore"), QStringLiteral("Summary\nmore"));
    EXPECT_EQ(FinalAnswerEnvelope::stripped("a <quiverbox_final>b"), QStringLiteral("a b"));
    // Case and blanks at the end do not matter, but any other character after the tag, such as a
    // full stop, means the text does not end with it.
    EXPECT_TRUE(FinalAnswerEnvelope::endsWithClosingTag("x </Answer>  \n", "answer"));
    EXPECT_FALSE(FinalAnswerEnvelope::endsWithClosingTag("x </answer>.", "answer"));
}

namespace {

// Outputs that hold every marker the reading looks for, cut anywhere.
const std::vector<QString>& streamedOutputs()
{
    // Built once on the first call, so the returned reference stays valid for the rest of the run.
    // A new marker in the reading rules needs a text here, or the split test will not cover it.
    static const std::vector<QString> outputs{
        "Let me look.\n<quiverbox_final>The **answer**\nis here.</quiverbox_final>\nafter",
        "<quiverbox_final>Hi<arg_key>quiverbox_final> and more",
        "<quiverbox_final>Hi</arg_value><arg_key>quiverbox_x> tail\nline",
        "<quiverbox_final attr>hi\nthere",
        "x\n  <quiverbox_final/>Done< /quiverbox_final >",
        "```\n<quiverbox_final>in a fence</quiverbox_final>\n```\n<quiverbox_final>out `<quiverbox_final>` x\nb",
        "a `b\n<quiverbox_final>c`d\ne",
        "Thinking\n<final_answer>x\ny</final_answer>",
        "  <FINAL_ANSWER>\nx</final_answer>  \n",
        "<answer>first\nsecond</answer>",
        "Here: <answer>x</answer>",
        "<response>x</response> and more",
        "Thinking\r\n<quiverbox_final>A\r\nB</quiverbox_final>",
        "<\u0301quiverbox_final>x\n<quiverbox_final>\u0301y\n<quiverbox_final>z",
        "\U0001F600\n<quiverbox_final>\U0001F1EB\U0001F1F7 flags \U0001F469\u200D\U0001F4BB\n</quiverbox_final>",
        "<quiverbox_final>\u0130stanbul\n<Fin",
        "<Answer>\u0130" + QString(30, u'x') + "\n" + QString(30, u'y') + "\u0130</ANSWER>",
        "\n\n<quiverbox_final>a < b and c <final\n</final",
        "<quiverbox_final>Run:\n```sh\nmake\n```</quiverbox_final>",
    };
    return outputs;
}

} // namespace

TEST(FinalAnswerEnvelope, StreamingReaderGivesWhatAWholeReadingGivesAtEverySplit)
{
    for (const QString& output : streamedOutputs()) {
        for (const qsizetype step : {1, 2, 7, 40}) {
            // Each step size gets a new reader, because a reader remembers the text it was given
            // before.
            FinalAnswerEnvelope::StreamingAnswerReader reader;
            // The reader is given the whole text so far and not just the new piece. The loop has
            // no end condition because the last size may pass the end: with 10 units and a step of
            // 7, the sizes are 7 and 14, and left(14) gives the full text. A step of 1 also cuts
            // between the halves of surrogate pairs.
            for (qsizetype size = step;; size += step) {
                const QString text = output.left(size);
                ASSERT_EQ(reader.read(text), FinalAnswerEnvelope::streamingAnswer(text))
                    << "step " << step << " at " << size << ": " << text.toStdString();
                if (size >= output.size())
                    break;
            }
        }
    }
}

TEST(FinalAnswerEnvelope, StreamingReaderStartsAgainOnATextThatDoesNotGoOn)
{
    // One reader is used throughout, so the order of calls matters. The second text does not
    // continue the first, and nothing of the earlier answer may remain, not even that one had been
    // opened.
    FinalAnswerEnvelope::StreamingAnswerReader reader;
    EXPECT_EQ(reader.read("<quiverbox_final>one\ntwo"), QStringLiteral("one\ntwo"));
    EXPECT_EQ(reader.read("Other round\nno tag yet"), std::nullopt);
    EXPECT_EQ(reader.read("Other round\nno tag yet\n<quiverbox_final>three"), QStringLiteral("three"));
    // The same text again, and a shorter one.
    EXPECT_EQ(reader.read("Other round\nno tag yet\n<quiverbox_final>three"), QStringLiteral("three"));
    // A shorter text cannot continue the last one, so it is read from the beginning.
    EXPECT_EQ(reader.read("<quiverbox_final>o"), QStringLiteral("o"));
}

TEST(FinalAnswerEnvelope, WrappersAreJudgedByTheWholeTextsEnds)
{
    const QString longAnswer = "\u0130" + QString(40, u'x');
    // Whether a wrapper counts depends on both ends of the text, however long the middle is.
    // Offsets found in a lowered copy would be off by one for each dotted capital I, which would
    // cut the answer in the wrong place. In the last row the full stop after the closing tag makes
    // both tags ordinary text.
    expectEach(
        {
            // Lowering the dotted capital I gives two code units; the ends still line up.
            {"<Answer>" + longAnswer + "</ANSWER>", longAnswer},
            {"  <answer>\n" + longAnswer + "\n</answer>\t\n", "\n" + longAnswer + "\n"},
            // A combining mark on the last ">" leaves the text without a closing tag.
            {"<answer>" + longAnswer + "</answer>\u0301", "<answer>" + longAnswer + "</answer>\u0301"},
            {"Thinking " + longAnswer + "\n<final_answer>x</final_answer>", "x"},
            // Not closed at the end: neither tag counts.
            {"Thinking " + longAnswer + "\n<final_answer>x</final_answer>.",
             "Thinking " + longAnswer + "\n<final_answer>x</final_answer>."},
        },
        &FinalAnswerEnvelope::finalAnswer);
}
