// The browser's toolbar controls over a page on a fake engine, offscreen:
// what they show follows the page, and their taps act on it.

#include "Screens/WorkspaceRuntime/BrowserToolbarControls.h"

#include "Core/Browser/WebPageSession.h"
#include "Support/FakeWebPageEngine.h"
#include "Views/Bridges/ToolbarButtonHoldMenu.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace vosk::browser_toolbar_controls_tests {
namespace {

using namespace BrowserToolbarControls;

// The window is declared last, so it is destroyed first and takes the controls parented to it
// along while the page they follow still exists. The engine pointer does not own anything: it is
// read after the fake has moved into the page, so it depends on the page keeping the fake alive.
class BrowserToolbarControlsTest : public ::testing::Test {
protected:
    BrowserToolbarControlsTest()
    {
        auto fake = std::make_unique<testing::FakeWebPageEngine>();
        // The pointer has to be taken before the move in the next line, because the moved-from
        // unique_ptr is null.
        engine = fake.get();
        page = std::make_unique<WebPageSession>(std::move(fake), WebPageViewport::desktop, false);
    }

    void load()
    {
        page->load(QUrl(QStringLiteral("http://127.0.0.1:8123/")));
    }

    // Leaves the page held by the agent but no longer busy. Ending the busy state does not end the
    // hold: the lock test still finds "Unlock the page" after this.
    void holdByAgent()
    {
        page->beginAgentAction(ToolCallContext{std::nullopt, QStringLiteral("chat"), QStringLiteral("chat")});
        page->setBusy(false);
    }

    static QStringList titlesOf(const QMenu& menu)
    {
        QStringList titles;
        // Separators are kept as "|", so an expected list checks the grouping as well as the
        // titles, and its positions match the indexes into actions().
        for (const QAction* action : menu.actions())
            titles.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        return titles;
    }

    testing::FakeWebPageEngine* engine = nullptr;
    std::unique_ptr<WebPageSession> page;
    QWidget window;
};

TEST_F(BrowserToolbarControlsTest, TheGlobeTurnsProminentAndSaysSoWhenAPageOpens)
{
    int taps = 0;
    VoskToolbarIconButton* globe = makeGlobe(page.get(), false, [&] { ++taps; }, &window);
    EXPECT_EQ(globe->objectName(), "browser-globe");
    EXPECT_FALSE(globe->fields().isProminent);
    EXPECT_EQ(globe->accessibleDescription(), QString());
    load();
    EXPECT_TRUE(globe->fields().isProminent);
    EXPECT_EQ(globe->accessibleDescription(), "A page open");
    globe->click();
    EXPECT_EQ(taps, 1);
    // A second globe over the same loaded page: only the flag differs, and it alone keeps the
    // prominence off.
    EXPECT_FALSE(makeGlobe(page.get(), true, nullptr, &window)->fields().isProminent) << "prominence deferred";
}

TEST_F(BrowserToolbarControlsTest, TheLockTakesTheHeldPageBackAndReloadWaitsUntilItIsUnlocked)
{
    load();
    holdByAgent();
    // Both buttons are made after the hold began, so their first look has to come from the page's
    // present state and not from a change they heard.
    VoskToolbarIconButton* lock = makeLock(page.get(), &window);
    VoskToolbarIconButton* reload = makeReload(page.get(), &window);
    EXPECT_EQ(lock->fields().title, "Unlock the page");
    EXPECT_EQ(lock->fields().systemImage, "lock.fill");
    EXPECT_TRUE(reload->fields().isDisabled);
    lock->click();
    EXPECT_TRUE(page->isUnlockedByUser());
    EXPECT_EQ(lock->fields().title, "Lock the page");
    EXPECT_FALSE(reload->fields().isDisabled);
    // The count is taken just before the click, so only the reload caused by the button is
    // measured.
    const int reloads = engine->reloadCount;
    reload->click();
    EXPECT_EQ(engine->reloadCount, reloads + 1);
    lock->click();
    EXPECT_FALSE(page->isUnlockedByUser());
}

TEST_F(BrowserToolbarControlsTest, MoreTurnsAndSwitchesThePageAndClosesItInASectionOfItsOwn)
{
    load();
    int closes = 0;
    VoskToolbarIconButton* more = makeMore(page.get(), true, [&] { ++closes; }, &window);
    QMenu* menu = more->menu();
    ASSERT_NE(menu, nullptr);
    // The menu's rows are brought up to date as it opens. The test never pops it up, so it emits
    // aboutToShow itself before it reads or triggers rows.
    emit menu->aboutToShow();
    EXPECT_EQ(titlesOf(*menu), (QStringList{"Landscape", "Phone", "|", "Close Browser"}));
    menu->actions().at(0)->trigger();
    EXPECT_TRUE(page->isStageTurned());
    emit menu->aboutToShow();
    menu->actions().at(1)->trigger();
    EXPECT_EQ(page->viewport(), WebPageViewport::phone);
    emit menu->aboutToShow();
    EXPECT_EQ(titlesOf(*menu), (QStringList{"Landscape", "Desktop", "|", "Close Browser"}))
        << "the phone page is upright: the stage turn went with the desktop";
    menu->actions().at(3)->trigger();
    EXPECT_EQ(closes, 1);
}

TEST_F(BrowserToolbarControlsTest, MoreAsksForThePagesOwnEntriesEachTimeItOpensAndPutsThemFirst)
{
    load();
    bool offersPreview = false;
    int previews = 0;
    // The callback captures offersPreview by reference, so flipping the flag changes what the next
    // opening asks for without making a new button.
    VoskToolbarIconButton* more = makeMore(page.get(), true, nullptr, &window, [&](QMenu& menu) {
        if (!offersPreview)
            return;
        QObject::connect(menu.addAction(QStringLiteral("Preview Online")), &QAction::triggered, &menu, [&] { ++previews; });
        menu.addSeparator();
    });
    QMenu* menu = more->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    EXPECT_EQ(titlesOf(*menu), (QStringList{"Landscape", "Phone", "|", "Close Browser"}));

    offersPreview = true;
    emit menu->aboutToShow();
    EXPECT_EQ(titlesOf(*menu), (QStringList{"Preview Online", "|", "Landscape", "Phone", "|", "Close Browser"}));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(previews, 1);

    offersPreview = false;
    emit menu->aboutToShow();
    EXPECT_EQ(titlesOf(*menu), (QStringList{"Landscape", "Phone", "|", "Close Browser"})) << "the entry went with its page";
}

TEST_F(BrowserToolbarControlsTest, TheHoldMenuOffersToEndALoadedPageAndSaysWhyItCannot)
{
    // The bar is a local with the window as its parent. It is destroyed at the end of the test,
    // before the fixture's window, and a QObject leaves its parent when destroyed, so it is not
    // deleted twice.
    QToolBar bar(&window);
    auto* globe = makeGlobe(page.get(), false, nullptr, &bar);
    bar.addWidget(globe);
    QWidget* place = makeGlobeHoldMenu(page.get(), false, nullptr, &bar);
    bar.addWidget(place);
    auto* holdMenu = place->findChild<ToolbarButtonHoldMenu*>();
    ASSERT_NE(holdMenu, nullptr);
    EXPECT_EQ(holdMenu->menu(), nullptr) << "a blank page offers nothing";
    load();
    ASSERT_NE(holdMenu->menu(), nullptr);
    // value(0) gives null for an empty list where at(0) would assert, so a missing row fails the
    // next check instead of ending the program.
    const QAction* end = holdMenu->menu()->actions().value(0);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->text(), "End Browser Session");
    EXPECT_EQ(end->toolTip(), "The agent is using the page");
    EXPECT_FALSE(end->isEnabled());
}

TEST_F(BrowserToolbarControlsTest, ThePageSectionIsOffWithoutAPageOrWhileAttachingIsRefused)
{
    struct Case {
        bool loaded;
        bool canAttach;
        bool enabled;
    };
    // The order of the rows matters: the page is shared by all three and stays loaded once loaded,
    // so the row without a page has to come first.
    for (const Case& row : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        if (row.loaded)
            load();
        QMenu menu;
        int screenshots = 0;
        int annotations = 0;
        addPageMenuSection(menu, page.get(), row.canAttach, [&] { ++screenshots; }, [&] { ++annotations; });
        EXPECT_EQ(titlesOf(menu), (QStringList{"|", "Annotate", "Screenshot Webpage"}));
        EXPECT_EQ(menu.actions().at(1)->isEnabled(), row.enabled);
        // Triggering a disabled action does nothing, so the counts below show that a refused row
        // does not reach its callback.
        menu.actions().at(1)->trigger();
        menu.actions().at(2)->trigger();
        EXPECT_EQ(annotations, row.enabled ? 1 : 0);
        EXPECT_EQ(screenshots, row.enabled ? 1 : 0);
    }
}

} // namespace
} // namespace vosk::browser_toolbar_controls_tests
