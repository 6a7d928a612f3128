/*
 * Fills real menus with the screenshot sections and checks the order of the entries, whether they
 * are enabled and which callback each one runs. A section is made from three callbacks, in the
 * order may-attach, screenshot, annotate, and is itself a function called with the menu to fill.
 * The entries come in the other order, Annotate first. The browser cases vary both the page and
 * the attach answer; the simulator cases vary only the attach answer.
 */
#include "Screens/WorkspaceRuntime/ScreenshotMenuSection.h"

#include "Core/Browser/WebPageSession.h"
#include "Support/FakeWebPageEngine.h"

#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::screenshot_menu_section_tests {
namespace {

struct SectionCase {
    const char* name;
    bool pageLoaded;
    bool canAttach;
    bool enabled;
};

// The section's entries, without the separator that sets it apart.
QList<QAction*> entriesOf(const QMenu& menu)
{
    QList<QAction*> entries;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator())
            entries.append(action);
    }
    return entries;
}

class BrowserPageSection : public ::testing::TestWithParam<SectionCase> {};

TEST_P(BrowserPageSection, AnnotateThenScreenshotOffWhenNothingMayBeAttachedOrThePageIsBlank)
{
    auto fake = std::make_unique<vosk::testing::FakeWebPageEngine>();
    // The session takes ownership of the engine, so this raw pointer is kept to drive the fake and
    // is valid only while the page holds it.
    vosk::testing::FakeWebPageEngine* engine = fake.get();
    WebPageSession page(std::move(fake), WebPageViewport::desktop, false);
    // The load has to finish before the page's state is synced from the engine; without these
    // steps the page stays blank.
    if (GetParam().pageLoaded) {
        engine->load(QUrl(QStringLiteral("https://example.com/")));
        engine->finishLoad();
        page.syncPageState();
    }
    int screenshots = 0;
    int annotations = 0;
    const bool canAttach = GetParam().canAttach;
    QMenu menu;
    ScreenshotMenuSection::browserPage(&page,
        {[canAttach] { return canAttach; }, [&] { ++screenshots; }, [&] { ++annotations; }})(menu);

    const QList<QAction*> entries = entriesOf(menu);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "Annotate");
    EXPECT_EQ(entries[1]->text(), "Screenshot Webpage");
    for (QAction* action : entries)
        EXPECT_EQ(action->isEnabled(), GetParam().enabled) << action->text().toStdString();
    // Each entry is triggered once, so swapped callbacks would still give equal totals here; the
    // texts checked above fix the order.
    entries[0]->trigger();
    entries[1]->trigger();
    // A disabled action does not trigger.
    EXPECT_EQ(annotations, GetParam().enabled ? 1 : 0);
    EXPECT_EQ(screenshots, GetParam().enabled ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BrowserPageSection,
    ::testing::Values(SectionCase{"loadedPage", true, true, true}, SectionCase{"blankPage", false, true, false},
        SectionCase{"nothingMayBeAttached", true, false, false}),
    [](const ::testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.name); });

TEST(SimulatorScreenSection, AnnotateThenScreenshotSimulatorOffWhenNothingMayBeAttached)
{
    // A new menu and counter for each pass keep the entry count at 2 and the screenshot count at 0
    // or 1.
    for (const bool canAttach : {true, false}) {
        int screenshots = 0;
        QMenu menu;
        ScreenshotMenuSection::simulatorScreen({[canAttach] { return canAttach; }, [&] { ++screenshots; }, {}})(menu);
        const QList<QAction*> entries = entriesOf(menu);
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0]->text(), "Annotate");
        EXPECT_EQ(entries[1]->text(), "Screenshot Simulator");
        EXPECT_EQ(entries[1]->isEnabled(), canAttach);
        entries[1]->trigger();
        EXPECT_EQ(screenshots, canAttach ? 1 : 0);
    }
}

} // namespace
} // namespace vosk::screenshot_menu_section_tests
