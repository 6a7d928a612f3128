/*
 * Drives the composer's model button from outside: clicks it, calls the actions its panel was
 * given, and checks the chat's pick, the app-wide settings, the recorded events and the message
 * boxes that follow. The panel is a recording one that keeps those actions for the test to call.
 * The product-account sign-in is a coroutine of the fixture, steered by flags to wait, cancel or
 * fail. Actions chosen in a panel close the popover first and do their work later, so tests wait
 * or settle before they read the outcome.
 */
#include "Screens/ModelPicker/ModelPickerMenu.h"

#include "Views/Controls/AnchoredPopover.h"
#include "Foundation/UserFacingError.h"
#include "Screens/ModelPicker/ExpiredSignInFootnote.h"
#include "Screens/ModelPicker/ModelMenuButton.h"
#include "Screens/ModelPicker/ModelMenuFixture.h"
#include "Screens/ModelPicker/RecordingPanel.h"
#include "Screens/ModelPicker/SignInGate.h"
#include "Core/SignIn/SignInPageError.h"

#include "RunTask.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroSignal>

namespace vosk::testing {
namespace {

using duzudevi::AIProvider;
using duzudevi::ModelChoice;
namespace AIProviderSettings = duzudevi::AIProviderSettings;
using testsupport::waitUntil;

// The account a successful product sign-in returns.
const VoskAccount voskAccount{QStringLiteral("7"), QStringLiteral("person@example.com"), std::nullopt};

// Finds a button by its visible text and returns null if there is none, so callers assert on the
// result before clicking.
QAbstractButton* buttonNamed(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Menus in a shown window, whose panels are recorded; the product-account
// sign-in answers as the test says, and can be held until released.
class ModelPickerMenuTest : public ModelMenuFixture {
protected:
    ModelPickerMenuTest()
    {
        window.resize(600, 300);
        window.show();
    }

    ModelMenuServices menuServices()
    {
        ModelMenuServices made = services();
        // Captures the fixture, not the flags' present values, so a test can change cancels or
        // failure between two sign-ins of the same menu.
        made.signInToVosk = [this](VoskAuth::Provider provider) { return voskSignIn(provider); };
        made.prepareHostedEndpoints = [this]() -> QCoro::Task<> {
            ++preparations;
            co_return;
        };
        return made;
    }

    // Without services of its own a menu gets menuServices(). A test that needs another ChatGPT
    // state passes a changed bundle.
    ModelPickerMenu* addMenu(const QString& chatID, std::optional<ModelMenuServices> services = std::nullopt)
    {
        ModelPickerMenu::Views views;
        // Runs when the menu opens its popover. The newest panel is remembered so that openPanel()
        // can return it.
        views.makePanel = [this](const QString& chat, ModelPickerPanelActions actions, bool signingIn) {
            auto* made = new RecordingPanel(chat, std::move(actions), signingIn);
            panel = made;
            return made;
        };
        // Left empty otherwise, which makes the menu hand its panel no useAPIKey action.
        if (withAccountsSheet)
            views.openAccountsSheet = [this](QWidget* parent) { sheetParents.append(parent); };
        auto* menu = new ModelPickerMenu(chatID, std::move(views), services ? *services : menuServices(), &window);
        layout->addWidget(menu);
        // The window is already on screen, and a child added to a visible window is not shown at
        // once by itself.
        menu->show();
        return menu;
    }

    // Opens the panel as the person does.
    RecordingPanel* openPanel(ModelPickerMenu& menu)
    {
        QTest::mouseClick(menu.menuButton(), Qt::LeftButton);
        EXPECT_TRUE(menu.showsPanel());
        // The click has already run makePanel by now, so this is the panel of this opening and not
        // an earlier one.
        return panel;
    }

    // The provider is noted before anything can suspend, so a test can see that a sign-in has
    // started while it is still held. The outcome flags are read after the wait, and a failure
    // takes precedence over a cancellation.
    QCoro::Task<std::optional<VoskAuth::SignIn>> voskSignIn(VoskAuth::Provider provider)
    {
        signInProviders.append(provider);
        // Waits for the next time the gate's signal is emitted. Opening the gate before the
        // sign-in has reached this line would not release it.
        if (holdsSignIn)
            co_await qCoro(&release, &SignInGate::opened);
        if (failure)
            throw duzudevi::UserFacingError(*failure, QStringLiteral("sign_in_failed"));
        if (cancels)
            co_return std::nullopt;
        co_return VoskAuth::SignIn{voskAccount};
    }

    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    // The popover is the panel's parent and may delete it; this pointer then becomes null instead
    // of dangling.
    QPointer<RecordingPanel> panel;
    // Read while addMenu() fills the views, so it must be set before the menu is added.
    bool withAccountsSheet = false;
    QList<QWidget*> sheetParents;
    QList<VoskAuth::Provider> signInProviders;
    // Counts the runs of prepareHostedEndpoints, which belong to a product sign-in that succeeded.
    int preparations = 0;
    bool holdsSignIn = false;
    bool cancels = false;
    std::optional<QString> failure;
    SignInGate release;
};

TEST_F(ModelPickerMenuTest, TheButtonNamesTheChatsModelAndFollowsAChoiceMadeInAnotherComposer)
{
    // Only one of the two chats has a pick, so one button follows its chat and the other the
    // app-wide choice.
    picks.setPick(QStringLiteral("own"), ModelChoice(AIProvider::freeModels, QStringLiteral("open-b")));
    ModelPickerMenu* own = addMenu(QStringLiteral("own"));
    ModelPickerMenu* follower = addMenu(QStringLiteral("follower"));
    EXPECT_EQ(own->displayName(), "OPEN-B");
    EXPECT_EQ(own->menuButton()->text(), "OPEN-B");
    EXPECT_EQ(own->menuButton()->accessibleName(), "Model, OPEN-B");
    EXPECT_EQ(own->menuButton()->accessibleDescription(), "Chooses the model the agent uses");
    EXPECT_EQ(follower->displayName(), "OPEN-A") << "no pick: the app-wide free model, the catalogue's default";

    own->applyPick(ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-luna")));
    EXPECT_EQ(own->menuButton()->text(), "GPT-6 Luna");
    EXPECT_EQ(follower->menuButton()->text(), "GPT-6 Luna") << "the app-wide choice moved with it";

    follower->applyPick(ModelChoice(AIProvider::freeModels, QStringLiteral("open-b")));
    HostedModelListing renamed = listing(QStringLiteral("open-b"), QStringLiteral("b"), HostedModelListing::Tier::free);
    // Markup and an ampersand are both special to Qt: a label may read tags as rich text, and a
    // button takes "&" as a shortcut marker. The name has to survive both.
    renamed.name = QStringLiteral("<b>Bee</b> & co");
    hostedModels.exchangeCatalogueForTesting(catalogueOf(
        {listing(QStringLiteral("open-a"), QStringLiteral("a"), HostedModelListing::Tier::free, std::nullopt, true),
         renamed}));
    EXPECT_EQ(follower->menuButton()->text(), "<b>Bee</b> & co") << "a new catalogue renames the model";
    EXPECT_EQ(follower->menuButton()->drawnText(), "<b>Bee</b> & co") << "drawn as it is";
    // The app-wide choice is back on the free models by now, but this chat has its own pick and
    // stays with it.
    EXPECT_EQ(own->menuButton()->text(), "GPT-6 Luna");
}

TEST_F(ModelPickerMenuTest, APickIsStoredWithTheAppWideDefaultsAndRecordedOnlyWhenItChangesTheModel)
{
    const ModelLimit pro{QStringLiteral("pro"), QStringLiteral("Pro")};
    // Puts pro-x under the "pro" limit and leaves the default, open-a, outside it, so there is a
    // free model to switch to.
    hostedModels.exchangeCatalogueForTesting(catalogueOf(
        {listing(QStringLiteral("open-a"), QStringLiteral("a"), HostedModelListing::Tier::free, std::nullopt, true),
         listing(QStringLiteral("pro-x"), QStringLiteral("x"), HostedModelListing::Tier::free, QStringLiteral("pro"))},
        {pro}));
    const QString chat = QStringLiteral("chat");
    picks.setPick(chat, ModelChoice(AIProvider::freeModels, QStringLiteral("pro-x")));
    // Moves the chat from pro-x to open-a and leaves a notice about it, which the first pick below
    // has to clear.
    ASSERT_TRUE(limitSwitch.switchModel(chat, pro));
    ASSERT_TRUE(limitSwitch.notices().contains(chat));
    ModelPickerMenu* menu = addMenu(chat);
    // Counted after the switch above, so that anything recorded up to here does not affect the
    // checks.
    const qsizetype switchesBefore = analytics.client().events("plan_switched").size();

    menu->applyPick(ModelChoice(AIProvider::freeModels, QStringLiteral("open-a")));
    EXPECT_EQ(analytics.client().events("plan_switched").size(), switchesBefore) << "the model the chat already uses";
    EXPECT_FALSE(limitSwitch.notices().contains(chat)) << "the switched note goes all the same";
    EXPECT_EQ(picks.pick(chat), ModelChoice(AIProvider::freeModels, QStringLiteral("open-a")));

    menu->applyPick(ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-astra")));
    const auto switches = analytics.client().events("plan_switched");
    ASSERT_EQ(switches.size(), switchesBefore + 1);
    EXPECT_EQ(switches.last().properties,
              (QVariantMap{{"plan", "openAI"},
                           {"previous_plan", "free"},
                           {"model", "gpt-6-astra"},
                           {"previous_model", "open-a"},
                           {"entry_point", "composer_model_picker"}}));
    // Each provider keeps its model under its own key: the move to OpenAI writes that key and
    // leaves the free one at open-a.
    EXPECT_EQ(AIProviderSettings::selectedProvider(), AIProvider::openAI);
    EXPECT_EQ(defaults->string(AIProviderSettings::openAIModelKey), QStringLiteral("gpt-6-astra"));
    EXPECT_EQ(defaults->string(AIProviderSettings::freeModelKey), QStringLiteral("open-a"));
    EXPECT_EQ(picks.pick(chat), ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-astra")));

    menu->applyPick(ModelChoice(AIProvider::premiumModels, QStringLiteral("unlisted")));
    EXPECT_EQ(defaults->string(AIProviderSettings::premiumModelKey), QStringLiteral("unlisted"))
        << "stored as the panel passed it, not resolved";
    EXPECT_EQ(picks.pick(chat).model, QStringLiteral("unlisted"));
}

TEST_F(ModelPickerMenuTest, APanelThatAsksToBeDismissedClosesThePopover)
{
    ModelPickerMenu* menu = addMenu(QStringLiteral("chat"));
    RecordingPanel* shown = openPanel(*menu);
    ASSERT_TRUE(shown);
    // The popover must close within the signal itself, as nothing is waited for before the check.
    emit shown->dismissRequested();
    EXPECT_FALSE(menu->showsPanel());
}

TEST_F(ModelPickerMenuTest, AProductSignInChosenInThePanelStartsOnlyAfterThePopoverHasGone)
{
    // Keeps the sign-in running, so that the state in between can be examined.
    holdsSignIn = true;
    const QString chat = QStringLiteral("chat");
    picks.setPick(chat, ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-sol")));
    ModelPickerMenu* menu = addMenu(chat);
    RecordingPanel* shown = openPanel(*menu);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->chatID, chat);
    EXPECT_FALSE(shown->isSigningInToVosk);
    EXPECT_EQ(shown->parentWidget(), menu->popover());
    // An action that is not on offer is an empty function, which tests as false.
    EXPECT_FALSE(shown->actions.managePremium) << "the screen offers no plan sheet";
    EXPECT_FALSE(shown->actions.useAPIKey) << "no accounts sheet to open";

    // The popover closes within this call, but the sign-in is left for later, hence the check for
    // no provider yet and the wait after it.
    shown->actions.signInToVosk(VoskAuth::Provider::google);
    EXPECT_FALSE(menu->showsPanel());
    EXPECT_TRUE(signInProviders.isEmpty()) << "not while the popover goes";
    ASSERT_TRUE(waitUntil([&] { return !signInProviders.isEmpty(); }));
    EXPECT_TRUE(menu->isSigningInToVosk());
    EXPECT_EQ(analytics.client().events("sign_in_tapped").size(), 1);
    EXPECT_EQ(analytics.client().events("sign_in_tapped").first().properties, (QVariantMap{{"method", "google"}}));

    // Called on the menu directly, so it is the menu that refuses a second sign-in, before it
    // records an event.
    menu->signInToVosk(VoskAuth::Provider::apple);
    EXPECT_EQ(signInProviders.size(), 1) << "a second sign-in while one runs is ignored";
    EXPECT_EQ(analytics.client().events("sign_in_tapped").size(), 1);

    RecordingPanel* again = openPanel(*menu);
    EXPECT_TRUE(again->isSigningInToVosk) << "a panel opened meanwhile knows";
    // The sign-in is known to be waiting at the gate by now, so the signal reaches it.
    release.open();
    ASSERT_TRUE(waitUntil([&] { return !menu->isSigningInToVosk(); }));
    // This panel was built knowing that a sign-in was running, so the one thing it still has to
    // hear is the end.
    EXPECT_EQ(again->heardSigningIn, QList<bool>{false});
    EXPECT_EQ(preparations, 1);
    EXPECT_EQ(picks.pick(chat), ModelChoice(AIProvider::freeModels, QString()))
        << "no stored free model: the chat holds the free models and an empty id";
    // Moving from OpenAI to the free models after the sign-in is recorded like a switch made by
    // hand.
    EXPECT_EQ(analytics.client().events("plan_switched").last().properties.value("entry_point"),
              "composer_model_picker");
    EXPECT_FALSE(menu->signInAlert());
}

TEST_F(ModelPickerMenuTest, AFailedProductSignInIsShownAsItIsAndACancelledOneEndsSilently)
{
    const QString chat = QStringLiteral("chat");
    picks.setPick(chat, ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-sol")));
    // Stored with spaces around it, to show in the last step that the id is trimmed before it
    // becomes the pick.
    defaults->setValue(AIProviderSettings::freeModelKey, QStringLiteral(" open-b "));
    ModelPickerMenu* menu = addMenu(chat);

    // The same menu goes through a cancelled, a failed and a successful sign-in, so each one has
    // to leave it ready for the next.
    cancels = true;
    menu->signInToVosk(VoskAuth::Provider::apple);
    ASSERT_TRUE(waitUntil([&] { return !menu->isSigningInToVosk(); }));
    EXPECT_FALSE(menu->signInAlert());
    EXPECT_EQ(picks.pick(chat).provider, AIProvider::openAI) << "a cancelled sign-in moves nothing";
    EXPECT_EQ(preparations, 0);

    cancels = false;
    failure = QStringLiteral("<b>Refused</b> by the server");
    menu->signInToVosk(VoskAuth::Provider::apple);
    // Waits for the box to be visible and not just to exist, since the checks below concern what
    // the person sees.
    ASSERT_TRUE(waitUntil([&] { return menu->signInAlert() && menu->signInAlert()->isVisible(); }));
    QMessageBox* alert = menu->signInAlert();
    EXPECT_EQ(alert->windowTitle(), "Couldn't Sign In");
    EXPECT_EQ(alert->text(), "Couldn't Sign In");
    EXPECT_EQ(alert->informativeText(), "<b>Refused</b> by the server");
    // QMessageBox has no accessor for this label, so it is found by the object name Qt gives it.
    // Plain text keeps the tags in the server's message from being rendered.
    EXPECT_EQ(alert->findChild<QLabel*>("qt_msgbox_informativelabel")->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->text(), "OK");
    // The sign-in has ended even though its alert is still open.
    EXPECT_FALSE(menu->isSigningInToVosk());
    EXPECT_EQ(picks.pick(chat).provider, AIProvider::openAI);

    alert->buttons().first()->click();
    // Closing the box is followed up through the event loop, so the error and the alert are read
    // only after it has run.
    signintesting::settle();
    EXPECT_FALSE(menu->voskSignInError());
    EXPECT_FALSE(menu->signInAlert());

    failure.reset();
    menu->signInToVosk(VoskAuth::Provider::google);
    ASSERT_TRUE(waitUntil([&] { return !menu->isSigningInToVosk(); }));
    EXPECT_EQ(picks.pick(chat), ModelChoice(AIProvider::freeModels, QStringLiteral("open-b")))
        << "the stored free model, trimmed";
}

TEST_F(ModelPickerMenuTest, AChatGPTSignInMovesTheChatToOpenAIAndItsFailureComesFirstInTheAlert)
{
    const QString chat = QStringLiteral("chat");
    picks.setPick(chat, ModelChoice(AIProvider::freeModels, QStringLiteral("open-a")));
    // The model the chat should land on after the sign-in, in place of OpenAI's default.
    defaults->setValue(AIProviderSettings::openAIModelKey, QStringLiteral("gpt-6-luna"));
    ModelPickerMenu* menu = addMenu(chat);
    openPanel(*menu)->actions.signInToChatGPT();
    EXPECT_FALSE(menu->showsPanel());
    // Waits for both conditions, because an account alone does not prove that the sign-in has
    // finished. The settle after it lets the menu move the chat.
    ASSERT_TRUE(waitUntil([&] { return chatGPT->account().has_value() && !chatGPT->isSigningIn(); }));
    signintesting::settle();
    EXPECT_EQ(picks.pick(chat), ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-luna")));
    EXPECT_EQ(analytics.client().events("chatgpt_sign_in_started").first().properties.value("entry_point"),
              "model_picker");
    EXPECT_EQ(AIProviderSettings::selectedOpenAIAuthMode(), duzudevi::OpenAIAuthMode::chatGPT);

    // A sign-in whose browser does not open fails; so does the product account's.
    signintesting::ScriptedBrowser refusing;
    refusing.opens = false;
    // A second account state, as the fixture's own is signed in by now and must not be disturbed.
    ChatGPTAccountState failing(ChatGPTAccountEnvironment{refusing.opener()});
    ModelMenuServices failingServices = menuServices();
    failingServices.chatGPT = &failing;
    const QString other = QStringLiteral("other");
    picks.setPick(other, ModelChoice(AIProvider::freeModels, QStringLiteral("open-a")));
    ModelPickerMenu* failingMenu = addMenu(other, failingServices);
    // The product account fails first here, so the alert has to put the later ChatGPT failure
    // ahead of one that is already known.
    failure = QStringLiteral("The product account refused");
    failingMenu->signInToVosk(VoskAuth::Provider::google);
    ASSERT_TRUE(waitUntil([&] { return failingMenu->voskSignInError().has_value(); }));
    failingMenu->signInToChatGPT();
    ASSERT_TRUE(waitUntil([&] { return failing.signInError().has_value(); }));
    QMessageBox* alert = failingMenu->signInAlert();
    ASSERT_TRUE(alert);
    // The expected text comes from the error type itself, so new wording does not break the test.
    EXPECT_EQ(alert->informativeText(), SignInPageError().message());
    EXPECT_EQ(picks.pick(other).provider, AIProvider::freeModels);

    alert->buttons().first()->click();
    signintesting::settle();
    EXPECT_FALSE(failing.signInError()) << "dismissing clears both";
    EXPECT_FALSE(failingMenu->voskSignInError());
    EXPECT_FALSE(failingMenu->signInAlert());
}

TEST_F(ModelPickerMenuTest, SigningOutOfChatGPTAsksFirst)
{
    signInToChatGPT();
    ASSERT_TRUE(chatGPT->account());
    ModelPickerMenu* menu = addMenu(QStringLiteral("chat"));

    // The question appears only after the popover has gone, so it is waited for.
    openPanel(*menu)->actions.signOutOfChatGPT();
    ASSERT_TRUE(waitUntil([&] { return menu->signOutConfirmation() != nullptr; }));
    QMessageBox* asking = menu->signOutConfirmation();
    EXPECT_EQ(asking->text(), "Sign out of ChatGPT?");
    EXPECT_EQ(asking->informativeText(), "The agent will stop using your ChatGPT plan until you sign in again.");
    ASSERT_TRUE(buttonNamed(*asking, "Cancel"));
    buttonNamed(*asking, "Cancel")->click();
    signintesting::settle();
    // Shows that the account goes when the answer is given and not when the question is asked.
    EXPECT_TRUE(chatGPT->account()) << "cancelled";

    openPanel(*menu)->actions.signOutOfChatGPT();
    // A box kept from the first round would end this wait at once, so the settle after Cancel has
    // to come before it.
    ASSERT_TRUE(waitUntil([&] { return menu->signOutConfirmation() != nullptr; }));
    QAbstractButton* signOut = buttonNamed(*menu->signOutConfirmation(), "Sign Out");
    ASSERT_TRUE(signOut);
    EXPECT_EQ(menu->signOutConfirmation()->buttonRole(signOut), QMessageBox::DestructiveRole);
    signOut->click();
    signintesting::settle();
    EXPECT_FALSE(chatGPT->account());
    // Signing out on purpose does not count as a lapsed sign-in, so the menu has no reason to
    // offer signing in again.
    EXPECT_FALSE(chatGPT->isExpired());
    const auto signedOut = analytics.client().events("chatgpt_signed_out");
    ASSERT_EQ(signedOut.size(), 1);
    EXPECT_EQ(signedOut.first().properties,
              (QVariantMap{{"reason", "user"}, {"entry_point", "model_picker"}}));
}

TEST_F(ModelPickerMenuTest, TheFootnoteOffersToSignInAgainWhenTheChatGPTSignInLapsed)
{
    const QString chat = QStringLiteral("chat");
    picks.setPick(chat, ModelChoice(AIProvider::openAI, QStringLiteral("gpt-6-sol")));
    ModelPickerMenu* menu = addMenu(chat);
    EXPECT_FALSE(menu->expiredFootnote()->isVisible()) << "never signed in";

    // This flag without an account is what counts as expired. It is written straight to the
    // settings, so reload() is needed to make the state read it.
    defaults->setValue(ChatGPTAccountState::wasSignedInKey, true);
    chatGPT->reload();
    ASSERT_TRUE(chatGPT->isExpired());
    // The menu hides and shows one and the same footnote, so this pointer is used for the rest of
    // the test.
    ExpiredSignInFootnote* footnote = menu->expiredFootnote();
    EXPECT_TRUE(footnote->isVisible());
    EXPECT_EQ(footnote->plainText(), "(OpenAI auth expired. Sign in)");
    EXPECT_EQ(footnote->accessibleName(), "OpenAI sign-in expired");
    EXPECT_EQ(footnote->accessibleDescription(), "Signs in with ChatGPT");
    EXPECT_GE(footnote->height(), ExpiredSignInFootnote::minimumHeight);

    // The sign-in is still expired here; only the mode changes, and the footnote must follow
    // without a reload.
    AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
    EXPECT_FALSE(footnote->isVisible()) << "an API key needs no ChatGPT sign-in";
    AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::chatGPT);
    EXPECT_TRUE(footnote->isVisible());

    QTest::mouseClick(footnote, Qt::LeftButton);
    EXPECT_TRUE(chatGPT->isSigningIn()) << "at once, without a popover to wait for";
    // A disabled widget takes no clicks, so a second one cannot start another sign-in while this
    // one runs.
    EXPECT_FALSE(footnote->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return chatGPT->account().has_value() && !chatGPT->isSigningIn(); }));
    EXPECT_FALSE(footnote->isVisible());
}

TEST_F(ModelPickerMenuTest, ThePlanSheetAndTheAccountsSheetOpenOnlyWhenOfferedAndOnlyAfterThePopover)
{
    // Has to come before addMenu(), which decides then whether the menu can open the sheet.
    withAccountsSheet = true;
    ModelPickerMenu* menu = addMenu(QStringLiteral("chat"));
    int plansOpened = 0;
    // Set on a finished menu; the panel opened afterwards is given the action.
    menu->setManagePremium(ManagePremiumAction{QStringLiteral("workspace"), [&] { ++plansOpened; }});
    // Two std::function values cannot be compared, so the id alone decides, and an empty function
    // equals the counting one.
    EXPECT_EQ(menu->managePremium(), (ManagePremiumAction{QStringLiteral("workspace"), {}})) << "equal by id";

    RecordingPanel* shown = openPanel(*menu);
    ASSERT_TRUE(shown->actions.managePremium);
    shown->actions.managePremium();
    EXPECT_FALSE(menu->showsPanel());
    // The popover has closed, but the callback waits for the event loop, which settle() then runs.
    EXPECT_EQ(plansOpened, 0);
    signintesting::settle();
    EXPECT_EQ(plansOpened, 1);

    // The earlier panel belonged to a popover that has closed, so the actions are taken from a new
    // one.
    shown = openPanel(*menu);
    ASSERT_TRUE(shown->actions.useAPIKey);
    shown->actions.useAPIKey();
    EXPECT_TRUE(sheetParents.isEmpty());
    signintesting::settle();
    // The sheet's parent is the window, which stays, and not the popover that is going away.
    EXPECT_EQ(sheetParents, QList<QWidget*>{&window});
}

} // namespace
} // namespace vosk::testing
