/*
 * Drives a real ModelPickerPanel through clicks, settings changes and notifications, then checks
 * which rows are visible, how tall the panel is and which callbacks ran. The fixture owns the
 * catalogue, picks, accounts and clock that the panel reads through its stores, so a test changes
 * one of these and calls settle() before it looks again. Time is virtual: an animation is caught
 * midway by advancing a few milliseconds instead of settling. Process-wide settings are put back
 * around each test. Row pointers are fetched anew after a change, since a redraw may replace the
 * rows.
 */
#include "Screens/ModelPicker/ModelPickerPanel.h"

#include "Core/Accounts/FreeSips.h"
#include "Views/Animation/ReducedMotion.h"
#include "Core/Application/AppNotifications.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Views/Controls/AnimatedHeight.h"
#include "Screens/ModelPicker/ModelPickerActionRow.h"
#include "Screens/ModelPicker/ModelPickerHeadingRow.h"
#include "Screens/ModelPicker/ModelPickerModelRow.h"
#include "Screens/ModelPicker/ModelPickerPage.h"
#include "Screens/ModelPicker/ModelPickerRootList.h"
#include "Screens/ModelPicker/ModelPickerTierHeader.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Models/HostedModelsSnapshot.h"
#include "Support/HostedModelsTesting.h"
#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"
#include "Support/VoskBackendFixture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using duzudevi::AIProvider;
using duzudevi::ModelChoice;
using testing::listing;
using Tier = HostedModelListing::Tier;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

// The id is what the "pro" listings and the balance's limits refer to; the name is what the
// section header shows in capitals.
const ModelLimit pro{"pro", "Pro"};

// Finishes as soon as it is awaited, so HostedModels has no preparation to wait for and the
// catalogue set by the fixture is all there is.
QCoro::Task<> noPreparation()
{
    co_return;
}

// The darkest grey level of the image's pixels inside the rectangle.
int darkest(const QImage& image, const QRect& area)
{
    // Starts at white, so an area with no pixels gives 255 and any drawn pixel can only lower the
    // result.
    int lowest = 255;
    // QRect's bottom() and right() name the last row and column inside the rectangle, hence <= in
    // both loops. The area has to lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            lowest = std::min(lowest, qGray(image.pixel(x, y)));
    return lowest;
}

// Opens panels for one chat against a small catalogue: three free models (two of them under the
// pro limit), one premium and one test model. Tests adjust signedIn, the actions or the catalogue,
// mostly before they open the panel.
class ModelPickerPanelTest : public testing::VoskBackendFixture {
protected:
    ModelPickerPanelTest()
    {
        // Provider, model and auth mode are process-wide settings, so they are reset here and
        // again in the destructor; otherwise a choice made in one test would decide the page or
        // the checkmark in the next.
        AIProviderSettings::resetForTesting();
        ReducedMotion::shared().setOn(false);
        hostedModels.exchangeCatalogueForTesting(testing::catalogueOf(
            {listing("pro-x", "x", Tier::free, "pro"), listing("pro-y", "y", Tier::free, "pro"),
             listing("open-a", "a", Tier::free, std::nullopt, true), listing("big", "p", Tier::premium),
             listing("lab", "l", Tier::test)},
            {pro}));
        // The stores point at members of this fixture, so a panel must be gone before the fixture
        // is. The tests keep theirs in local variables, which end with the test body.
        stores.hostedModels = &hostedModels;
        stores.picks = &picks;
        stores.chatGPT = &chatGPT;
        stores.freeSips = &freeSips;
        // Reads the flag at the time of the call, so a test can sign the account in or out under
        // an open panel. The panel still has to be told through voskAuthDidChange.
        stores.isVoskSignedIn = [this] { return signedIn; };
        stores.isGoogleConfigured = [] { return true; };
        // Delayed work of the panel runs on the virtual clock and so moves only when a test
        // advances it.
        stores.schedule = time.schedule();
        // Only records the choice and does not store it as the chat's pick, so the checkmark stays
        // put unless a test replaces this action.
        actions.pick = [this](const ModelChoice& choice) { picked.push_back(choice); };
        actions.useAPIKey = [this] { ++apiKeyRequests; };
        actions.signInToChatGPT = [this] { ++chatGPTSignIns; };
    }
    ~ModelPickerPanelTest() override { AIProviderSettings::resetForTesting(); }

    // The pick is stored before the panel is built because the panel takes its first page from it.
    // The three virtual seconds that settle() lets pass make this helper unfit for a test that
    // watches the first moments after opening.
    std::unique_ptr<ModelPickerPanel> open(const ModelChoice& choice)
    {
        picks.setPick(chat, choice);
        auto panel = std::make_unique<ModelPickerPanel>(chat, actions, false, stores);
        panel->show();
        settle();
        return panel;
    }

    // Lets queued work run and every spring come to rest.
    void settle() { time.advance(3s); }

    // Finds rows at any depth and keeps those visible relative to the panel, which leaves out the
    // rows of a level that has been hidden. Tests index the result as the order on the page.
    template<class Row>
    static QList<Row*> rowsOf(const ModelPickerPanel& panel)
    {
        QList<Row*> shown;
        for (Row* row : panel.findChildren<Row*>())
            if (row->isVisibleTo(&panel))
                shown.append(row);
        return shown;
    }

    // Turns heading rows into their texts, so that one comparison covers both which headings are
    // there and their order.
    static QStringList names(const QList<ModelPickerHeadingRow*>& rows)
    {
        QStringList shown;
        for (const ModelPickerHeadingRow* row : rows)
            shown << row->text();
        return shown;
    }

    testing::PinnedFont font;
    testing::ScopedHostedModelsSnapshot snapshot;
    testing::VirtualTime time;
    HostedModels hostedModels{noPreparation};
    ChatModelPicks picks;
    ChatGPTAccountState chatGPT;
    FreeSips freeSips;
    // Stands for the account state; flipping it sends no notification by itself.
    bool signedIn = true;
    ModelPickerStores stores;
    ModelPickerPanelActions actions;
    // Gathers every choice passed on, so a test can also prove that a click passed on none.
    std::vector<ModelChoice> picked;
    int apiKeyRequests = 0;
    int chatGPTSignIns = 0;
    const QString chat = QStringLiteral("chat-1");
};

// The catalogue names the pro models first, yet the page puts the standard section above them:
// OPEN-A, then PRO-X and PRO-Y.
TEST_F(ModelPickerPanelTest, OpensOnThePageOfTheChatsModelAndSendsTheOpeningEventOnce)
{
    const auto panel = open(ModelChoice(AIProvider::freeModels, "pro-y"));
    ASSERT_EQ(panel->page(), ModelPickerHeading::free);
    const QList<ModelPickerModelRow*> rows = rowsOf<ModelPickerModelRow>(*panel);
    QStringList shown;
    for (const ModelPickerModelRow* row : rows)
        shown << row->row().name + (row->isChecked() ? QStringLiteral(" [x]") : QString());
    EXPECT_EQ(shown, (QStringList{"OPEN-A", "PRO-X", "PRO-Y [x]"}));
    const QList<ModelPickerTierHeader*> headers = rowsOf<ModelPickerTierHeader>(*panel);
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(headers[0]->accessibleName(), "STANDARD MODELS");
    EXPECT_EQ(headers[1]->accessibleName(), "PRO MODELS");

    const auto events = analytics.client().events("model_picker_opened");
    ASSERT_EQ(events.size(), 1);
    // Two groups are counted, pro and the one without a limit. The premium and test listings add
    // nothing to the number.
    EXPECT_EQ(events.front().properties, (QVariantMap{{"plan", "freeModels"}, {"group_count", 2}}));
    // Showing the same panel a second time must not count as another opening.
    panel->hide();
    panel->show();
    settle();
    EXPECT_EQ(analytics.client().events("model_picker_opened").size(), 1) << "once per panel";
}

// A premium pick has no page to open while no account is signed in, so the panel starts on the
// root list, and that list has no Premium heading to carry the pick's name.
TEST_F(ModelPickerPanelTest, TheRootListsTheHeadingsAndGrowsWhenAnAccountSignsIn)
{
    signedIn = false;
    const auto panel = open(ModelChoice(AIProvider::premiumModels, "big"));
    ASSERT_EQ(panel->page(), std::nullopt) << "a premium pick while signed out starts at the root";
    EXPECT_EQ(names(rowsOf<ModelPickerHeadingRow>(*panel)), (QStringList{"Free Models", "OpenAI"}));
    for (const ModelPickerHeadingRow* row : rowsOf<ModelPickerHeadingRow>(*panel))
        EXPECT_FALSE(row->subtitle()) << "no heading holds the chat's model";
    const int rootHeight = panel->frame()->height();
    EXPECT_EQ(rootHeight, panel->rootList()->measuredHeight(320));

    // The catalogue has held the test listing "lab" since the fixture was built, but the Test
    // Models heading appears only with the staff flag on as well.
    HostedModelsSnapshot::exchangeStaff(true);
    hostedModels.exchangeCatalogueForTesting(testing::catalogueOf(
        {listing("open-a", "a", Tier::free), listing("big", "p", Tier::premium), listing("lab", "l", Tier::test)}));
    // The flag is set before the signal because the panel asks for the account state when it
    // reacts; the other way round it could still read the old answer.
    signedIn = true;
    emit AppNotifications::shared().voskAuthDidChange();
    settle();
    const QList<ModelPickerHeadingRow*> rows = rowsOf<ModelPickerHeadingRow>(*panel);
    EXPECT_EQ(names(rows), (QStringList{"Free Models", "Premium Models", "OpenAI", "Test Models"}));
    // Premium Models now holds the chat's model, so its heading carries the name. The subtitle is
    // optional and is checked before it is dereferenced.
    ASSERT_TRUE(rows[1]->subtitle());
    EXPECT_EQ(*rows[1]->subtitle(), "BIG");
    EXPECT_GT(panel->frame()->height(), rootHeight) << "the panel grows with its list";
}

TEST_F(ModelPickerPanelTest, HeadingsOpenTheirPagesOnTheSpringAndBackReturns)
{
    const auto panel = open(ModelChoice(AIProvider::premiumModels, "big"));
    ASSERT_EQ(panel->page(), ModelPickerHeading::premium);
    ModelPickerPage* premium = panel->currentPage();
    ASSERT_TRUE(premium);
    EXPECT_EQ(panel->frame()->height(), premium->measuredHeight(320));
    EXPECT_EQ(premium->backButton()->accessibleName(), "Back");

    // The page changes with the click itself, before any time has passed; only the movement and
    // the height follow on the spring.
    QTest::mouseClick(premium->backButton(), Qt::LeftButton);
    EXPECT_EQ(panel->page(), std::nullopt);
    settle();
    const QList<ModelPickerHeadingRow*> headings = rowsOf<ModelPickerHeadingRow>(*panel);
    ASSERT_EQ(names(headings), (QStringList{"Free Models", "Premium Models", "OpenAI"}));
    const int rootHeight = panel->frame()->height();

    QTest::mouseClick(headings[2], Qt::LeftButton);
    ASSERT_EQ(panel->page(), ModelPickerHeading::openAI);
    // panelHeight() already gives the height the panel is heading for, while frame() has the
    // height drawn at this moment.
    const int target = panel->panelHeight();
    // With equal heights there would be nothing between them and the check below could not hold.
    ASSERT_NE(target, rootHeight);
    // Long enough for the spring to have left its start and too short for it to arrive. The check
    // takes growing and shrinking alike: between 150 and 100, for example, any height from 101 to
    // 149 passes.
    time.advance(60ms);
    const int between = panel->frame()->height();
    EXPECT_TRUE(between > std::min(rootHeight, target) && between < std::max(rootHeight, target))
        << "the height passes through the heights between: " << between;
    settle();
    EXPECT_EQ(panel->frame()->height(), target);
    EXPECT_EQ(panel->currentPage()->geometry().topLeft(), QPoint(0, 0)) << "the page slid into place";
    EXPECT_EQ(rowsOf<ModelPickerHeadingRow>(*panel).size(), 0) << "the root list left";
}

// The choice and the request to close both arrive within the click, before settle() runs. The
// panel only asks to be closed; it stays alive here, which lets the test look at the redrawn page.
TEST_F(ModelPickerPanelTest, APickReachesTheOwnerAndAsksToClose)
{
    // As the menu does: the choice is stored at once, which redraws the
    // page under the row being clicked.
    actions.pick = [this](const ModelChoice& choice) {
        picked.push_back(choice);
        picks.setPick(chat, choice);
    };
    const auto panel = open(ModelChoice(AIProvider::freeModels, "open-a"));
    QSignalSpy dismissals(panel.get(), &ModelPickerPanel::dismissRequested);
    const QList<ModelPickerModelRow*> rows = rowsOf<ModelPickerModelRow>(*panel);
    ASSERT_EQ(rows.size(), 3);
    // The second row is pro-x, as the standard model open-a comes first.
    QTest::mouseClick(rows[1], Qt::LeftButton);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked.front(), ModelChoice(AIProvider::freeModels, "pro-x"));
    EXPECT_EQ(dismissals.count(), 1);
    settle();
    // Looked up again, because storing the pick redraws the page and the earlier pointers may no
    // longer be its rows.
    const QList<ModelPickerModelRow*> redrawn = rowsOf<ModelPickerModelRow>(*panel);
    ASSERT_EQ(redrawn.size(), 3);
    EXPECT_FALSE(redrawn[0]->isChecked());
    EXPECT_TRUE(redrawn[1]->isChecked()) << "the checkmark moved to the chosen model";
}

// The balance arrives after the panel has opened, so this also shows that an open page follows it.
TEST_F(ModelPickerPanelTest, RowsOfASpentTierAreDimmedAndCannotBeChosen)
{
    const auto panel = open(ModelChoice(AIProvider::freeModels, "open-a"));
    SipsBalance spent;
    spent.sips = 40;
    spent.dailySips = 100;
    // The second number is what is left of the share. Pro has 0 of 20 left and counts as spent
    // even though 40 sips remain overall, while open-a has no limit and stays available.
    spent.limits = {{"pro", {20, 0}}};
    freeSips.publish(spent);
    settle();
    const QList<ModelPickerModelRow*> rows = rowsOf<ModelPickerModelRow>(*panel);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0]->isEnabled());
    EXPECT_EQ(rows[0]->accessibleDescription(), "");
    EXPECT_FALSE(rows[1]->isEnabled());
    EXPECT_EQ(rows[1]->accessibleDescription(), "Used up for today");

    const QImage shot = panel->grab().toImage();
    // Cuts the mark column and its spacing off the left and 40 pixels off the right, so that the
    // checkmark of the selected first row or a mark at the far end cannot pass for the ink of the
    // name.
    const auto nameArea = [&](const QWidget* row) {
        const QRect area(row->mapTo(panel.get(), QPoint(0, 0)), row->size());
        return area.adjusted(ModelPickerModelRow::markColumnWidth + ModelPickerModelRow::markSpacing, 0, -40, 0);
    };
    // Widget coordinates are used as image pixels here, which holds at a device pixel ratio of 1.
    const int normal = darkest(shot, nameArea(rows[0]));
    const int dimmed = darkest(shot, nameArea(rows[1]));
    EXPECT_LT(normal, 80) << "a choosable name is drawn in full";
    // A higher grey level is lighter: if the normal name's darkest pixel is 30, the dimmed name's
    // must be above 90.
    EXPECT_GT(dimmed, normal + 60) << "a spent tier's name is faded";

    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_TRUE(picked.empty());
}

// Builds the panel by hand rather than with open(), whose settling would run past the moment at
// which the page has not scrolled yet.
TEST_F(ModelPickerPanelTest, ATallPageStopsAt520AndScrollsToTheChatsModel)
{
    std::vector<HostedModelListing> many;
    for (int index = 0; index < 30; ++index)
        many.push_back(listing(QStringLiteral("m-%1").arg(index), "m", Tier::free));
    hostedModels.exchangeCatalogueForTesting(testing::catalogueOf(many));
    picks.setPick(chat, ModelChoice(AIProvider::freeModels, "m-15"));
    auto panel = std::make_unique<ModelPickerPanel>(chat, actions, false, stores);
    panel->show();
    ModelPickerPage* page = panel->currentPage();
    ASSERT_TRUE(page);
    EXPECT_GT(page->measuredHeight(320), 520);
    // No time has passed since show(), so the first height is set directly and not reached by an
    // animation.
    EXPECT_EQ(panel->frame()->height(), 520);
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    // After 100 ms the page still stands at the top; at 200 ms it has scrolled. The wait has to
    // end between the two.
    time.advance(100ms);
    EXPECT_EQ(bar->value(), 0) << "the page waits before it scrolls";
    const QImage shot = panel->grab().toImage();
    EXPECT_EQ(shot.height(), 520) << "the page is cut at the panel's height";
    // Rows are looked up by provider and model id joined with a colon, the same form the rules use
    // for a row's identity.
    const QWidget* last = page->modelRow("freeModels:m-29");
    ASSERT_TRUE(last);
    EXPECT_GT(last->mapTo(panel.get(), QPoint(0, 0)).y(), 520) << "the rows below the cut are not squeezed in";
    const QWidget* first = page->modelRow("freeModels:m-0");
    const int firstTop = first->mapTo(panel.get(), QPoint(0, 0)).y();
    // Looks at columns 40 to 159 of the first row. A dark pixel there proves the text is really
    // painted and not just laid out.
    EXPECT_LT(darkest(shot, QRect(40, firstTop, 120, first->height())), 80) << "the first row is on screen";

    time.advance(100ms);
    EXPECT_GT(bar->maximum(), 0);
    QWidget* row = page->modelRow("freeModels:m-15");
    ASSERT_TRUE(row);
    const QRect inView(row->mapTo(page->scrollArea()->viewport(), QPoint(0, 0)), row->size());
    // One row height of tolerance around the middle of the viewport. The chosen model has enough
    // rows on either side for the scroll bar to bring it there.
    EXPECT_LE(std::abs(inView.center().y() - page->scrollArea()->viewport()->height() / 2), row->height())
        << "the chat's model is centred";
}

// Without a ChatGPT account the page has two action rows and no models. Starting the sign-in keeps
// the panel open, while asking for an API key also asks to close it.
TEST_F(ModelPickerPanelTest, TheOpenAIPageFollowsTheAuthModeAndOffersAnAPIKey)
{
    const auto panel = open(ModelChoice(AIProvider::openAI, "gpt-6-luna"));
    QSignalSpy dismissals(panel.get(), &ModelPickerPanel::dismissRequested);
    ASSERT_EQ(panel->page(), ModelPickerHeading::openAI);
    QList<ModelPickerActionRow*> actionsShown = rowsOf<ModelPickerActionRow>(*panel);
    ASSERT_EQ(actionsShown.size(), 2);
    EXPECT_EQ(actionsShown[0]->text(), "Sign In");
    EXPECT_EQ(actionsShown[1]->text(), "Use an API Key…");
    const int signInHeight = panel->frame()->height();
    QTest::mouseClick(actionsShown[0], Qt::LeftButton);
    EXPECT_EQ(chatGPTSignIns, 1);
    // Checked before the second click, since the same spy counts both.
    EXPECT_EQ(dismissals.count(), 0);
    QTest::mouseClick(actionsShown[1], Qt::LeftButton);
    EXPECT_EQ(apiKeyRequests, 1);
    EXPECT_EQ(dismissals.count(), 1);

    // Changing the mode under the open panel swaps the two action rows for seven models, so the
    // panel has to grow. Luna is the third of them and carries the checkmark.
    AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
    settle();
    const QList<ModelPickerModelRow*> models = rowsOf<ModelPickerModelRow>(*panel);
    ASSERT_EQ(models.size(), 7);
    EXPECT_TRUE(models[2]->isChecked());
    EXPECT_EQ(models[2]->text(), "GPT-6 Luna");
    EXPECT_TRUE(rowsOf<ModelPickerActionRow>(*panel).isEmpty()) << "no Sign Out with an API key";
    EXPECT_GT(panel->frame()->height(), signInHeight);
}

// The free page stays reachable without an account, but lists sign-in rows instead of models. The
// second row is the one for Google.
TEST_F(ModelPickerPanelTest, SignedOutTheFreePageOffersTheSignInsAndTheOwnersSignInDisablesThem)
{
    signedIn = false;
    std::vector<VoskAuth::Provider> asked;
    // The fixture leaves this action unset, so it is filled in before the panel is opened.
    actions.signInToVosk = [&](VoskAuth::Provider provider) { asked.push_back(provider); };
    const auto panel = open(ModelChoice(AIProvider::freeModels, "open-a"));
    QList<ModelPickerActionRow*> rows = rowsOf<ModelPickerActionRow>(*panel);
    ASSERT_EQ(rows.size(), 2);
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(asked, std::vector{VoskAuth::Provider::google});

    // The model menu tells an open panel by the slot's name, as the panel is
    // one of the views the application hands it.
    ASSERT_TRUE(QMetaObject::invokeMethod(panel.get(), "setSigningInToVosk", Q_ARG(bool, true)));
    settle();
    rows = rowsOf<ModelPickerActionRow>(*panel);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0]->isEnabled());
    EXPECT_FALSE(rows[1]->isEnabled());

    ASSERT_TRUE(QMetaObject::invokeMethod(panel.get(), "setSigningInToVosk", Q_ARG(bool, false)));
    settle();
    rows = rowsOf<ModelPickerActionRow>(*panel);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0]->isEnabled()) << "a sign-in that ended gives the rows back";
    EXPECT_TRUE(rows[1]->isEnabled());
}

// Signing out removes the Premium heading but not the page being looked at: its one row and its
// height stay, and the loss shows only on the root list after Back.
TEST_F(ModelPickerPanelTest, APageWhoseHeadingLeavesStaysUntilThePersonGoesBack)
{
    const auto panel = open(ModelChoice(AIProvider::premiumModels, "big"));
    ASSERT_EQ(panel->page(), ModelPickerHeading::premium);
    const int pageHeight = panel->frame()->height();
    signedIn = false;
    emit AppNotifications::shared().voskAuthDidChange();
    settle();
    EXPECT_EQ(panel->page(), ModelPickerHeading::premium);
    EXPECT_EQ(rowsOf<ModelPickerModelRow>(*panel).size(), 1);
    EXPECT_EQ(panel->frame()->height(), pageHeight);

    QTest::mouseClick(panel->currentPage()->backButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(names(rowsOf<ModelPickerHeadingRow>(*panel)), (QStringList{"Free Models", "OpenAI"}));
}

// The time is never advanced after the click, so the height and the position must be final by the
// time it returns.
TEST_F(ModelPickerPanelTest, WithLessMotionTheLevelsChangeAtOnce)
{
    const auto panel = open(ModelChoice(AIProvider::premiumModels, "big"));
    ReducedMotion::shared().setOn(true);
    QTest::mouseClick(panel->currentPage()->backButton(), Qt::LeftButton);
    EXPECT_EQ(panel->page(), std::nullopt);
    EXPECT_EQ(panel->frame()->height(), panel->rootList()->measuredHeight(320));
    EXPECT_EQ(panel->rootList()->geometry().topLeft(), QPoint(0, 0));
    // The flag is shared by the whole process, so it is not left on for later tests.
    ReducedMotion::shared().setOn(false);
}

// The name is full of markup on purpose. Read as rich text it would show just "Bold & " and an
// image; the row must keep every character.
TEST_F(ModelPickerPanelTest, NamesFromTheCatalogueAreShownAsTheyAre)
{
    HostedModelListing marked = listing("marked", "m", Tier::free);
    marked.name = QStringLiteral("<b>Bold</b> & <img src=\"file:///etc/passwd\">");
    hostedModels.exchangeCatalogueForTesting(testing::catalogueOf({marked}));
    const auto panel = open(ModelChoice(AIProvider::freeModels, "marked"));
    const QList<ModelPickerModelRow*> rows = rowsOf<ModelPickerModelRow>(*panel);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->text(), marked.name);
    EXPECT_EQ(rows[0]->accessibleName(), marked.name);
    // The width of what would remain without the tags is the lower bound, so a row measured as
    // rich text would come out too narrow.
    EXPECT_GT(rows[0]->sizeHint().width(), QFontMetrics(rows[0]->font()).horizontalAdvance("Bold & "))
        << "measured as the literal text, tags included";
}

// open() is not used because it would store a pick for the chat, and then the app-wide choice
// would not count.
TEST_F(ModelPickerPanelTest, AChatWithoutItsOwnPickFollowsTheAppWideChoiceWhileOpen)
{
    AIProviderSettings::setSelectedProvider(AIProvider::freeModels);
    AIProviderSettings::setSelectedFreeModel("pro-x");
    auto panel = std::make_unique<ModelPickerPanel>(chat, actions, false, stores);
    panel->show();
    settle();
    ASSERT_EQ(panel->page(), ModelPickerHeading::free);
    QList<ModelPickerModelRow*> rows = rowsOf<ModelPickerModelRow>(*panel);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[1]->isChecked());

    // No row on the free page matches an OpenAI choice, so the checkmark goes away, but the page
    // itself does not change.
    AIProviderSettings::setSelectedProvider(AIProvider::openAI);
    settle();
    rows = rowsOf<ModelPickerModelRow>(*panel);
    ASSERT_EQ(rows.size(), 3);
    for (const ModelPickerModelRow* row : rows)
        EXPECT_FALSE(row->isChecked()) << "the chat now follows OpenAI";
    EXPECT_EQ(panel->page(), ModelPickerHeading::free) << "only the person moves between levels";
}

} // namespace
} // namespace vosk
