// The web inspector's definition: its brief, title and status texts, its
// picture keeping through the browser, and the texts that go back to the
// calling chat.

#include "Core/SubAgents/AgentDefinition.h"
#include "Core/SubAgentRuns/AgentRunCoordinator.h"

#include "Support/FakeBrowser.h"

#include "RunTask.h"

#include <QImageReader>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

using duzudevi::Json;
using OpenPage = AgentDefinition::OpenPage;

// Hands out a reference, not a copy, so it relies on webInspector() returning an object that
// outlives the call.
const AgentDefinition& inspector()
{
    return AgentDefinition::webInspector();
}

// Every accepted brief in the table below ends with this text, whichever way the agent starts. It
// has no leading space, so the piece before it must end with one.
const QString closing = QStringLiteral(
    "Keep every screenshot the report needs with keep_screenshot: the agent sees the pages only through your report "
    "and the pictures you keep. Finish with the report as your final answer.");

// Sits between the task and the opening instructions, and only when the user's words are passed
// in. It brings its own blank line in front and none behind, so the part that follows has to start
// with one.
const QString userPart = QStringLiteral(
    "\n\nTHE USER'S LATEST MESSAGE IN THE CHAT (their own words, for context; the task above is what to do):\nMake it "
    "look like theirs");

// Folds both outcomes of brief() into one string, so refusals and accepted briefs can share a
// table. The prefix keeps a refusal from being mistaken for a brief with the same words. Left at
// their defaults, the last two arguments mean no page is open and no user message is known.
QString briefOf(
    const Json& input, std::optional<OpenPage> page = std::nullopt, std::optional<QString> user = std::nullopt)
{
    const AgentDefinition::BriefResult brief = inspector().brief(input, {std::move(page), std::move(user)});
    if (const auto* refusal = std::get_if<ToolFailure>(&brief))
        return QStringLiteral("REFUSED: ") + refusal->message();
    return std::get<QString>(brief);
}

// The starting point is chosen in order: an address in the input, then the page the user has open,
// then a web search. The viewport is the one asked for, else the open page's, else desktop. A
// given address does not inherit the open page's viewport: with phonePage open and url
// example.com/menu the brief still says desktop.
TEST(WebInspectorTest, TheBriefSaysWhereToStartInWhichViewportAndCarriesTheUsersWords)
{
    const OpenPage phonePage{
        QUrl(QStringLiteral("https://shop.example/menu")), QStringLiteral("Menu"), QStringLiteral("phone")};
    // An empty title must drop the whole bracketed part after the address, not leave empty quotes
    // behind.
    const OpenPage untitled{QUrl(QStringLiteral("https://shop.example/")), QString(), QStringLiteral("desktop")};
    // Expected only when no viewport was asked for or the one asked for is the page's own. With
    // another viewport the page has to be opened again, so this text gives way to a reopen
    // instruction.
    const QString asLeft = QStringLiteral(
        "It is open in your browser already, as the user left it (where they scrolled, what they opened or are signed "
        "in to may matter to the task). Start with browse action look, and open it again only if the task needs a "
        "fresh load.");
    // The leading space joins this to the sentence before it and the trailing one to the closing.
    // The case with an address spells its wording out, because there it continues a sentence after
    // a comma.
    const QString workThrough = QStringLiteral(" Then work through the task: scroll, click and read as needed. ");
    struct Case {
        const char* name;
        Json input;
        std::optional<OpenPage> page;
        std::optional<QString> user;
        QString expected;
    };
    // A missing task, one of only white space and one that is a number all get the same refusal;
    // the 7 is not turned into text. Accepted tasks are trimmed, so " Read the menu " appears
    // without its spaces, and example.com/menu gains the https scheme before it is shown.
    const std::vector<Case> cases{
        {"no task", {{"url", "example.com"}}, std::nullopt, std::nullopt,
            "REFUSED: task is required: what to find out and report."},
        {"blank task", {{"task", " \n "}}, std::nullopt, std::nullopt,
            "REFUSED: task is required: what to find out and report."},
        {"task not a string", {{"task", 7}}, std::nullopt, std::nullopt,
            "REFUSED: task is required: what to find out and report."},
        {"refused address", {{"task", "Look"}, {"url", "ftp://example.com"}}, std::nullopt, std::nullopt,
            "REFUSED: Only https pages can be opened, not ftp ones."},
        {"address and the user's words", {{"task", " Read the menu "}, {"url", "example.com/menu"}}, phonePage,
            "Make it look like theirs",
            "Inspect https://example.com/menu in the desktop viewport.\n\nTASK:\nRead the menu" + userPart
                + "\n\nOpen the page with browse (action open, url https://example.com/menu, viewport desktop), then "
                  "work "
                  "through the task: scroll, click and read as needed. "
                + closing},
        {"nothing open", {{"task", "Find the opening hours"}, {"viewport", "phone"}}, std::nullopt, std::nullopt,
            "Find out on the web what the task asks, in the phone viewport.\n\nTASK:\nFind the opening hours\n\nNo "
            "page is "
            "open in your browser. Open what the task needs (browse action open, viewport phone); when it names no "
            "site, "
            "search Google for it."
                + workThrough + closing},
        {"open page in its own viewport", {{"task", "Read it"}}, phonePage, std::nullopt,
            "Inspect https://shop.example/menu (\"Menu\"), the page the user has open, in the phone "
            "viewport.\n\nTASK:\n"
            "Read it\n\n"
                + asLeft + workThrough + closing},
        {"open page, same viewport asked", {{"task", "Read it"}, {"viewport", "phone"}}, phonePage, std::nullopt,
            "Inspect https://shop.example/menu (\"Menu\"), the page the user has open, in the phone "
            "viewport.\n\nTASK:\n"
            "Read it\n\n"
                + asLeft + workThrough + closing},
        {"open page, other viewport asked", {{"task", "Read it"}, {"viewport", "desktop"}}, phonePage, std::nullopt,
            "Inspect https://shop.example/menu (\"Menu\"), the page the user has open, in the desktop "
            "viewport.\n\nTASK:\n"
            "Read it\n\nIt is open in your browser in the phone viewport; open it again in the desktop one first "
            "(browse "
            "action open, url https://shop.example/menu, viewport desktop)."
                + workThrough + closing},
        {"open page without a title", {{"task", "Read it"}}, untitled, std::nullopt,
            "Inspect https://shop.example/, the page the user has open, in the desktop viewport.\n\nTASK:\nRead it\n\n"
                + asLeft + workThrough + closing},
    };
    // A failed expectation does not end the loop, so one run reports all the failing rows, each by
    // its name.
    for (const Case& example : cases)
        EXPECT_EQ(briefOf(example.input, example.page, example.user), example.expected) << example.name;
}

// The title is picked in steps: the host of a given address, the open page's host, the task's
// first line with text in it, then a fixed phrase. An address that fails to parse gives "Inspect a
// website" and does not fall through to the task. Hosts come out in lower case.
TEST(WebInspectorTest, TheTitleNamesTheHostOrTheTasksFirstLineCutAtAWord)
{
    const OpenPage page{
        QUrl(QStringLiteral("https://news.example/today")), QStringLiteral("Today"), QStringLiteral("desktop")};
    // 81 characters; the last space within the first 60 follows "links,".
    const QString longTask = QStringLiteral("Compare the header, hero, pricing table, footer and links, then the "
                                            "signup dialog");
    // Guards the sample itself: were it shortened to 60 or fewer, the case that uses it would no
    // longer test the cut.
    ASSERT_GT(longTask.size(), 60);
    // Ten family emoji of several code points each count as ten characters.
    const QString family
        = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    // One family is 8 UTF-16 units, so ten are 80 and would pass the limit by themselves if units
    // were counted. Counted as characters they are 10, and the words up to "sixty" add 49, which
    // makes 59. The space after it is the 60th character, so the cut falls there.
    const QString emojiTask
        = family.repeated(10) + QStringLiteral(" and then some more letters to go well past sixty characters here");
    struct Case {
        const char* name;
        Json input;
        std::optional<OpenPage> page;
        QString expected;
    };
    // The long task is cut at the space after "links,", and the comma goes too before the ellipsis
    // is added. U+2028 ends a line just as a line feed does, so "and more" is left out of the
    // title.
    const std::vector<Case> cases{
        {"address without a scheme", {{"url", "Shop.Example/menu"}, {"task", "x"}}, page, "Inspect shop.example"},
        {"address that does not parse", {{"url", "https://exa mple.com"}}, std::nullopt, "Inspect a website"},
        {"the open page's host", {{"task", "Read it"}}, page, "Inspect news.example"},
        {"no task", Json::object(), std::nullopt, "Browse the web"},
        {"leading blank lines", {{"task", "\n\n  \nsecond"}}, std::nullopt, "second"},
        {"the first line", {{"task", "\r\n Find the hours \u2028and more"}}, std::nullopt, "Find the hours"},
        {"long, cut before a space", {{"task", longTask.toStdString()}}, std::nullopt,
            QStringLiteral("Compare the header, hero, pricing table, footer and links") + QChar(0x2026)},
        {"counted in characters", {{"task", emojiTask.toStdString()}}, std::nullopt,
            family.repeated(10) + QStringLiteral(" and then some more letters to go well past sixty") + QChar(0x2026)},
    };
    for (const Case& example : cases)
        EXPECT_EQ(inspector().title(example.input, example.page), example.expected) << example.name;
}

// The flag passed to the two status functions tells a running call (false) from a completed one
// (true).
TEST(WebInspectorTest, StatusLinesAndReportTexts)
{
    duzudevi::AgentTool call;
    call.name = QStringLiteral("inspect_website");
    call.parameters = {{"task", "Check the footer links"}};
    EXPECT_EQ(AgentRunCoordinator::finishedLine(call, inspector(), false), "Web inspector: Check the footer links...");
    call.parameters["url"] = "https://www.example.com/a";
    EXPECT_EQ(
        AgentRunCoordinator::finishedLine(call, inspector(), true), "Web inspector finished: Inspect www.example.com");

    duzudevi::AgentTool keep;
    keep.name = QStringLiteral("keep_screenshot");
    EXPECT_EQ(inspector().runToolStatusLine(keep, false), "Keeping a picture...");
    EXPECT_EQ(inspector().runToolStatusLine(keep, true), "Kept a picture for the report");

    // The note about pictures has three forms: none at all for 0, a singular sentence with "One"
    // for 1, and a plural with the digit for more.
    EXPECT_EQ(AgentRunCoordinator::reportText("Blue.", "Web inspector", 0), "The Web inspector's report:\n\nBlue.");
    EXPECT_EQ(AgentRunCoordinator::reportText("Blue.", "Web inspector", 1),
        "The Web inspector's report:\n\nBlue.\n\n(One picture it kept is attached.)");
    EXPECT_EQ(AgentRunCoordinator::reportText("Blue.", "Web inspector", 3),
        "The Web inspector's report:\n\nBlue.\n\n(3 pictures it kept are attached.)");
}

// The tool takes the page's picture, passes it to the keep callback and puts the number it gets
// back into its message. The first half uses a callback without a limit; the second calls the
// coordinator's own keep directly to check the limit.
TEST(WebInspectorTest, KeepingAPictureTakesTheBrowsersLatestFrameAsAJpegUpToTheLimit)
{
    // Declared first so that it is destroyed last and stays in place for all the tool calls below.
    tests::ScopedFakeBrowser browser;
    const ToolCallContext context{std::nullopt, QStringLiteral("keep-run"), QStringLiteral("keep-chat")};
    std::vector<duzudevi::ToolAttachment> kept;
    // Returns the size after adding, so numbering starts at 1. It captures kept by reference, so
    // kept has to live as long as the callback is used.
    const AgentDefinition::Keep keep = [&](duzudevi::ToolAttachment picture) -> AgentDefinition::KeepResult {
        kept.push_back(std::move(picture));
        return int(kept.size());
    };
    duzudevi::AgentTool call;
    call.name = QStringLiteral("keep_screenshot");
    call.parameters = {{"caption", "  Hero section  "}};

    // Run before a page is shown. The later check that exactly two pictures were kept also proves
    // that this failed call stored nothing.
    const PackToolOutcome before = testsupport::runTask(inspector().executeRunTool(call, context, keep, {}));
    EXPECT_FALSE(before.success);
    EXPECT_EQ(before.message, "No page is open in the browser yet, so there is no picture to keep: browse first.");

    const QUrl address(QStringLiteral("https://shop.example/"));
    // The page is shown under the chat id from the same context the tool receives; the two must
    // agree for the tool to find it.
    browser.showPage(context.chatThreadID, address, WebPageViewport::phone);
    // The whole outcome is compared, not only its message. The caption's outer spaces are gone in
    // the reply and in the stored picture.
    const PackToolOutcome first = testsupport::runTask(inspector().executeRunTool(call, context, keep, {}));
    EXPECT_EQ(first, PackToolOutcome::plain(true, "Kept picture 1: Hero section.")) << "the picture stays with the run";
    call.parameters = Json::object();
    EXPECT_EQ(testsupport::runTask(inspector().executeRunTool(call, context, keep, {})).message,
        "Kept picture 2: The page as shown.");
    // Fatal on purpose, since the lines below index into kept.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].caption, "Hero section");
    // The buffer points at the picture's own bytes and does not copy them, so kept must not change
    // while the reader is in use. No format is given to the reader, so "jpeg" comes from the data
    // itself.
    QBuffer data(&kept[0].data);
    QImageReader reader(&data);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage picture = reader.read();
    EXPECT_EQ(picture.size(), QSize(64, 40));
    const QColor expected = tests::FakeBrowser::colourOf(address);
    // JPEG is lossy, so the hue may be off by up to 3. The pixel is the middle of the 64 by 40
    // picture.
    EXPECT_NEAR(picture.pixelColor(32, 20).hue(), expected.hue(), 3);

    call.name = QStringLiteral("scroll_page");
    EXPECT_EQ(
        testsupport::runTask(inspector().executeRunTool(call, context, keep, {})).message, "Unknown tool scroll_page.");

    // The coordinator's limit on kept pictures.
    const duzudevi::ToolAttachment keptPicture = kept[0];
    struct LimitCase {
        std::optional<int> limit;
        QString refusal;
    };
    for (const LimitCase& example :
        std::vector<LimitCase>{{1, "You have already kept 1 picture for this task; describe the rest in words."},
            {2, "You have already kept 2 pictures for this task; describe the rest in words."}}) {
        // The coordinator is shared and counts by run id, so each limit needs an id of its own to
        // start from zero.
        const QString runID = QStringLiteral("limit-%1").arg(*example.limit);
        // With limit 2 the calls return 1 and 2, and the third call, below, is refused. An early
        // refusal would make std::get throw and fail the test.
        for (int count = 1; count <= *example.limit; ++count)
            EXPECT_EQ(std::get<int>(AgentRunCoordinator::shared().keep(keptPicture, runID, example.limit)), count);
        const auto refused = AgentRunCoordinator::shared().keep(keptPicture, runID, example.limit);
        ASSERT_TRUE(std::holds_alternative<ToolFailure>(refused));
        EXPECT_EQ(std::get<ToolFailure>(refused).message(), example.refusal);
    }
    // Without a limit, keeping goes on past the counts refused above, and the numbers still rise
    // by one.
    for (int count = 1; count <= 3; ++count)
        EXPECT_EQ(
            std::get<int>(AgentRunCoordinator::shared().keep(keptPicture, QStringLiteral("no-limit"), std::nullopt)),
            count);
}

} // namespace
