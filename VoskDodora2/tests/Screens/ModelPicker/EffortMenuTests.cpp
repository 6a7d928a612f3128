/*
 * Checks the effort menu through real widgets: the rows it offers for the chat's model, the row it
 * marks, what a chosen row stores and when the menu is visible. Tests set the auth mode, provider
 * or pick in the fixture's stores, add menus built on them and then read titles, accessible texts
 * or pixels. The stored effort is one app-wide value, so a row triggered in one menu shows up in
 * the others without rebuilding them.
 */
#include "Screens/ModelPicker/EffortMenu.h"

#include "Screens/ModelPicker/ModelMenuFixture.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>

namespace vosk::testing {
namespace {

using duzudevi::AIProvider;
using duzudevi::ModelChoice;
using Effort = duzudevi::OpenAIReasoningEffort;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

class EffortMenuTest : public ModelMenuFixture {
protected:
    // The window owns the menu, so callers never delete it. It has to be shown as well:
    // isVisible() stays false for a child of a hidden window, whatever the menu itself decided.
    EffortMenu* addMenu(const QString& chatID)
    {
        auto* menu = new EffortMenu(chatID, services(), &window);
        layout->addWidget(menu);
        window.show();
        return menu;
    }

    static QStringList rowTitles(const EffortMenu& menu)
    {
        QStringList titles;
        for (const QAction* row : menu.rows()->actions())
            titles.append(row->text());
        return titles;
    }
    // An empty string stands for no marked row, so a comparison with a title fails instead of
    // dereferencing null.
    static QString checkedRow(const EffortMenu& menu)
    {
        const QAction* checked = menu.rows()->checkedAction();
        return checked ? checked->text() : QString();
    }
    // Triggers the row's action as a click would, so the menu's own handling runs. An unknown
    // title records a failure, but the test goes on.
    static void choose(const EffortMenu& menu, const QString& title)
    {
        for (QAction* row : menu.rows()->actions())
            if (row->text() == title)
                return row->trigger();
        ADD_FAILURE() << "no row " << title.toStdString();
    }
    // Reads the raw setting, without the menu's fallback to a known or nearest effort, so a test
    // can tell what is stored from what is shown.
    std::optional<QString> stored() const { return defaults->string(AIProviderSettings::openAIEffortKey); }

    // Destroyed before the base fixture's members, so the menus it owns are gone before the stores
    // they point to.
    QWidget window;
    // Needs the window to exist already, so it is declared after it; the window deletes it.
    QHBoxLayout* layout = new QHBoxLayout(&window);
};

TEST_F(EffortMenuTest, AnEffortChosenInOneChatMovesEveryOpenComposerToTheNearestItsModelTakes)
{
    AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
    picks.setPick(QStringLiteral("sol"), ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-sol")));
    picks.setPick(QStringLiteral("old"), ModelChoice(AIProvider::openAI, QStringLiteral("gpt-5.5")));
    EffortMenu* sol = addMenu(QStringLiteral("sol"));
    EffortMenu* old = addMenu(QStringLiteral("old"));
    ASSERT_TRUE(sol->isVisible());
    ASSERT_TRUE(old->isVisible());
    EXPECT_EQ(rowTitles(*sol), (QStringList{"Low", "Medium", "High", "Extra High", "Max"}));
    EXPECT_EQ(rowTitles(*old), (QStringList{"Low", "Medium", "High", "Extra High"}));
    // No effort has been stored yet, so this is the default.
    EXPECT_EQ(checkedRow(*sol), "Medium");
    EXPECT_EQ(sol->accessibleName(), "Effort, Medium");
    EXPECT_EQ(sol->accessibleDescription(), "Chooses how hard the model reasons");

    choose(*sol, QStringLiteral("Max"));
    EXPECT_EQ(stored(), QStringLiteral("max"));
    EXPECT_EQ(sol->effectiveEffort(), Effort::max);
    EXPECT_EQ(checkedRow(*sol), "Max");
    EXPECT_EQ(old->effectiveEffort(), Effort::xhigh) << "the other chat's model takes no Max";
    EXPECT_EQ(checkedRow(*old), "Extra High");
    EXPECT_EQ(old->accessibleName(), "Effort, Extra High");
    EXPECT_EQ(stored(), QStringLiteral("max")) << "showing the nearest effort writes nothing";

    // Because the stored value was never lowered to Extra High, a model that takes Max brings the
    // chat back to it without a new choice.
    picks.setPick(QStringLiteral("old"), ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-luna")));
    EXPECT_EQ(old->effectiveEffort(), Effort::max);
    EXPECT_EQ(rowTitles(*old).last(), "Max");
    EXPECT_EQ(checkedRow(*old), "Max");

    choose(*old, QStringLiteral("Low"));
    EXPECT_EQ(stored(), QStringLiteral("low"));
    EXPECT_EQ(sol->effectiveEffort(), Effort::low);
}

TEST_F(EffortMenuTest, AnUnknownStoredEffortShowsMediumAndStaysUntilARowIsChosen)
{
    AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
    defaults->setValue(AIProviderSettings::openAIEffortKey, QStringLiteral("turbo"));
    picks.setPick(QStringLiteral("sol"), ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-sol")));
    EffortMenu* menu = addMenu(QStringLiteral("sol"));
    EXPECT_EQ(checkedRow(*menu), "Medium");
    EXPECT_EQ(stored(), QStringLiteral("turbo"));
    // Medium is already marked, so the group's checked row does not change. The menu has to react
    // to the trigger itself, or this choice would be lost.
    choose(*menu, QStringLiteral("Medium"));
    EXPECT_EQ(stored(), QStringLiteral("medium")) << "choosing the marked row writes it";
    EXPECT_EQ(checkedRow(*menu), "Medium");
}

TEST_F(EffortMenuTest, TheGaugeShowsOnlyForOpenAIChatsReachedWithAKeyOrAKnownAccount)
{
    EffortMenu* menu = addMenu(QStringLiteral("chat"));
    EXPECT_FALSE(menu->isVisible()) << "a chat without a pick follows the app-wide free models";

    AIProviderSettings::setSelectedProvider(AIProvider::openAI);
    EXPECT_FALSE(menu->isVisible()) << "ChatGPT mode without an account";

    signInToChatGPT();
    ASSERT_TRUE(chatGPT->account());
    EXPECT_TRUE(menu->isVisible());

    // The account is still signed in, so the pick's provider alone hides the gauge.
    picks.setPick(QStringLiteral("chat"), ModelChoice(AIProvider::premiumModels, QStringLiteral("big")));
    EXPECT_FALSE(menu->isVisible());

    // Back on OpenAI, so that the missing account is the only reason left to hide it.
    picks.setPick(QStringLiteral("chat"), ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-sol")));
    chatGPT->signOut(QStringLiteral("accounts"));
    signintesting::settle();
    EXPECT_FALSE(menu->isVisible());
    AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
    EXPECT_TRUE(menu->isVisible()) << "with an API key no account is needed";
}

TEST_F(EffortMenuTest, TheNeedlePointsFurtherRoundForAHigherEffort)
{
    AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
    picks.setPick(QStringLiteral("sol"), ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-sol")));
    EffortMenu* menu = addMenu(QStringLiteral("sol"));
    // The sample points below are fixed positions in the widget, so they mean something only at
    // this size.
    ASSERT_EQ(menu->size(), QSize(EffortMenu::frameSide, EffortMenu::frameSide));

    // Halfway along the needle: lower left for Low, lower right for Max.
    const QPoint lowerLeft(12, 20);
    const QPoint lowerRight(20, 20);
    // Compares with a pixel near the top centre instead of a fixed colour, so the check holds
    // under any palette as long as nothing is drawn there.
    const auto inked = [&](const QImage& image, QPoint at) {
        return image.pixelColor(at) != image.pixelColor(QPoint(EffortMenu::frameSide / 2, 4));
    };
    choose(*menu, QStringLiteral("Low"));
    const QImage low = menu->grab().toImage();
    choose(*menu, QStringLiteral("Max"));
    const QImage max = menu->grab().toImage();
    // Both points are checked for both efforts, so a needle that never moves fails, and so does a
    // gauge that inks both sides.
    EXPECT_TRUE(inked(low, lowerLeft));
    EXPECT_FALSE(inked(low, lowerRight));
    EXPECT_TRUE(inked(max, lowerRight));
    EXPECT_FALSE(inked(max, lowerLeft));
}

} // namespace
} // namespace vosk::testing
