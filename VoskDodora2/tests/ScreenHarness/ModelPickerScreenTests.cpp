/*
 * Drives the composer's model menu, usage meter, accounts sheet and effort menu in one launched
 * window, with the backend, the model server and the ChatGPT service answered by fakes. Picks are
 * checked on the button, in the stored settings and in the recorded analytics. The tests run in
 * order on one chat and hand state on: the first leaves it on GLM Fast, the second moves it to GLM
 * Steady, the third signs in to ChatGPT and out again, and the fourth goes on with an API key.
 * Answers are set or queued before the step that makes the app ask for them.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ModelMenuDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "Screens/Accounts/AccountsSheet.h"
#include "Screens/AllowanceBars/ModelSwitchedBar.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Views/Controls/AnchoredPopover.h"
#include "Views/Controls/AnimatedHeight.h"
#include "Views/Controls/BorderedCapsuleButton.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/ModelPicker/EffortMenu.h"
#include "Screens/ModelPicker/ModelMenuButton.h"
#include "Screens/ModelPicker/ModelPickerActionRow.h"
#include "Screens/ModelPicker/ModelPickerHeadingRow.h"
#include "Screens/ModelPicker/ModelPickerMenu.h"
#include "Screens/ModelPicker/ModelPickerModelRow.h"
#include "Screens/ModelPicker/ModelPickerPage.h"
#include "Screens/ModelPicker/ModelPickerPanel.h"
#include "Screens/ModelPicker/ModelPickerRootList.h"
#include "Screens/ModelPicker/ModelPickerTransitionLayer.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Screens/Usage/UsagePages.h"
#include "Screens/Usage/UsageRingView.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Storage/ChatModel.h"

#include <QAction>
#include <QActionGroup>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace vosk::screens {
namespace {

// The composer's model picker, effort menu, allowance bars and usage meter
// of a chat in the project "Orchard", signed in to the product's account,
// OpenAI reached through ChatGPT with nobody signed in there and no key
// stored, and a hosted catalogue of two free models (one of them in the
// "Fast" allowance tier) and one premium model. The tests follow each other
// in one launch, each starting from the chat the one before left.
class ModelPickerScreenTest : public ScreenTest<ModelPickerScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Orchard");
    // The first four and last four characters come back in the masked form, sk-f****WXYZ, that the
    // accounts sheet shows.
    static inline const QString typedKey = QStringLiteral("sk-flows-0123456789abcdefWXYZ");

    // The limit "fast" of glm-fast refers to the key in the limits list, whose name gives the
    // wording "Fast models". GLM Steady has no limit and is the default, which makes it the model
    // to fall back on when the tier is spent.
    static inline const QByteArray catalogue =
        R"({"models":[)"
        R"({"id":"glm-steady","tier":"free","name":"GLM Steady","mode":"m2","api_format":"chat_completions","context_window":983040,"is_default":true},)"
        R"({"id":"glm-fast","tier":"free","name":"GLM Fast","mode":"m3","api_format":"chat_completions","context_window":983040,"limit":"fast"},)"
        R"({"id":"big-sol","tier":"premium","name":"Big Sol","mode":"m7","api_format":"responses","context_window":1050000}],)"
        R"("limits":[{"key":"fast","name":"Fast"}]})";

    // 80 of 100 daily sips left; 30 of the Fast tier's 50.
    static QByteArray balance(double fastLeft, double periodic = 0.8)
    {
        // The shares shown are what is left over the daily amount: 0.8 of 1.0 reads "80% left",
        // and 0.3 of the tier's 0.5 reads "60% left". The defaulted argument lets a test spend the
        // tier alone.
        return QStringLiteral(R"({"initial_free_balance":0,"periodic_free_balance":%1,"subscription_balance":0,)"
                              R"("purchased_balance":0,"daily_allowance":1.0,"limits":[{"key":"fast","daily":0.5,"left":%2}]})")
            .arg(periodic)
            .arg(fastLeft)
            .toUtf8();
    }

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(projectName);
            // A standing answer serves repeated reads until a test replaces it.
            session.backend().setStandingAnswer("GET", QStringLiteral("auth/models"), {200, catalogue});
            session.backend().setStandingAnswer("GET", QStringLiteral("auth/me/balance"), {200, balance(0.3)});
            namespace Settings = duzudevi::AIProviderSettings;
            Settings::setSelectedProvider(duzudevi::AIProvider::freeModels);
            Settings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::chatGPT);
            // With no key, and ChatGPT chosen but nobody signed in, the OpenAI page starts without
            // models; the sign-in test relies on this.
            Settings::deleteAPIKey(duzudevi::AIProvider::openAI);
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    static AgentRoundAnswers& agentAnswers()
    {
        // Static, because the model server goes on asking it for answers after the launch has been
        // prepared, and every test queues into the same object.
        static AgentRoundAnswers answers;
        return answers;
    }

    // The chat the tests work in, made by the first test that needs it.
    static ChatScreen* chat()
    {
        // A chat already on screen is used again with the model and provider an earlier test left
        // it, so a test that expects a certain model needs its predecessors to have run.
        if (ChatScreen* shown = shownChatScreen())
            return shown;
        return startNewChat();
    }

    static ModelPickerMenu* menu(ChatScreen* screen) { return screen->inputBar()->modelPickerMenu(); }

    // A setting that was never written reads as an empty string, so comparisons simply fail
    // instead of needing a check for presence.
    static QString stored(const QString& key) { return app().storedSettings().value(key).toString(); }

    static QList<testing::RecordingAnalyticsClient::Event> events(const QString& name)
    {
        return app().analytics().events(name);
    }

    // The root list's headings, in order.
    static std::vector<ModelPickerHeading> headings(ModelPickerPanel* panel)
    {
        std::vector<ModelPickerHeading> shown;
        for (auto* row : panel->rootList()->findChildren<ModelPickerHeadingRow*>())
            shown.push_back(row->heading());
        return shown;
    }

    static ModelPickerModelRow* modelRow(ModelPickerPage* page, const QString& id)
    {
        for (auto* row : page->findChildren<ModelPickerModelRow*>()) {
            // Skips rows the page holds but does not show; null therefore means that a person
            // could not pick the model now.
            if (row->isVisible() && row->row().id == id)
                return row;
        }
        return nullptr;
    }

    static QStringList actionTitles(ModelPickerPage* page)
    {
        QStringList titles;
        for (auto* row : page->findChildren<ModelPickerActionRow*>()) {
            if (row->isVisible())
                titles.append(row->row().title);
        }
        return titles;
    }

    static ModelPickerActionRow* actionRow(ModelPickerPage* page, const QString& title)
    {
        for (auto* row : page->findChildren<ModelPickerActionRow*>()) {
            // Matches the title exactly, including the ellipsis character in "Use an API Key…".
            if (row->isVisible() && row->row().title == title)
                return row;
        }
        return nullptr;
    }

    // Opens the panel, goes to the heading's page and picks the model:
    // the popover closes and the button names the model.
    static void pick(ChatScreen* screen, ModelPickerHeading heading, const QString& id, const QString& name)
    {
        ModelPickerPanel* panel = openModelMenu(screen);
        ASSERT_TRUE(panel);
        ModelPickerPage* page = showModelMenuPage(panel, heading);
        ASSERT_TRUE(page);
        ModelPickerModelRow* row = modelRow(page, id);
        ASSERT_TRUE(row) << "no row of " << id.toStdString();
        // Checked before the click, which closes the popover the row belongs to.
        EXPECT_EQ(row->row().name, name);
        EXPECT_TRUE(row->isEnabled());
        click(row);
        // Tests open the panel again after a pick, so it has to be gone before this returns.
        ASSERT_TRUE(waitUntil([&] { return !menu(screen)->showsPanel(); })) << "a pick leaves the popover open";
        EXPECT_TRUE(waitUntil([&] { return menu(screen)->menuButton()->text() == name; }))
            << menu(screen)->menuButton()->text().toStdString();
        EXPECT_EQ(menu(screen)->menuButton()->accessibleName(), QStringLiteral("Model, ") + name);
    }

    // Expects the composer's picker as the entry point, so a switch the app makes by itself, as
    // for a spent tier, has to be checked without this helper.
    static void expectPlanSwitch(const testing::RecordingAnalyticsClient::Event& event, const QString& plan,
                                 const QString& previousPlan, const QString& model, const QString& previousModel)
    {
        EXPECT_EQ(event.properties.value(QStringLiteral("plan")).toString(), plan);
        EXPECT_EQ(event.properties.value(QStringLiteral("previous_plan")).toString(), previousPlan);
        EXPECT_EQ(event.properties.value(QStringLiteral("model")).toString(), model);
        EXPECT_EQ(event.properties.value(QStringLiteral("previous_model")).toString(), previousModel);
        EXPECT_EQ(event.properties.value(QStringLiteral("entry_point")).toString(), QStringLiteral("composer_model_picker"));
    }

    // Null when the input bar has no ring, or one of another type; openUsage reports that as a
    // failed test.
    static UsageRingView* ring(ChatScreen* screen) { return qobject_cast<UsageRingView*>(screen->inputBar()->usageRing()); }

    // Opens the usage popover as a click on the meter does.
    static UsagePages* openUsage(ChatScreen* screen)
    {
        UsageRingView* meter = ring(screen);
        if (!meter || !waitUntil([&] { return meter->isVisible(); })) {
            ADD_FAILURE() << "no usage meter is shown";
            return nullptr;
        }
        click(meter);
        // Waits for the slide to end as well, so that the labels and buttons used next stand in
        // their final places.
        if (!waitUntil([&] { return meter->showsBreakdown() && meter->pages() && !meter->pages()->isSliding(); })) {
            ADD_FAILURE() << "the meter opened no popover";
            return nullptr;
        }
        return meter->pages();
    }

    // How many pixels of the widget stand out from its corner as strongly
    // as the core of text drawn at full strength does.
    static int strongPixels(const Screenshot& shot, QWidget* widget)
    {
        // The corner pixel serves as the background, and the absolute difference works on light
        // and dark themes alike. On a background of lightness 255, text at 40 differs by 215 and
        // is counted, while faded text at 150 differs by 105 and is not.
        const int background = shot.pixel(widget, QPoint(0, 0)).lightness();
        return shot.count(widget, widget->rect(), [background](QColor pixel) { return std::abs(pixel.lightness() - background) > 140; });
    }

    static void closePopover(AnchoredPopover* popover)
    {
        // Nothing to close counts as closed, so a caller may pass the popover of a menu that never
        // opened one.
        if (!popover)
            return;
        press(popover, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !popover || !popover->isVisible(); })) << "Escape leaves the popover open";
    }
};

} // namespace

// Goes from GLM Steady to Big Sol and then to GLM Fast, where the next test expects to find the
// chat.
TEST_F(ModelPickerScreenTest, PicksOnTheFreeAndPremiumPagesShowOnTheButtonLandInTheSettingsAndAreRecorded)
{
    ChatScreen* screen = chat();
    ASSERT_TRUE(screen);
    // A chat without a pick of its own follows the app-wide free models,
    // on the catalogue's default model once the backend's list has come.
    ASSERT_TRUE(waitUntil([&] { return menu(screen)->menuButton()->text() == QStringLiteral("GLM Steady"); }))
        << menu(screen)->menuButton()->text().toStdString();

    // The panel opens on the page that holds the chat's model; the
    // headings offer the premium models to a signed-in account.
    ModelPickerPanel* panel = openModelMenu(screen);
    ASSERT_TRUE(panel);
    // Read without showModelMenuPage, which would go to the page itself and hide where the panel
    // opened.
    EXPECT_EQ(panel->page(), ModelPickerHeading::free);
    ModelPickerPage* page = panel->currentPage();
    ASSERT_TRUE(modelRow(page, QStringLiteral("glm-steady")));
    EXPECT_TRUE(modelRow(page, QStringLiteral("glm-steady"))->row().selected);
    ASSERT_TRUE(modelRow(page, QStringLiteral("glm-fast")));
    EXPECT_FALSE(modelRow(page, QStringLiteral("glm-fast"))->row().selected);
    click(page->backButton());
    ASSERT_TRUE(waitUntil([&] { return !panel->page() && modelPanelIsSettled(panel); })) << "Back did not return to the headings";
    EXPECT_EQ(headings(panel), (std::vector{ModelPickerHeading::free, ModelPickerHeading::premium, ModelPickerHeading::openAI}));
    closePopover(menu(screen)->popover());
    ASSERT_TRUE(waitUntil([&] { return !events(QStringLiteral("model_picker_opened")).isEmpty(); }));
    // This event and the provider setting say "freeModels", while the plan_switched events below
    // say "free" for the same plan.
    EXPECT_EQ(events(QStringLiteral("model_picker_opened")).back().properties.value(QStringLiteral("plan")).toString(),
              QStringLiteral("freeModels"));

    pick(screen, ModelPickerHeading::premium, QStringLiteral("big-sol"), QStringLiteral("Big Sol"));
    EXPECT_TRUE(waitUntil([&] { return stored(duzudevi::AIProviderSettings::premiumModelKey) == QStringLiteral("big-sol"); }));
    EXPECT_EQ(stored(duzudevi::AIProviderSettings::providerKey), QStringLiteral("premiumModels"));
    // Exactly one: opening the panel, going back and closing it without a pick recorded no switch.
    ASSERT_EQ(events(QStringLiteral("plan_switched")).size(), 1);
    expectPlanSwitch(events(QStringLiteral("plan_switched")).back(), QStringLiteral("premium"), QStringLiteral("free"),
                     QStringLiteral("big-sol"), QStringLiteral("glm-steady"));

    pick(screen, ModelPickerHeading::free, QStringLiteral("glm-fast"), QStringLiteral("GLM Fast"));
    // The model's setting is waited for and the provider's is then read at once, so the two have
    // to be stored together or the provider first.
    EXPECT_TRUE(waitUntil([&] { return stored(duzudevi::AIProviderSettings::freeModelKey) == QStringLiteral("glm-fast"); }));
    EXPECT_EQ(stored(duzudevi::AIProviderSettings::providerKey), QStringLiteral("freeModels"));
    ASSERT_EQ(events(QStringLiteral("plan_switched")).size(), 2);
    expectPlanSwitch(events(QStringLiteral("plan_switched")).back(), QStringLiteral("free"), QStringLiteral("premium"),
                     QStringLiteral("glm-fast"), QStringLiteral("big-sol"));

    // Picking the chat's own model again stores it but is no switch.
    pick(screen, ModelPickerHeading::free, QStringLiteral("glm-fast"), QStringLiteral("GLM Fast"));
    EXPECT_EQ(events(QStringLiteral("plan_switched")).size(), 2);
    // Hosted models take no reasoning effort.
    EXPECT_FALSE(screen->inputBar()->effortMenu()->isVisible());
}

// Works through three balances: both allowances partly left, the Fast tier spent, and then the
// whole day spent. Starts on GLM Fast, since a chat on a model outside the tier would have no
// reason to move.
TEST_F(ModelPickerScreenTest, TheAllowancePageShowsTheTiersAndASpentTierMovesTheChatWithABarThatOKDismisses)
{
    ChatScreen* screen = chat();
    ASSERT_TRUE(screen);
    ASSERT_EQ(menu(screen)->menuButton()->text(), QStringLiteral("GLM Fast"));

    // The meter's popover reads the allowance again each time it opens.
    const int balanceReads = app().backend().count("GET", QStringLiteral("auth/me/balance"));
    UsagePages* pages = openUsage(screen);
    ASSERT_TRUE(pages);
    EXPECT_FALSE(pages->showsContext()) << "a free chat opens on its usage page";
    // Asks for more reads than before and not for one exactly, as something else in the window may
    // read the balance too.
    EXPECT_TRUE(waitUntil([&] { return app().backend().count("GET", QStringLiteral("auth/me/balance")) > balanceReads; }));
    QStringList texts;
    EXPECT_TRUE(waitUntil([&] {
        // Kept outside the lambda so that the failure message can list the labels last seen.
        texts = shownLabelTexts(pages->usagePage());
        return texts.contains(QStringLiteral("All Models overall allowance")) && texts.contains(QStringLiteral("80% left"))
            && texts.contains(QStringLiteral("Fast Models allowance")) && texts.contains(QStringLiteral("60% left"));
    })) << texts.join(u'|').toStdString();
    closePopover(ring(screen)->popover());

    // The Fast tier is spent; the next read, which the opened panel starts,
    // finds it so, and the chat moves to the model without a tier.
    app().backend().setStandingAnswer("GET", QStringLiteral("auth/me/balance"), {200, balance(0)});
    // The new balance was put in place first, because opening the panel is what makes the app read
    // it.
    ModelPickerPanel* panel = openModelMenu(screen);
    ASSERT_TRUE(panel);
    ModelSwitchedBar* bar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (bar = find<ModelSwitchedBar>()) != nullptr; })) << "no bar tells of the switch";
    EXPECT_EQ(bar->switchedText(), QStringLiteral("Switched to GLM Steady"));
    EXPECT_EQ(bar->headline(), QStringLiteral("Fast models are used up for today"));
    EXPECT_EQ(bar->okButton()->text(), QStringLiteral("OK"));
    // The fallback is stored as the app-wide free model, just as a person's own pick would be.
    EXPECT_TRUE(waitUntil([&] { return stored(duzudevi::AIProviderSettings::freeModelKey) == QStringLiteral("glm-steady"); }));
    const auto switched = events(QStringLiteral("plan_switched"));
    ASSERT_FALSE(switched.isEmpty());
    // This entry point sets the app's own switch apart from a pick in the composer.
    EXPECT_EQ(switched.back().properties.value(QStringLiteral("entry_point")).toString(), QStringLiteral("model_limit_used_up"));
    EXPECT_EQ(switched.back().properties.value(QStringLiteral("previous_model")).toString(), QStringLiteral("glm-fast"));

    // The open panel follows: the spent tier's row is dimmed and cannot be chosen.
    ModelPickerModelRow* spent = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        // Looked up again at each poll, because the page may rebuild its rows when the new balance
        // arrives.
        spent = panel->currentPage() ? modelRow(panel->currentPage(), QStringLiteral("glm-fast")) : nullptr;
        return spent && spent->row().usedUp && !spent->isEnabled();
    }));
    // It is drawn faded, as well: no pixel of its name stands out as
    // strongly as those of a row that can be chosen.
    ModelPickerModelRow* usable = panel->currentPage() ? modelRow(panel->currentPage(), QStringLiteral("glm-steady")) : nullptr;
    // Both rows are dereferenced for the screenshots below, so a missing one ends the test here.
    ASSERT_TRUE(spent && usable);
    int strongInSpent = -1;
    int strongInUsable = -1;
    EXPECT_TRUE(waitUntil([&] {
        // One shot serves both rows, so they are compared at the same moment and under the same
        // theme.
        const Screenshot shot = Screenshot::of(spent);
        strongInSpent = strongPixels(shot, spent);
        strongInUsable = strongPixels(shot, usable);
        // The floor of ten in the usable row keeps a blank or unfinished picture from passing as a
        // faded one.
        return strongInSpent == 0 && strongInUsable >= 10;
    })) << "strongly drawn pixels: " << strongInSpent << " in the spent row, " << strongInUsable << " in a usable one";
    // The bar's OK button is clicked next, and an open popover could take that click for itself.
    closePopover(menu(screen)->popover());
    EXPECT_TRUE(waitUntil([&] { return menu(screen)->menuButton()->text() == QStringLiteral("GLM Steady"); }));

    // OK dismisses the bar and its notice.
    click(bar->okButton());
    EXPECT_TRUE(waitUntil([&] { return !find<ModelSwitchedBar>(); })) << "OK leaves the bar on screen";
    EXPECT_EQ(menu(screen)->menuButton()->text(), QStringLiteral("GLM Steady"));

    // The whole day's allowance spent: the popover says so and the meter's
    // bottle, empty now, is drawn in red.
    UsageRingView* meter = ring(screen);
    // Red has to lead the stronger of the other two channels by more than 60. White or grey gives
    // 0 whatever its brightness, while a colour of 210, 60, 50 gives 150 and counts.
    const auto reddish = [](QColor pixel) { return pixel.red() - std::max(pixel.green(), pixel.blue()) > 60; };
    // A baseline taken while 80% of the overall allowance is left, as spending the Fast tier did
    // not touch it; the red found later must then come from the empty bottle.
    EXPECT_EQ(Screenshot::of(meter).count(meter, meter->rect(), reddish), 0) << "red with most of the allowance left";
    app().backend().setStandingAnswer("GET", QStringLiteral("auth/me/balance"), {200, balance(0, 0)});
    // Opening the popover reads the balance again, which is how the answer set just above reaches
    // the meter.
    pages = openUsage(screen);
    ASSERT_TRUE(pages);
    EXPECT_TRUE(waitUntil([&] {
        texts = shownLabelTexts(pages->usagePage());
        return texts.contains(QStringLiteral("All Models overall allowance")) && texts.contains(QStringLiteral("0% left"));
    })) << texts.join(u'|').toStdString();
    closePopover(ring(screen)->popover());
    int red = 0;
    EXPECT_TRUE(waitUntil([&] { return (red = Screenshot::of(meter).count(meter, meter->rect(), reddish)) >= 10; }))
        << "the spent allowance's bottle is not red: " << red << " red pixels";
    // The chat is already on a model without a tier, so with the overall allowance spent there is
    // no switch for a bar to tell of.
    EXPECT_FALSE(find<ModelSwitchedBar>()) << "a spent allowance moves no chat";
}

// Expects the chat on GLM Steady, as the allowance test left it, and ends signed out with the chat
// still on OpenAI, from where the API-key test goes on.
TEST_F(ModelPickerScreenTest, ChatGPTSignInFromTheOpenAIPageShowsThePlanUsageWhichRefreshesAndSignOutEndsIt)
{
    ChatScreen* screen = chat();
    ASSERT_TRUE(screen);
    ModelPickerPanel* panel = openModelMenu(screen);
    ASSERT_TRUE(panel);
    ModelPickerPage* page = showModelMenuPage(panel, ModelPickerHeading::openAI);
    ASSERT_TRUE(page);
    EXPECT_EQ(actionTitles(page), (QStringList{QStringLiteral("Sign In"), QStringLiteral("Use an API Key…")}));
    EXPECT_TRUE(page->findChildren<ModelPickerModelRow*>().isEmpty()) << "no models without a sign-in or key";

    // The sign-in opens the service's page in the browser, which comes back
    // to the app's listener; the chat then moves to the stored OpenAI model.
    const qsizetype keychainItems = app().keychain().itemCount();
    click(actionRow(page, QStringLiteral("Sign In")));
    EXPECT_TRUE(waitUntil([&] { return !menu(screen)->showsPanel(); }));
    // The account appears after the browser's return and the token exchange, so the checks on the
    // opened address and the token requests can follow without waiting.
    ASSERT_TRUE(waitUntil([] { return ChatGPTAccountState::shared().account().has_value(); })) << "the sign-in never completed";
    ASSERT_FALSE(app().browser().openedURLs().isEmpty());
    // Just the path is compared, because the query of an authorization address holds values made
    // anew for each sign-in.
    EXPECT_EQ(app().browser().openedURLs().back().path(), testsupport::FakeOpenAIAuthServer::authorizePath);
    EXPECT_EQ(app().openAIAuthServer().requests(testsupport::FakeOpenAIAuthServer::tokenPath).size(), 1);
    EXPECT_EQ(ChatGPTAccountState::shared().account()->email, QStringLiteral("person@example.com"));
    // How many entries a session takes is left open here. The check after signing out wants the
    // earlier count back exactly, so an entry left behind fails there.
    EXPECT_GT(app().keychain().itemCount(), keychainItems) << "the ChatGPT session is kept in the keyring";
    EXPECT_TRUE(waitUntil([&] { return menu(screen)->menuButton()->text() == QStringLiteral("GPT-6 Sol"); }))
        << menu(screen)->menuButton()->text().toStdString();
    EXPECT_EQ(stored(duzudevi::AIProviderSettings::providerKey), QStringLiteral("openAI"));
    EXPECT_EQ(stored(duzudevi::AIProviderSettings::authModeKey), QStringLiteral("chatgpt"));
    ASSERT_FALSE(events(QStringLiteral("plan_switched")).isEmpty());
    // Completing the sign-in moves the chat without a pick, yet it is recorded with the picker as
    // its entry point, since it began on the picker's page.
    expectPlanSwitch(events(QStringLiteral("plan_switched")).back(), QStringLiteral("openAI"), QStringLiteral("free"),
                     QStringLiteral("gpt-6-sol"), QStringLiteral("glm-steady"));
    EXPECT_TRUE(waitUntil([&] { return screen->inputBar()->effortMenu()->isVisible(); })) << "a ChatGPT chat offers efforts";

    // The meter reads the plan's usage; its popover shows the windows, and
    // Refresh reads them again at once.
    EXPECT_TRUE(waitUntil([&] { return !app().chatGPTBackend().usageRequests().isEmpty(); })) << "the plan's usage was never read";
    UsagePages* pages = openUsage(screen);
    ASSERT_TRUE(pages);
    QStringList texts;
    EXPECT_TRUE(waitUntil([&] {
        texts = shownLabelTexts(pages->usagePage());
        return texts.contains(QStringLiteral("Plan usage limits · Plus")) && texts.contains(QStringLiteral("5-hour limit"))
            && texts.contains(QStringLiteral("13%")) && texts.contains(QStringLiteral("Weekly limit"))
            && texts.contains(QStringLiteral("40%"));
    })) << texts.join(u'|').toStdString();
    // Taken once the popover shows its figures, so that the read made on opening is less likely to
    // be counted as the one Refresh makes.
    const qsizetype usageReads = app().chatGPTBackend().usageRequests().size();
    QAbstractButton* refresh = findButton(QStringLiteral("Refresh"));
    ASSERT_TRUE(refresh);
    click(refresh);
    // One more read exactly: a click on Refresh must not set off two.
    EXPECT_TRUE(waitUntil([&] { return app().chatGPTBackend().usageRequests().size() == usageReads + 1; }))
        << "Refresh did not read the usage again";
    EXPECT_TRUE(waitUntil([&] {
        // Found anew at each poll, as the page may replace the button while it reads. Its being
        // enabled again marks the end of the read.
        QAbstractButton* button = findButton(QStringLiteral("Refresh"));
        return button && button->isEnabled();
    }));
    closePopover(ring(screen)->popover());

    // Sign Out asks first, then ends the ChatGPT session.
    panel = openModelMenu(screen);
    ASSERT_TRUE(panel);
    // The panel opens on the page of the chat's own model, which is the OpenAI page since the
    // sign-in.
    EXPECT_EQ(panel->page(), ModelPickerHeading::openAI);
    page = panel->currentPage();
    ASSERT_TRUE(modelRow(page, QStringLiteral("gpt-6-sol")));
    EXPECT_TRUE(modelRow(page, QStringLiteral("gpt-6-sol"))->row().selected);
    ModelPickerActionRow* signOut = actionRow(page, QStringLiteral("Sign Out"));
    ASSERT_TRUE(signOut);
    click(signOut);
    QMessageBox* confirmation = nullptr;
    // The question is created some time after the click, so the pointer is fetched again until
    // there is a visible one.
    ASSERT_TRUE(waitUntil([&] { return (confirmation = menu(screen)->signOutConfirmation()) && confirmation->isVisible(); }));
    EXPECT_FALSE(menu(screen)->showsPanel()) << "the question waits for the popover to go";
    EXPECT_EQ(confirmation->text(), QStringLiteral("Sign out of ChatGPT?"));
    EXPECT_EQ(confirmation->informativeText(), QStringLiteral("The agent will stop using your ChatGPT plan until you sign in again."));
    QAbstractButton* confirm = nullptr;
    // Picked by its label, as a person would choose it, so a change of wording fails at the
    // assertion below.
    for (QAbstractButton* button : confirmation->buttons()) {
        if (button->text() == QStringLiteral("Sign Out"))
            confirm = button;
    }
    ASSERT_TRUE(confirm);
    click(confirm);
    ASSERT_TRUE(waitUntil([] { return !ChatGPTAccountState::shared().account().has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return app().keychain().itemCount() == keychainItems; })) << "the session stays in the keyring";
    EXPECT_TRUE(waitUntil([&] { return !screen->inputBar()->effortMenu()->isVisible(); }));
    panel = openModelMenu(screen);
    ASSERT_TRUE(panel);
    // The chat stays on OpenAI after signing out, so the panel opens on that page again, now with
    // the same two actions as before the sign-in.
    EXPECT_EQ(actionTitles(panel->currentPage()), (QStringList{QStringLiteral("Sign In"), QStringLiteral("Use an API Key…")}));
    closePopover(menu(screen)->popover());
}

// Needs the state the sign-in test leaves, signed out and in ChatGPT mode: the page offers the API
// key, and the mode event names "chatgpt" as the previous mode.
TEST_F(ModelPickerScreenTest, AKeySavedInTheAccountsSheetCarriesAPromptWithTheChosenEffortAndCompactNowCompacts)
{
    ChatScreen* screen = chat();
    ASSERT_TRUE(screen);
    ModelPickerPanel* panel = openModelMenu(screen);
    ASSERT_TRUE(panel);
    ModelPickerPage* page = showModelMenuPage(panel, ModelPickerHeading::openAI);
    ASSERT_TRUE(page);
    ModelPickerActionRow* useKey = actionRow(page, QStringLiteral("Use an API Key…"));
    ASSERT_TRUE(useKey);
    click(useKey);

    // The accounts sheet: API-key mode, then the key, which goes to the
    // keyring and is shown only masked.
    AccountsSheet* sheet = waitFor<AccountsSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(menu(screen)->showsPanel()) << "the sheet opens once the popover has gone";
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    click(sheet->apiKeyModeButton());
    // The field belongs to API-key mode and cannot be typed into before the click has shown it.
    ASSERT_TRUE(waitUntil([&] { return sheet->keyField()->isVisible(); }));
    EXPECT_EQ(stored(duzudevi::AIProviderSettings::authModeKey), QStringLiteral("api_key"));
    ASSERT_FALSE(events(QStringLiteral("openai_auth_mode_switched")).isEmpty());
    const auto switchedMode = events(QStringLiteral("openai_auth_mode_switched")).back().properties;
    EXPECT_EQ(switchedMode.value(QStringLiteral("mode")).toString(), QStringLiteral("api_key"));
    EXPECT_EQ(switchedMode.value(QStringLiteral("previous_mode")).toString(), QStringLiteral("chatgpt"));
    EXPECT_EQ(switchedMode.value(QStringLiteral("entry_point")).toString(), QStringLiteral("model_picker"));
    EXPECT_FALSE(sheet->saveKeyButton()->isEnabled()) << "nothing typed, nothing to save";
    type(sheet->keyField(), typedKey);
    ASSERT_TRUE(waitUntil([&] { return sheet->saveKeyButton()->isEnabled(); }));
    click(sheet->saveKeyButton());
    EXPECT_TRUE(waitUntil([&] { return sheet->keyMessage()->text() == QStringLiteral("Key saved."); }))
        << sheet->keyMessage()->text().toStdString();
    // The typed key begins with "sk-f" and ends with "WXYZ"; the characters between are replaced
    // by four stars, which do not tell its length.
    EXPECT_EQ(sheet->storedKey()->text(), QStringLiteral("Saved key: sk-f****WXYZ"));
    // The field is emptied once the key is saved, so the full key does not stay on screen.
    EXPECT_TRUE(sheet->keyField()->text().isEmpty());
    EXPECT_EQ(duzudevi::AIProviderSettings::apiKey(duzudevi::AIProvider::openAI), typedKey) << "the keyring holds the key";
    EXPECT_FALSE(QJsonDocument(app().storedSettings()).toJson().contains(typedKey.toUtf8())) << "the key reached the settings file";
    // Covers the events of the whole launch so far, not just those of the sheet.
    for (const auto& event : app().analytics().events())
        EXPECT_FALSE(QJsonDocument(QJsonObject::fromVariantMap(event.properties)).toJson().contains(typedKey.toUtf8()));
    click(sheet->closeButton());
    ASSERT_TRUE(waitUntil([] { return !find<AccountsSheet>(); })) << "Close leaves the sheet open";

    // With the key the OpenAI page offers the models; the chat takes one.
    pick(screen, ModelPickerHeading::openAI, QStringLiteral("gpt-6-astra"), QStringLiteral("GPT-6 Astra"));
    EXPECT_TRUE(waitUntil([&] { return stored(duzudevi::AIProviderSettings::openAIModelKey) == QStringLiteral("gpt-6-astra"); }));
    // The plan is "openAI" on both sides, as a change of model within one provider counts as a
    // switch too. The previous model is still the one the ChatGPT sign-in chose.
    expectPlanSwitch(events(QStringLiteral("plan_switched")).back(), QStringLiteral("openAI"), QStringLiteral("openAI"),
                     QStringLiteral("gpt-6-astra"), QStringLiteral("gpt-6-sol"));

    // The effort chosen in the gauge's menu is the app-wide one.
    EffortMenu* effort = screen->inputBar()->effortMenu();
    ASSERT_TRUE(waitUntil([&] { return effort->isVisible(); })) << "API-key mode offers efforts";
    EXPECT_EQ(effort->accessibleName(), QStringLiteral("Effort, Medium"));
    QAction* high = nullptr;
    for (QAction* row : effort->rows()->actions()) {
        if (row->text() == QStringLiteral("High"))
            high = row;
    }
    ASSERT_TRUE(high);
    // Triggered on the action itself, without opening the menu, so this checks what the choice
    // does and not how the menu is reached.
    high->trigger();
    EXPECT_TRUE(waitUntil([&] { return stored(duzudevi::AIProviderSettings::openAIEffortKey) == QStringLiteral("high"); }));
    EXPECT_TRUE(waitUntil([&] { return effort->accessibleName() == QStringLiteral("Effort, High"); }));

    // A prompt goes to the model with the saved key and the chosen effort.
    agentAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("Pears ripen in October.")));
    // Marks where this prompt's requests begin, so that the search below passes over earlier ones.
    const qsizetype requestsBefore = app().modelRequests().size();
    type(screen->inputBar()->textView(), QStringLiteral("When do pears ripen?"));
    press(screen->inputBar()->textView(), Qt::Key_Return);
    // Both conditions are needed: the chat is also idle before the prompt has started, and an
    // answer can be taken while the chat is still working on it.
    ASSERT_TRUE(waitUntil([&] { return agentAnswers().allTaken() && !screen->viewModel().isProcessing(); }))
        << "the prompt never reached the model";
    std::optional<testsupport::HttpRequest> round;
    for (const auto& request : app().modelRequests().mid(requestsBefore)) {
        // Other requests may go out beside the agent's round, so those that are not one are
        // skipped; of several rounds the last is kept.
        if (AgentRoundAnswers::isAgentRound(request))
            round = request;
    }
    ASSERT_TRUE(round);
    EXPECT_EQ(round->header("authorization"), "Bearer " + typedKey.toUtf8());
    const QJsonObject body = QJsonDocument::fromJson(round->body).object();
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), QStringLiteral("gpt-6-astra"));
    // The menu's "High" travels as "high" inside the reasoning object, in the same spelling as the
    // stored setting.
    EXPECT_EQ(body.value(QStringLiteral("reasoning")).toObject().value(QStringLiteral("effort")).toString(), QStringLiteral("high"));
    EXPECT_TRUE(body.contains(QStringLiteral("input"))) << round->body.toStdString();

    // An API-key chat's meter opens on the context page, whose Compact Now
    // closes the popover and compacts the chat through the model.
    ASSERT_TRUE(waitUntil([&] { return screen->viewModel().chat()->thread().contextTokens.value_or(0) >= 1; }))
        << "the answer's token count was not kept";
    // Opened after the token count has been kept, since the context page and its Compact Now
    // button depend on it.
    UsagePages* pages = openUsage(screen);
    ASSERT_TRUE(pages);
    EXPECT_TRUE(pages->showsContext());
    QStringList texts;
    EXPECT_TRUE(waitUntil([&] {
        texts = shownLabelTexts(pages->contextPage());
        return texts.contains(QStringLiteral("Context Window")) && texts.contains(QStringLiteral("Compacts on its own at 840k"));
    })) << texts.join(u'|').toStdString();
    QAbstractButton* compact = nullptr;
    // The button can exist before it may be used, so the wait is for an enabled one.
    ASSERT_TRUE(waitUntil([&] { return (compact = findButton(QStringLiteral("Compact Now"))) && compact->isEnabled(); }));
    // The compaction asks the model for the chat's summary.
    agentAnswers().pushText(app().requestFormat(), QStringLiteral("The person asked when pears ripen: in October."));
    // Counted after the answer is queued and before the click, so that any further request belongs
    // to the compaction.
    const qsizetype beforeCompaction = app().modelRequests().size();
    click(compact);
    EXPECT_TRUE(waitUntil([&] { return !ring(screen)->showsBreakdown(); })) << "Compact Now leaves the popover open";
    ASSERT_TRUE(waitUntil([&] { return app().modelRequests().size() > beforeCompaction; })) << "no compaction reached the model";
    EXPECT_EQ(app().modelRequests().back().header("authorization"), "Bearer " + typedKey.toUtf8());
    // The summary has to be made from the conversation, so the person's own words must be in the
    // request.
    EXPECT_TRUE(app().modelRequests().back().body.contains("When do pears ripen?")) << "the compaction reads the chat";
    EXPECT_TRUE(waitUntil([&] {
        const auto& history = screen->viewModel().chat()->conversationHistory();
        // The order matters: the last entry is read after the history is known not to be empty.
        // Waiting for the compaction to end avoids judging a chat that is still being rewritten.
        return !screen->viewModel().isCompacting() && !history.empty() && history.back().isCompaction();
    })) << "the chat was not compacted";
    // Holds for the whole launch: no request reached the model server that it had no answer for.
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

TEST_F(ModelPickerScreenTest, AFreeModelsPageTallerThanThePopoverStopsAt520AndScrollsToItsLastModel)
{
    ChatScreen* screen = chat();
    ASSERT_TRUE(screen);
    // The backend now lists thirty free models; the opened panel asks for them.
    QByteArray models;
    // The first placeholder is the separator and the second appears twice: index 1 gives pear-1
    // with no comma before it, and index 2 gives a comma, then pear-2 named "Pear 2".
    for (int index = 1; index <= 30; ++index)
        models += QStringLiteral(R"(%1{"id":"pear-%2","tier":"free","name":"Pear %2","mode":"m2","api_format":"chat_completions"})")
                      .arg(index == 1 ? QString() : QStringLiteral(","))
                      .arg(index)
                      .toUtf8();
    // Replaces the catalogue for good, dropping the premium model and the tier; this test stands
    // last, so no other depends on them.
    app().backend().setStandingAnswer("GET", QStringLiteral("auth/models"), {200, R"({"models":[)" + models + "]}"});
    ModelPickerPanel* panel = openModelMenu(screen);
    ASSERT_TRUE(panel);
    // After the API-key test the chat is on OpenAI, so the panel opens there and is led back
    // through the headings to the free models.
    ModelPickerPage* page = showModelMenuPage(panel, ModelPickerHeading::free);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] {
        // Fetched again because the new catalogue may replace the page; the checks below need the
        // one that is showing.
        page = panel->currentPage();
        return page && modelRow(page, QStringLiteral("pear-30"));
    })) << "the new catalogue never reached the page";

    // The panel stops at 520 and the page scrolls within it.
    EXPECT_TRUE(waitUntil([&] { return panel->panelHeight() == 520 && panel->frame()->height() == 520; }))
        << panel->panelHeight() << " " << panel->frame()->height();
    // Measured on the display and not from the widget. The limit of 600 leaves some room for what
    // the popover draws around the 520 of its panel.
    const std::optional<QRect> shown = ScreenDisplay::shownFrame(menu(screen)->popover());
    ASSERT_TRUE(shown);
    EXPECT_LT(shown->height(), 600) << "the popover grew with its page";
    QScrollBar* scroll = page->scrollArea()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "a cut page does not scroll";
    ModelPickerModelRow* last = modelRow(page, QStringLiteral("pear-30"));
    // A row scrolled out of view still counts as visible to Qt, which is why modelRow found it;
    // its visible region is what tells whether any of it shows.
    EXPECT_TRUE(last->visibleRegion().isEmpty()) << "the last model shows before scrolling";
    scroll->setValue(scroll->maximum());
    EXPECT_TRUE(waitUntil([&] { return !last->visibleRegion().isEmpty(); })) << "scrolled down, the last model is not shown";
    // The visible region speaks of geometry alone, so the screenshot confirms that the name was
    // painted as well.
    EXPECT_GE(strongPixels(Screenshot::of(last), last), 10) << "the last model's name is not drawn";
    closePopover(menu(screen)->popover());
}

} // namespace vosk::screens
