/*
 * Follows a ToolViewRow from its empty start to a page, a sentence or a waiting indicator, and
 * then checks the height and border of MCPAppPageFrame. A test usually saves a record, shows a row
 * with the same view and chat ids, and waits for it to load. The row reads the record first and
 * then asks the server for the page it names. Pages are kept across rows by ToolViewPages, so the
 * fixture resets them around each test.
 */
#include "Screens/ToolViews/ToolViewRow.h"

#include "Notifications/DuzudEviNotifications.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "Screens/ToolViews/MCPAppPageFrame.h"
#include "Screens/ToolViews/ToolViewPages.h"
#include "Views/Animation/FrameTicker.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Screens/ToolViews/NotesIntegration.h"
#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"

#include "RunTask.h"

#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::tool_view_row_tests {
namespace {

using duzudevi::Date;
using duzudevi::JSONValue;
using namespace std::chrono_literals;

// Records are saved and rows are built with this one id. With two different ids a row would not
// find its record.
const QString chatID = QStringLiteral("chat-3");
// Given to the rows here as the reason why no engine runs, so they build no page frame. The text
// itself is not what the label shows.
const QString refusal = QStringLiteral("no engine here");

class ToolViewRowTest : public ::testing::Test {
protected:
    // The ticker gets the manual clock before any row exists, so animation time starts at origin
    // and moves when a test advances it.
    ToolViewRowTest()
    {
        ticker.setClock(animationClock.dates(origin));
        ToolViewPages::resetForTesting();
    }

    ~ToolViewRowTest() override { ToolViewPages::resetForTesting(); }

    // The pointers in here are borrowed from the fixture, so a row must not outlive it. Rows are
    // locals of the test body and are gone before the fixture is. The link opener does nothing,
    // which keeps a test from opening a browser.
    ToolViewRow::Environment environment()
    {
        ToolViewRow::Environment made;
        made.integrations = notes.services.get();
        made.ticker = &ticker;
        made.chatsRoot = notes.chatsRoot();
        made.engineRefusal = refusal;
        made.bridge = MCPAppBridge::Services{SystemLinkOpener([](const QUrl&) {}), {}, {}, notes.services.get(),
                                             &notes.approvals};
        return made;
    }

    // Saves a record under the fixture's view id, so a later call in the same test replaces the
    // earlier record. Only a completed record carries a result; a running one has none until the
    // test finishes it.
    duzudevi::ToolViewRecord savedView(QString integrationID, QString resourceURI,
                                       duzudevi::ToolViewRecord::Status status = duzudevi::ToolViewRecord::Status::completed)
    {
        duzudevi::ToolViewRecord record;
        record.viewID = reference.viewID;
        record.integrationID = std::move(integrationID);
        record.resourceURI = std::move(resourceURI);
        record.tool = JSONValue::object({{QStringLiteral("name"), QStringLiteral("read_notes")}});
        record.arguments = JSONValue::object({{QStringLiteral("q"), QStringLiteral("a")}});
        record.status = status;
        if (status == duzudevi::ToolViewRecord::Status::completed)
            record.result = JSONValue::object({{QStringLiteral("content"), JSONValue::array({})}});
        record.createdAt = Date::fromSecondsSinceReference(100);
        duzudevi::ToolViewRecord::save(record, chatID, notes.chatsRoot());
        return record;
    }

    // The row reads its files after it is shown, so it has to be shown before the wait. Loading
    // also counts as done when it ends in a problem. The check is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<ToolViewRow> shownRow()
    {
        auto row = std::make_unique<ToolViewRow>(reference, chatID, environment());
        row->resize(500, 300);
        row->show();
        EXPECT_TRUE(testsupport::waitUntil([&] { return row->hasLoaded(); }));
        return row;
    }

    PinnedFont font;
    ManualAnimationClock animationClock;
    const Date origin = Date::fromSecondsSinceReference(7000.25);
    FrameTicker ticker;
    NotesIntegration notes;
    // The name holds markup on purpose: a label that took it for rich text would swallow the tag,
    // and the sentences compared below would still look right in text() but not on screen.
    const duzudevi::ToolViewReference reference{QStringLiteral("view-1"), QStringLiteral("Linear <i>"),
                                                QStringLiteral("Create issue")};
};

// Returns an empty string for a row without an icon, which the case table uses for a view whose
// integration is unknown. std::get throws if the source holds something other than a string.
QString iconSource(const ToolViewRow& row)
{
    return row.icon() ? std::get<QString>(row.icon()->source()) : QString();
}

} // namespace

TEST_F(ToolViewRowTest, ARowStartsEmptyWithItsHeaderOverTheProgressIndicator)
{
    // Built but not shown, so nothing has been read yet: there is no problem and no problem label,
    // and the indicator stands in for the content.
    ToolViewRow row(reference, chatID, environment());
    EXPECT_EQ(row.reference(), reference);
    EXPECT_EQ(row.chatID(), chatID);
    EXPECT_EQ(row.problem(), std::nullopt);
    EXPECT_EQ(row.header()->text(), QStringLiteral("Linear <i>: Create issue"));
    EXPECT_EQ(row.header()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.header()->font().weight(), QFont::DemiBold);
    ASSERT_NE(qobject_cast<SmallProgressIndicator*>(row.progressIndicator()), nullptr);
    EXPECT_EQ(row.problemLabel(), nullptr);

    // The row takes the height it asks for itself, so the positions below are those of its own
    // layout and not of spare space shared out.
    row.resize(500, row.sizeHint().height());
    row.show();
    EXPECT_EQ(row.header()->pos(), QPoint(0, 0));
    EXPECT_EQ(row.progressIndicator()->pos(), QPoint(0, row.header()->height() + ToolViewRow::spacing))
        << "at the leading edge under the header";
    EXPECT_FALSE(row.hasLoaded()) << "the files are read after the row first shows";
}

TEST_F(ToolViewRowTest, AViewThatCannotShowSaysWhyUnderTheHeader)
{
    struct Case {
        std::optional<QString> integrationID;
        QString resourceURI;
        QString sentence;
        QString icon;
    };
    // The case without a record must stay first. Later cases save one under the same view id, and
    // it remains on disk until the test ends. That first row has no icon either, since the
    // integration id comes from the record. In the second case the id is known but not in the
    // store, and in the third the server answers with text instead of a page.
    const std::vector<Case> cases{
        {std::nullopt, {}, QStringLiteral("This view is no longer kept."), {}},
        {QStringLiteral("id-gone"), NotesIntegration::pageAddress,
         QStringLiteral("Linear <i> was removed, so its view cannot show."), QStringLiteral("id-gone")},
        {QStringLiteral("id-notes"), NotesIntegration::textAddress, QStringLiteral("Linear <i> gave no page to show."),
         QStringLiteral("id-notes")},
    };
    for (const Case& test : cases) {
        if (test.integrationID)
            savedView(*test.integrationID, test.resourceURI);
        const std::unique_ptr<ToolViewRow> row = shownRow();
        // An ASSERT, because the label is dereferenced two lines further down.
        ASSERT_NE(row->problemLabel(), nullptr) << test.sentence.toStdString();
        EXPECT_EQ(row->problem(), test.sentence);
        EXPECT_EQ(row->problemLabel()->text(), test.sentence);
        EXPECT_EQ(row->problemLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(iconSource(*row), test.icon);
        EXPECT_EQ(row->progressIndicator(), nullptr);
        EXPECT_EQ(row->pageFrame(), nullptr);
    }
}

TEST_F(ToolViewRowTest, AFailedReadSaysWhatFailedAndIsAskedAgainNextTime)
{
    // Takes the place of the fixture's own answer for this method, so both attempts below get an
    // error reply.
    notes.server->onMethod(QStringLiteral("resources/read"),
                           [](const testsupport::FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
                               testsupport::FakeMcpServer::answerJson(
                                   *responder, testsupport::FakeMcpServer::error(*call.id, -32002, QStringLiteral("No such page")));
                           });
    savedView(QStringLiteral("id-notes"), NotesIntegration::pageAddress);
    // A new row is made on each pass, and the call count must equal the attempt: 1, then 2. If a
    // failure were kept like a page, the second pass would still count 1.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const std::unique_ptr<ToolViewRow> row = shownRow();
        ASSERT_TRUE(row->problem().has_value());
        // The row puts its own words first and the server's message somewhere after them, so the
        // two parts are checked apart.
        EXPECT_TRUE(row->problem()->startsWith(QStringLiteral("Linear <i>'s view could not load: ")))
            << row->problem()->toStdString();
        EXPECT_TRUE(row->problem()->contains(QStringLiteral("No such page"))) << row->problem()->toStdString();
        EXPECT_EQ(notes.server->calls(QStringLiteral("resources/read")).size(), attempt);
    }
}

TEST_F(ToolViewRowTest, WithoutAnEngineAPageShowsAPlainSentenceInstead)
{
    savedView(QStringLiteral("id-notes"), NotesIntegration::pageAddress);
    const std::unique_ptr<ToolViewRow> row = shownRow();
    ASSERT_TRUE(row->page().has_value());
    EXPECT_EQ(row->page()->html, QStringLiteral("<!doctype html><p>notes</p>"));
    // problem() stays empty although a sentence is shown: the page did load, and it is the engine
    // that is missing. Code that asks problem() must not take the label as its sign.
    EXPECT_EQ(row->problem(), std::nullopt);
    EXPECT_EQ(row->pageFrame(), nullptr) << "no engine object as the root user";
    ASSERT_NE(row->problemLabel(), nullptr);
    EXPECT_EQ(row->problemLabel()->text(),
              QStringLiteral("Linear <i>'s view does not show for the root user. Start Tarnwick as a regular user to see it."));
    EXPECT_EQ(iconSource(*row), QStringLiteral("id-notes"));
    EXPECT_EQ(row->icon()->side(), ToolViewRow::iconSide);

    // A second row of the same page asks the server nothing.
    const std::unique_ptr<ToolViewRow> again = shownRow();
    EXPECT_TRUE(again->page().has_value());
    EXPECT_EQ(notes.server->calls(QStringLiteral("resources/read")).size(), 1);
}

TEST_F(ToolViewRowTest, TheBridgeHearsTheCallsEndOnceAndAnUnreadableViewBringsBackTheIndicator)
{
    // A running record has no result yet, so the end of the call can arrive later while the row
    // watches.
    savedView(QStringLiteral("id-notes"), NotesIntegration::pageAddress, duzudevi::ToolViewRecord::Status::running);
    const std::unique_ptr<ToolViewRow> row = shownRow();
    QStringList scripts;
    row->bridge().setScriptSink([&scripts](const QString& script) { scripts.append(script); });
    // The bridge sends nothing to the page until the page reports that it is initialized. One
    // script then goes out, the input, and the result has to wait for the call to end.
    row->bridge().receive(QStringLiteral(R"({"jsonrpc":"2.0","method":"ui/notifications/initialized"})"));
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts[0].contains(QStringLiteral("tool-input")));
    EXPECT_FALSE(row->bridge().hasSentResult()) << "the call still runs";

    // Another view's change is not this row's.
    duzudevi::DuzudEviNotifications::shared().postToolViewsDidChange(QStringLiteral("view-2"));
    // Writes the result to the saved record. The row has to notice the change, read the record
    // again and pass the result to the bridge.
    duzudevi::ToolViewRecord::finish(chatID, reference.viewID, JSONValue::object({{QStringLiteral("content"), JSONValue::array({})}}),
                                     notes.chatsRoot());
    ASSERT_TRUE(testsupport::waitUntil([&] { return row->bridge().hasSentResult(); }));
    EXPECT_EQ(row->record()->status, duzudevi::ToolViewRecord::Status::completed);
    // Ends the same call a second time, now without a result. The wait leaves time for such a
    // change to reach the row, and its outcome is not asserted. What counts is that the page has
    // heard one tool-result and no tool-cancelled.
    duzudevi::ToolViewRecord::finish(chatID, reference.viewID, std::nullopt, notes.chatsRoot());
    testsupport::waitUntil([&] { return row->record()->status == duzudevi::ToolViewRecord::Status::cancelled; });
    EXPECT_EQ(scripts.filter(QStringLiteral("tool-result")).size(), 1);
    EXPECT_EQ(scripts.filter(QStringLiteral("tool-cancelled")).size(), 0);

    // Removing the file tells nobody, so the change is posted by hand to make the row read again.
    ASSERT_TRUE(QFile::remove(*duzudevi::ToolViewRecord::fileURL(chatID, reference.viewID, notes.chatsRoot())));
    duzudevi::DuzudEviNotifications::shared().postToolViewsDidChange(reference.viewID);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !row->record().has_value(); }));
    // A row that loses its record while it is open goes back to waiting. A new row that finds no
    // record says instead that the view is no longer kept.
    EXPECT_NE(row->progressIndicator(), nullptr);
    EXPECT_EQ(row->problemLabel(), nullptr);
    // The sink writes to scripts, which is declared after row and so destroyed before it. Clearing
    // the sink keeps the row's own teardown from writing to a list that is gone.
    row->bridge().setScriptSink({});
}

TEST_F(ToolViewRowTest, TheIndicatorTurnsWithTheClockOnlyWhileItShows)
{
    // One turn takes one second, and the fraction of the second gives the angle: 10.25 leaves
    // 0.25, which is 90 degrees. Before the reference date it wraps forward, so -0.25 counts as
    // 0.75 and gives 270.
    EXPECT_EQ(SmallProgressIndicator::turnDegrees(Date::fromSecondsSinceReference(10.25)), 90.0);
    EXPECT_EQ(SmallProgressIndicator::turnDegrees(Date::fromSecondsSinceReference(-0.25)), 270.0);

    // The server holds its answer, so the row keeps waiting for the page.
    std::shared_ptr<testsupport::HttpResponder> held;
    std::optional<nlohmann::json> heldID;
    notes.server->onMethod(QStringLiteral("resources/read"),
                           [&](const testsupport::FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
                               // Keeping the responder leaves the request open. The id is kept
                               // too, because the reply sent further down must carry the id of
                               // this call.
                               held = std::move(responder);
                               heldID = *call.id;
                           });
    savedView(QStringLiteral("id-notes"), NotesIntegration::pageAddress);
    ToolViewRow row(reference, chatID, environment());
    auto* indicator = qobject_cast<SmallProgressIndicator*>(row.progressIndicator());
    ASSERT_NE(indicator, nullptr);
    animationClock.advance(100ms);
    EXPECT_FALSE(ticker.isRunning()) << "hidden: no frames";

    row.show();
    // Once the request has arrived the row is surely waiting for the page, so the indicator must
    // be turning.
    ASSERT_TRUE(testsupport::waitUntil([&] { return held != nullptr; }));
    animationClock.advance(250ms);
    EXPECT_TRUE(ticker.isRunning());
    const Date turned = indicator->frameDate();
    EXPECT_GT(turned.secondsSinceReference(), origin.secondsSinceReference());

    // An empty contents list is a valid answer without a page, so the row ends with a sentence and
    // the indicator goes away.
    testsupport::FakeMcpServer::answerJson(*held, testsupport::FakeMcpServer::result(*heldID, {{"contents", nlohmann::json::array()}}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return row.hasLoaded(); }));
    EXPECT_EQ(row.problem(), QStringLiteral("Linear <i> gave no page to show."));
    // The clock moves once more after the indicator has gone, and the ticker must not be running
    // for it.
    animationClock.advance(100ms);
    EXPECT_FALSE(ticker.isRunning()) << "nothing left that moves";
}

TEST(MCPAppPageFrameTest, TheFrameIsAsHighAsThePageAskedAndBorderedUnlessItAskedForNone)
{
    MCPAppBridge bridge(MCPAppBridge::Services{SystemLinkOpener([](const QUrl&) {}), {}});
    struct Case {
        std::optional<bool> prefersBorder;
        bool drawsBorder;
    };
    // A page that states no preference gets a border, the same as one that asks for it. Only an
    // explicit false removes it.
    for (const Case& test : {Case{std::nullopt, true}, Case{true, true}, Case{false, false}}) {
        duzudevi::MCPApps::Page page;
        page.prefersBorder = test.prefersBorder;
        MCPAppPageFrame frame(page, {}, chatID, bridge);
        EXPECT_EQ(frame.drawsBorder(), test.drawsBorder);
        EXPECT_EQ(frame.height(), MCPAppPageFrame::defaultHeight) << "a page that never sent a size";
        EXPECT_EQ(frame.webView(), nullptr) << "not live";
    }

    duzudevi::MCPApps::Page page;
    MCPAppPageFrame frame(page, {}, chatID, bridge);
    // The target takes the new height at once, while the frame's real height follows over time.
    // Layout code that reads height() meanwhile sees a value on the way.
    bridge.receive(QStringLiteral(R"({"jsonrpc":"2.0","method":"ui/notifications/size-changed","params":{"height":480}})"));
    EXPECT_EQ(frame.targetHeight(), 480);
    EXPECT_LT(frame.height(), 480) << "on its way, on a spring";
    ASSERT_TRUE(testsupport::waitUntil([&] { return frame.height() == 480; }));

    // This setting is shared by the whole process, so it is turned off again at the end. The check
    // between is an EXPECT, so a failure there still reaches that line.
    ReducedMotion::shared().setOn(true);
    // With reduced motion the height is already final when receive returns, without a wait. The
    // fraction is dropped: 312.4 becomes 312.
    bridge.receive(QStringLiteral(R"({"jsonrpc":"2.0","method":"ui/notifications/size-changed","params":{"height":312.4}})"));
    EXPECT_EQ(frame.height(), 312) << "at once, with less motion";
    ReducedMotion::shared().setOn(false);
}

} // namespace vosk::testing::tool_view_row_tests
