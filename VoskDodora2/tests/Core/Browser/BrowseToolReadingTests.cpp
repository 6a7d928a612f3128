// The read action's text, its parts, and how large a part is for the model
// that reads it.

#include "Core/Browser/BrowseTool.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Support/HostedModelsTesting.h"

#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// Text of `count` characters with a line break at each of the given positions.
QString textWithBreaks(qsizetype count, std::initializer_list<qsizetype> breaks)
{
    // The positions count from zero and must lie below count. Each break replaces a letter, so the
    // length stays the same.
    QString text(count, u'a');
    for (const qsizetype position : breaks)
        text[position] = u'\n';
    return text;
}

// What stands before the first blank line. A paged answer has its heading there; a body that came
// back whole has none, so this would give its first paragraph.
QString heading(const QString& paged)
{
    return paged.section(QStringLiteral("\n\n"), 0, 0);
}

// Everything after the first blank line, later blank lines included, so a part that holds several
// paragraphs comes back unbroken.
QString partOf(const QString& paged)
{
    return paged.section(QStringLiteral("\n\n"), 1);
}

// The body is what the offsets count through. An empty page still gives "(none)", so the body is
// not empty, and without links their heading is left out too.
TEST(BrowseToolReadingTest, TheBodyNamesTheTextOrNoneAndListsLinksOnlyWhenThereAreAny)
{
    EXPECT_EQ(BrowseTool::readBody(QString(), {}), QStringLiteral("TEXT:\n(none)"));
    EXPECT_EQ(BrowseTool::readBody(QStringLiteral("Hello\n\nWorld"), {}), QStringLiteral("TEXT:\nHello\n\nWorld"));
    EXPECT_EQ(BrowseTool::readBody(QStringLiteral("Menu"),
                  {QStringLiteral("Home -> https://example.com/"), QStringLiteral("(no text) -> https://example.com/a")}),
        QStringLiteral("TEXT:\nMenu\n\nLINKS:\n- Home -> https://example.com/\n- (no text) -> https://example.com/a"));
}

// Ending a part at a line break keeps lines whole, but a break in the first half is passed over,
// since using it would make the part less than half as long as allowed.
TEST(BrowseToolReadingTest, APartEndsAtTheLastLineBreakOfItsSecondHalfElseAtTheFullPartSize)
{
    struct Case {
        const char* name;
        QString body;
        qint64 offset;
        qint64 partSize;
        // The heading, or the whole answer when there is no part.
        QString expected;
        qint64 partLength;
    };
    // With a part of 20,000 the second half covers places 10,000 to 19,999. Breaks at 12,000 and
    // 15,000 lie in it, the later one wins, and the part takes the break along, so it ends at
    // 15,001.
    const QString fiftyThousand = textWithBreaks(50'000, {5'000, 12'000, 15'000, 40'000});
    // 9,999 is one place before the second half and 20,000 one place after the part, so neither
    // break can be used and the cut falls at the full size.
    const QString noLateBreak = textWithBreaks(50'000, {5'000, 9'999, 20'000});
    const QString tooLong = QStringLiteral(
        ". This page is too long to come back at once for this model: call read again with offset ");
    // The bodies of 30 try the edges with a part of 20, whose second half is places 10 to 19:
    // breaks at 19 and 10 end the part at 20 and 11, and one at 9 is ignored. An offset equal to
    // the length is already past the end, as there is nothing left to read. A body that fits from
    // offset 0 comes back without a heading.
    const std::vector<Case> cases{
        {"fits whole", fiftyThousand, 0, 96'000, fiftyThousand, 50'000},
        {"fits exactly", fiftyThousand, 0, 50'000, fiftyThousand, 50'000},
        {"last break of the second half", fiftyThousand, 0, 20'000,
            "PART: characters 0 to 15001 of 50000" + tooLong + "15001 for the next part.", 15'001},
        {"no break in the second half", noLateBreak, 0, 20'000,
            "PART: characters 0 to 20000 of 50000" + tooLong + "20000 for the next part.", 20'000},
        {"break at the last place of the part", textWithBreaks(30, {19}), 0, 20,
            "PART: characters 0 to 20 of 30" + tooLong + "20 for the next part.", 20},
        {"break at the first place of the second half", textWithBreaks(30, {10}), 0, 20,
            "PART: characters 0 to 11 of 30" + tooLong + "11 for the next part.", 11},
        {"break just before the second half", textWithBreaks(30, {9}), 0, 20,
            "PART: characters 0 to 20 of 30" + tooLong + "20 for the next part.", 20},
        {"the rest fits", fiftyThousand, 15'001, 40'000, "PART: characters 15001 to 50000 of 50000, the last.",
            34'999},
        {"from the start of a long body", fiftyThousand, 0, 49'999,
            "PART: characters 0 to 40001 of 50000" + tooLong + "40001 for the next part.", 40'001},
        {"offset at the end", fiftyThousand, 50'000, 20'000,
            "offset 50000 is past the end: the page's text and links come to 50000 characters.", 0},
        {"offset past the end", fiftyThousand, 70'000, 20'000,
            "offset 70000 is past the end: the page's text and links come to 50000 characters.", 0},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        const QString paged = BrowseTool::pagedText(example.body, example.offset, example.partSize);
        // The expected text says which kind of answer it is: with a heading, heading and part are
        // compared apart; otherwise the whole answer is.
        if (example.expected.startsWith(QStringLiteral("PART: "))) {
            EXPECT_EQ(heading(paged), example.expected);
            // mid() counts UTF-16 units, which agrees with the tool's characters here because the
            // bodies are plain ASCII.
            EXPECT_EQ(partOf(paged), example.body.mid(example.offset, example.partLength));
        } else {
            EXPECT_EQ(paged, example.expected);
        }
    }
}

// Reading part after part, each from the offset the one before names, gives
// back the whole body, and the last part says it is the last.
TEST(BrowseToolReadingTest, ReadingOnFromEachNamedOffsetGivesBackTheWholeBody)
{
    QString body;
    for (int line = 0; line < 400; ++line)
        body += QStringLiteral("Line %1 of the page, with some words after it.\n").arg(line);
    QString joined;
    qint64 offset = 0;
    QString paged;
    // The body is about 19,000 characters, so some twenty parts of up to 1,000 are enough. The
    // limit of 100 only stops the loop if the named offset should not move on.
    for (int part = 0; part < 100; ++part) {
        paged = BrowseTool::pagedText(body, offset, 1'000);
        joined += partOf(paged);
        // Cuts out the number between the phrase and the next space. The last heading lacks the
        // phrase, so this is empty there and ends the loop.
        const QString named = heading(paged).section(QStringLiteral("call read again with offset "), 1).section(u' ', 0, 0);
        if (named.isEmpty())
            break;
        offset = named.toLongLong();
    }
    // Shows that the loop stopped at the last part and did not run into its limit.
    EXPECT_TRUE(heading(paged).endsWith(QStringLiteral(", the last."))) << heading(paged).toStdString();
    // A gap or an overlap between two parts would change the joined text.
    EXPECT_EQ(joined, body);
}

TEST(BrowseToolReadingTest, OffsetsAndCountsAreInCharactersAsAPersonSeesThem)
{
    // A thumbs-up with a skin tone (four UTF-16 units), a family of four
    // (eleven) and an e with a combining accent (two): one character each.
    const QString thumb = QString::fromUtf8("\U0001F44D\U0001F3FD");
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const QString accented = QString::fromUtf8("e\u0301");
    // Six characters in 20 UTF-16 units: 4, 11, 2 and three letters.
    const QString body = thumb + family + accented + QStringLiteral("xyz");
    // Offset 1 has to skip all four units of the thumb. Counting in units would cut the character
    // apart.
    EXPECT_EQ(BrowseTool::pagedText(body, 1, 100),
        QStringLiteral("PART: characters 1 to 6 of 6, the last.\n\n") + family + accented + QStringLiteral("xyz"));
    // The part of two characters holds 15 units, and the next offset is named in characters, so
    // the model can hand it back as it stands.
    EXPECT_EQ(BrowseTool::pagedText(body, 0, 2),
        QStringLiteral("PART: characters 0 to 2 of 6. This page is too long to come back at once for this model: "
                       "call read again with offset 2 for the next part.\n\n")
            + thumb + family);
    EXPECT_EQ(BrowseTool::pagedText(body, 6, 2),
        QStringLiteral("offset 6 is past the end: the page's text and links come to 6 characters."));
    EXPECT_EQ(BrowseTool::pagedText(body, 0, 6), body) << "six characters fit a part of six";
    // A carriage return and line feed are one character, and a line break.
    const QString windowsLines = QStringLiteral("ab\r\ncdefgh");
    // The characters are a, b, the line ending, c and so on. In a part of four the second half is
    // places 2 and 3, the line ending is at 2, and the part ends after it with both of its units.
    EXPECT_EQ(partOf(BrowseTool::pagedText(windowsLines, 0, 4)), QStringLiteral("ab\r\n"));
}

// Keeps the shared state that readLimit reads, which is the settings and the list of hosted
// models, from leaking between tests. The destructor's body runs before the members are destroyed,
// so the catalogue and settings are put back while the scoped defaults and the snapshot are still
// there.
class BrowseToolReadLimitTest : public ::testing::Test {
protected:
    BrowseToolReadLimitTest() { duzudevi::AIProviderSettings::resetForTesting(); }
    ~BrowseToolReadLimitTest() override
    {
        // Empty when the test listed no models; then there is nothing to put back.
        if (previous)
            HostedModels::shared().exchangeCatalogueForTesting(*previous);
        duzudevi::AIProviderSettings::resetForTesting();
    }

    // Free models with windows of 128,000 and 200,000 tokens and one
    // without a known window; the web inspector gets the wide one when asked.
    void listHostedModels(bool webInspectorHasItsOwn)
    {
        // Three quarters of 128,000 is 96,000, the same number as the fallback for a model without
        // a window; the wide model's 200,000 give 150,000.
        HostedModelListing narrow = vosk::testing::listing("narrow-x", "x", HostedModelListing::Tier::free, {}, true);
        narrow.contextWindow = 128'000;
        HostedModelListing wide = vosk::testing::listing("wide-y", "y", HostedModelListing::Tier::free);
        wide.contextWindow = 200'000;
        HostedModelListing unknown = vosk::testing::listing("plain-z", "z", HostedModelListing::Tier::free);
        HostedModelsCatalogue catalogue = vosk::testing::catalogueOf({narrow, wide, unknown});
        // Taken out first, so that the flag alone decides whether the web inspector has a model of
        // its own.
        catalogue.agentModels.remove(QStringLiteral("web_inspector"));
        if (webInspectorHasItsOwn)
            catalogue.agentModels.insert(QStringLiteral("web_inspector"), QStringLiteral("wide-y"));
        HostedModelsCatalogue replaced = HostedModels::shared().exchangeCatalogueForTesting(catalogue);
        // Only the first exchange gives back the catalogue from before the test. Later calls get
        // the one this fixture put in, which must not replace it.
        if (!previous)
            previous = std::move(replaced);
    }

    testsupport::ScopedUserDefaults defaults;
    vosk::testing::ScopedHostedModelsSnapshot snapshot;
    // The catalogue that was there before the first listHostedModels, kept for the destructor.
    std::optional<HostedModelsCatalogue> previous;
};

// The reader is the web inspector's own model if it has one, else the model picked for the chat.
TEST_F(BrowseToolReadLimitTest, APartIsThreeQuartersOfTheReadersWindowOr96000WithoutOne)
{
    using duzudevi::AIProvider;
    using duzudevi::ModelChoice;
    using duzudevi::OpenAIAuthMode;
    namespace settings = duzudevi::AIProviderSettings;
    const QString chat = QStringLiteral("chat-read");
    struct Case {
        const char* name;
        bool webInspectorHasItsOwn;
        std::optional<ModelChoice> chatPick;
        OpenAIAuthMode authMode;
        qint64 expected;
    };
    // The sign-in matters as well as the model: gpt-6-sol gives 787,500 with an API key, three
    // quarters of 1,050,000, but 654,000 through ChatGPT, three quarters of 872,000. In the first
    // case the chat's own pick would give 787,500, so 150,000 shows that the web inspector's model
    // was used.
    const std::vector<Case> cases{
        {"the web inspector's own model wins over the chat's", true, ModelChoice(AIProvider::openAI, "gpt-6-sol"),
            OpenAIAuthMode::apiKey, 150'000},
        {"the chat's hosted model", false, ModelChoice(AIProvider::freeModels, "narrow-x"), OpenAIAuthMode::chatGPT,
            96'000},
        {"a hosted model without a window", false, ModelChoice(AIProvider::freeModels, "plain-z"),
            OpenAIAuthMode::chatGPT, 96'000},
        {"OpenAI with an API key", false, ModelChoice(AIProvider::openAI, "gpt-6-sol"), OpenAIAuthMode::apiKey,
            787'500},
        {"OpenAI through the ChatGPT sign-in", false, ModelChoice(AIProvider::openAI, "gpt-6-sol"),
            OpenAIAuthMode::chatGPT, 654'000},
        {"an OpenAI model it does not know", false, ModelChoice(AIProvider::openAI, "gpt-unknown"),
            OpenAIAuthMode::apiKey, 96'000},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        listHostedModels(example.webInspectorHasItsOwn);
        settings::setSelectedOpenAIAuthMode(example.authMode);
        // Each case has to name a pick, since the optional is read without a check. The models and
        // the sign-in are set before readLimit, which depends on all three.
        ChatModelPicks::shared().setPick(chat, *example.chatPick);
        EXPECT_EQ(BrowseTool::readLimit(chat), example.expected);
        // The picks are shared by the whole process, so this one is removed before the next case.
        ChatModelPicks::shared().removePick(chat);
    }
}

TEST_F(BrowseToolReadLimitTest, WithoutAChatThePartFollowsTheGlobalChoice)
{
    namespace settings = duzudevi::AIProviderSettings;
    // The web inspector gets no model of its own here, as that would win over the global choice.
    listHostedModels(false);
    settings::setSelectedProvider(duzudevi::AIProvider::freeModels);
    settings::setSelectedFreeModel(QStringLiteral("wide-y"));
    EXPECT_EQ(BrowseTool::readLimit(std::nullopt), 150'000);
    // The second answer must follow the new choice, so a limit remembered from the first call
    // would fail here.
    settings::setSelectedFreeModel(QStringLiteral("plain-z"));
    EXPECT_EQ(BrowseTool::readLimit(std::nullopt), 96'000);
}

} // namespace
