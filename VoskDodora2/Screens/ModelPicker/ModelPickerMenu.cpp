/*
 * Ties one chat's model button, its popover panel and its sign-in dialogs to the shared stores.
 * Changes in the stores come in as signals and end in refresh(), which recomputes the name and
 * footnote from scratch. The panel talks back through the callbacks from panelActions(): a pick is
 * written to the stores at once, while the other actions wait until the popover has closed.
 * Sign-ins run as coroutines on copies of the services and chat ID, so they can finish after the
 * menu is gone. Failures from both kinds of sign-in meet in refreshSignInAlert(), which keeps a
 * single alert.
 */
#include "Screens/ModelPicker/ModelPickerMenu.h"

#include "Screens/Accounts/ChatGPTSignOutConfirmation.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Views/Controls/AnchoredPopover.h"
#include "Views/Controls/PlainMessageBox.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "Screens/ModelPicker/ExpiredSignInFootnote.h"
#include "Screens/ModelPicker/ModelMenuButton.h"
#include "Screens/ModelPicker/ModelPickerMenuRules.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Settings/UserDefaults.h"
#include "Settings/UserDefaultsChanges.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QTimer>

namespace vosk {

namespace AIProviderSettings = duzudevi::AIProviderSettings;
using duzudevi::AIProvider;
using duzudevi::ModelChoice;

namespace {

const QString signInAlertTitle = QStringLiteral("Couldn't Sign In");

// The settings whose change can change the chat's model name or the
// footnote: a chat without a pick of its own follows the app-wide choice.
bool changesTheName(const QString& key)
{
    return key == AIProviderSettings::providerKey || key == AIProviderSettings::authModeKey
        || key == AIProviderSettings::openAIModelKey || key == AIProviderSettings::freeModelKey
        || key == AIProviderSettings::premiumModelKey;
}

QString storedAuthMode()
{
    // A setting that was never stored reads as the default mode, so callers always get a value.
    return duzudevi::UserDefaults::shared()
        ->string(AIProviderSettings::authModeKey)
        .value_or(ModelPickerMenuRules::defaultAuthModeRawValue);
}

// The choice becomes the chat's pick and its provider's app-wide default;
// the chat's "model switched" note goes. Works without the menu, so a
// sign-in that ends after its composer went still moves the chat.
void applyChoice(const ModelMenuServices& services, const QString& chatID, const ModelChoice& choice)
{
    // This must come before setPick() below, because it compares the chat's old pick with the new
    // choice.
    if (const auto switched = ModelPickerMenuRules::planSwitchProperties(services.picks->pick(chatID), choice))
        ProductAnalyticsManager::capture(AnalyticsEvent::planSwitched, *switched);
    // The model is stored before the provider, so by the time the provider becomes the selected
    // one its model is already the new one.
    switch (choice.provider) {
    case AIProvider::openAI:
        AIProviderSettings::setSelectedOpenAIModel(choice.model);
        break;
    case AIProvider::freeModels:
        AIProviderSettings::setSelectedFreeModel(choice.model);
        break;
    case AIProvider::premiumModels:
        AIProviderSettings::setSelectedPremiumModel(choice.model);
        break;
    }
    AIProviderSettings::setSelectedProvider(choice.provider);
    services.picks->setPick(chatID, choice);
    services.limitSwitch->clearNotice(chatID);
}

// A product-account sign-in, then the chat on the free models (with the
// stored free model, which may be none).
QCoro::Task<> runVoskSignIn(QPointer<ModelPickerMenu> menu, ModelMenuServices services, QString chatID,
                            VoskAuth::Provider provider, std::function<void(std::optional<QString>)> ended)
{
    // Both stay empty when the person cancels: the chat is then left alone and the menu is told of
    // an end without a failure. The parameters are taken by value because they must last across
    // each co_await.
    std::optional<VoskAuth::SignIn> signedIn;
    std::optional<QString> failure;
    try {
        signedIn = co_await services.signInToVosk(provider);
    } catch (const std::exception& error) {
        // The exception becomes text here, so a failed sign-in reaches the menu as a message and
        // does not escape the coroutine.
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (signedIn) {
        try {
            co_await services.prepareHostedEndpoints();
        } catch (const std::exception&) {
            // The chat moves to the free models all the same; a turn
            // prepares the endpoints again.
        }
        // With no stored free model the choice carries an empty model name.
        const QString freeModel =
            duzudevi::UserDefaults::shared()->string(AIProviderSettings::freeModelKey).value_or(QString());
        applyChoice(services, chatID, ModelChoice(AIProvider::freeModels, freeModel));
    }
    // The menu may have been destroyed during the waits above; the chat has been moved by then,
    // and only the report is dropped.
    if (menu)
        ended(failure);
}

QCoro::Task<> runChatGPTSignIn(ModelMenuServices services, QString chatID)
{
    // No menu is passed in: a failure shows up through the account's signInErrorChanged signal,
    // which the menu follows by itself.
    const bool signedIn = co_await services.chatGPT->signIn(ModelPickerMenu::entryPoint);
    if (!signedIn)
        co_return;
    applyChoice(services, chatID, ModelChoice(AIProvider::openAI, AIProviderSettings::selectedOpenAIModel()));
}

} // namespace

ModelPickerMenu::ModelPickerMenu(QString chatID, Views views, QWidget* parent)
    : ModelPickerMenu(std::move(chatID), std::move(views), Services::application(), parent)
{
}

ModelPickerMenu::ModelPickerMenu(QString chatID, Views views, Services services, QWidget* parent)
    : QWidget(parent)
    , m_chatID(std::move(chatID))
    , m_views(std::move(views))
    , m_services(std::move(services))
    , m_button(new ModelMenuButton(this))
    , m_footnote(new ExpiredSignInFootnote(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);
    layout->addWidget(m_footnote, 1, Qt::AlignVCenter);
    m_button->setAccessibleDescription(QStringLiteral("Chooses the model the agent uses"));
    // Hidden until refresh() at the end of the constructor decides whether it applies.
    m_footnote->hide();

    connect(m_button, &QAbstractButton::clicked, this, &ModelPickerMenu::showPanel);
    connect(m_footnote, &QAbstractButton::clicked, this, &ModelPickerMenu::signInToChatGPT);

    // All of these connections have the menu as their receiver, so they end with it although the
    // stores live on.
    connect(&duzudevi::UserDefaultsChanges::shared(), &duzudevi::UserDefaultsChanges::changed, this,
            [this](const QString& key) {
                if (changesTheName(key))
                    refresh();
            });
    connect(m_services.picks, &ChatModelPicks::picksChanged, this, &ModelPickerMenu::refresh);
    connect(m_services.hostedModels, &HostedModels::listingsChanged, this, &ModelPickerMenu::refresh);
    ChatGPTAccountState* chatGPT = m_services.chatGPT;
    connect(chatGPT, &ChatGPTAccountState::accountChanged, this, &ModelPickerMenu::refresh);
    connect(chatGPT, &ChatGPTAccountState::isExpiredChanged, this, &ModelPickerMenu::refresh);
    connect(chatGPT, &ChatGPTAccountState::isSigningInChanged, this, &ModelPickerMenu::refresh);
    // An error changes neither the name nor the footnote, so it goes to the alert and not to
    // refresh().
    connect(chatGPT, &ChatGPTAccountState::signInErrorChanged, this, &ModelPickerMenu::refreshSignInAlert);
    refresh();
}

ModelPickerMenu::~ModelPickerMenu()
{
    // The dialogs belong to the window: they go with the menu that raised them.
    delete m_signInAlert.data();
    // Deleting a dialog does not emit finished(), so the alert's handler does not run here and the
    // account's sign-in error stays as it was.
    delete m_signOutConfirmation.data();
}

QString ModelPickerMenu::displayName() const
{
    return ModelPickerMenuRules::displayName(m_services.picks->pick(m_chatID));
}

AnchoredPopover* ModelPickerMenu::popover() const
{
    return m_popover;
}

QMessageBox* ModelPickerMenu::signInAlert() const
{
    return m_signInAlert;
}

QMessageBox* ModelPickerMenu::signOutConfirmation() const
{
    return m_signOutConfirmation;
}

bool ModelPickerMenu::showsPanel() const
{
    // A popover can still exist after it was dismissed, until its deferred deletion runs, so
    // visibility is checked too.
    return m_popover && m_popover->isVisible();
}

void ModelPickerMenu::setManagePremium(std::optional<ManagePremiumAction> action)
{
    // Takes effect at the next opening; a panel already open keeps the callback it was given.
    m_managePremium = std::move(action);
}

void ModelPickerMenu::refresh()
{
    const QString name = displayName();
    m_button->setText(name);
    m_button->setAccessibleName(QStringLiteral("Model, ") + name);
    m_button->updateGeometry();
    m_button->update();

    const ChatGPTAccountState& chatGPT = *m_services.chatGPT;
    // The footnote depends on the chat's provider, the stored auth mode, whether there is an
    // account and whether it has expired, which is why a change in any of these leads to
    // refresh().
    const bool footnote = ModelPickerMenuRules::showsExpiredFootnote(
        m_services.picks->pick(m_chatID).provider, storedAuthMode(), chatGPT.account().has_value(), chatGPT.isExpired());
    m_footnote->setVisible(footnote);
    // While a sign-in runs the footnote cannot be clicked again.
    m_footnote->setEnabled(!chatGPT.isSigningIn());
    emit refreshed();
}

void ModelPickerMenu::showPanel()
{
    // Without a panel factory the button does nothing, and a second click does not replace a panel
    // that is on screen.
    if (!m_views.makePanel || showsPanel())
        return;
    // Each opening gets a new panel, which starts from the chat's model.
    delete m_popover.data();
    m_popover = new AnchoredPopover(m_button);
    // The sign-in state is handed over as it is now; later changes reach the panel through
    // setSigningInToVosk().
    QWidget* panel = m_views.makePanel(m_chatID, panelActions(), m_isSigningInToVosk);
    m_popover->setContent(panel);
    // The handler below captures this local pointer and not the member, which a later opening
    // points at another popover.
    AnchoredPopover* popover = m_popover;
    // A pick closes the popover: the panel asks for it once it has reported the choice.
    if (panel && panel->metaObject()->indexOfSignal("dismissRequested()") >= 0)
        connect(panel, SIGNAL(dismissRequested()), popover, SLOT(hide()));
    // The popover is the sender of this signal, so it is deleted later and not while it is still
    // emitting.
    connect(popover, &AnchoredPopover::dismissed, this, [popover] { popover->deleteLater(); });
    popover->present();
}

ModelPickerPanelActions ModelPickerMenu::panelActions()
{
    // The callbacks may outlive the menu, so each holds a guarded pointer. The deferred ones check
    // it twice, when called and again when they run, as the menu can go in between.
    QPointer<ModelPickerMenu> self(this);
    ModelPickerPanelActions actions;
    // Runs at once, without waiting for the popover; the chat's model has changed by the time the
    // call returns.
    actions.pick = [self](const ModelChoice& choice) {
        if (self)
            self->applyPick(choice);
    };
    actions.signInToVosk = [self](VoskAuth::Provider provider) {
        if (self)
            self->deferUntilPanelCloses([self, provider] {
                if (self)
                    self->signInToVosk(provider);
            });
    };
    actions.signInToChatGPT = [self] {
        if (self)
            self->deferUntilPanelCloses([self] {
                if (self)
                    self->signInToChatGPT();
            });
    };
    actions.signOutOfChatGPT = [self] {
        if (self)
            self->deferUntilPanelCloses([self] {
                if (self)
                    self->confirmSignOut();
            });
    };
    // Without a plan action the member stays empty. The callback is copied, so replacing the
    // action later does not affect this panel.
    if (m_managePremium) {
        actions.managePremium = [self, open = m_managePremium->open] {
            if (self)
                self->deferUntilPanelCloses(open);
        };
    }
    if (m_views.openAccountsSheet) {
        actions.useAPIKey = [self, open = m_views.openAccountsSheet] {
            // The window is looked up when the action runs, not when the panel is made, so a menu
            // moved to another window passes the right one.
            if (self)
                self->deferUntilPanelCloses([self, open] {
                    if (self)
                        open(self->window());
                });
        };
    }
    return actions;
}

void ModelPickerMenu::deferUntilPanelCloses(std::function<void()> action)
{
    // Also covers a plan action whose own callback is empty.
    if (!action)
        return;
    if (showsPanel()) {
        // A later choice replaces one still waiting.
        m_popover->runAfterHiding(std::move(action));
        // The action has to be registered before this call, since hiding is what sets it off.
        m_popover->hide();
        return;
    }
    // With no panel showing, the action still runs from the event loop and not inside the caller;
    // having the menu as context drops it if the menu is destroyed first.
    QTimer::singleShot(0, this, std::move(action));
}

void ModelPickerMenu::applyPick(const ModelChoice& choice)
{
    applyChoice(m_services, m_chatID, choice);
}

void ModelPickerMenu::signInToVosk(VoskAuth::Provider provider)
{
    // One product-account sign-in at a time for this menu; a repeated tap is neither counted nor
    // started.
    if (m_isSigningInToVosk)
        return;
    ProductAnalyticsManager::capture(AnalyticsEvent::signInTapped,
                                     {{QStringLiteral("method"), VoskAuth::rawValue(provider)}});
    // Set before the task starts, so that a second call made meanwhile is turned away by the check
    // above.
    setSigningInToVosk(true);
    QPointer<ModelPickerMenu> self(this);
    // Copies for the coroutine, which must not read the menu's members after it has been
    // suspended.
    const Services services = m_services;
    const QString chatID = m_chatID;
    std::function<void(std::optional<QString>)> ended = [self](std::optional<QString> failure) {
        if (self)
            self->voskSignInEnded(std::move(failure));
    };
    duzudevi::launchTask(this, QStringLiteral("model_picker_vosk_sign_in"), [self, services, chatID, provider, ended] {
        return runVoskSignIn(self, services, chatID, provider, ended);
    });
}

void ModelPickerMenu::voskSignInEnded(std::optional<QString> error)
{
    // An empty value, after success or cancelling, also wipes the failure of an earlier attempt.
    // It is stored before the state change is announced, so listeners already find the result in
    // place.
    m_voskSignInError = std::move(error);
    setSigningInToVosk(false);
    refreshSignInAlert();
}

void ModelPickerMenu::setSigningInToVosk(bool signingIn)
{
    // A repeated value is not announced, so the signal below means a real change.
    if (m_isSigningInToVosk == signingIn)
        return;
    m_isSigningInToVosk = signingIn;
    // A panel that can follow it hears at once; another learns it when the
    // popover opens again.
    if (m_popover && m_popover->content()) {
        QWidget* panel = m_popover->content();
        // The panel is known here only as a QWidget, so the slot is looked up by its signature; a
        // panel without it is left alone.
        if (panel->metaObject()->indexOfSlot("setSigningInToVosk(bool)") >= 0)
            QMetaObject::invokeMethod(panel, "setSigningInToVosk", Q_ARG(bool, signingIn));
    }
    emit isSigningInToVoskChanged(signingIn);
}

void ModelPickerMenu::signInToChatGPT()
{
    // The state is the account's and not this menu's, so a sign-in begun elsewhere blocks this one
    // too.
    if (m_services.chatGPT->isSigningIn())
        return;
    const Services services = m_services;
    const QString chatID = m_chatID;
    duzudevi::launchTask(this, QStringLiteral("model_picker_chatgpt_sign_in"),
                         [services, chatID] { return runChatGPTSignIn(services, chatID); });
}

void ModelPickerMenu::confirmSignOut()
{
    // A second request while a confirmation is still open does not stack another dialog.
    if (m_signOutConfirmation)
        return;
    // The answer needs the account and not the menu, so only the account is captured, guarded in
    // case it goes first.
    QPointer<ChatGPTAccountState> chatGPT(m_services.chatGPT);
    m_signOutConfirmation = ChatGPTSignOutConfirmation::open(window(), [chatGPT] {
        if (chatGPT)
            chatGPT->signOut(entryPoint);
    });
}

void ModelPickerMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Picks up a failure that arrived while the menu was hidden, when no alert could be raised.
    refreshSignInAlert();
}

void ModelPickerMenu::refreshSignInAlert()
{
    const std::optional<QString> text =
        ModelPickerMenuRules::signInFailureText(m_services.chatGPT->signInError(), m_voskSignInError);
    // Closing with done() emits finished(), so the handler set up below runs for this case as it
    // does for the OK button.
    if (!text) {
        // Both failures were cleared elsewhere (a new sign-in began).
        if (m_signInAlert)
            m_signInAlert->done(QDialog::Rejected);
        return;
    }
    // A menu out of sight raises nothing; it does once it comes on screen.
    if (!isVisible())
        return;
    if (!m_signInAlert) {
        auto* alert = new QMessageBox(window());
        alert->setWindowModality(Qt::WindowModal);
        alert->setIcon(QMessageBox::NoIcon);
        // Plain text keeps markup in a message from being interpreted.
        alert->setTextFormat(Qt::PlainText);
        alert->setWindowTitle(signInAlertTitle);
        alert->setText(signInAlertTitle);
        alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
        QPointer<ModelPickerMenu> self(this);
        QPointer<ChatGPTAccountState> chatGPT(m_services.chatGPT);
        // The alert is its own context here, so the handler does not depend on the menu still
        // being there.
        connect(alert, &QDialog::finished, alert, [self, chatGPT, alert] {
            alert->deleteLater();
            // Dismissing the alert clears both failures; the menu lets go of
            // the alert first, so the cleared failure raises nothing.
            if (self) {
                self->m_signInAlert.clear();
                self->m_voskSignInError.reset();
            }
            // This can signal back into refreshSignInAlert() at once, so it comes after the menu
            // has dropped the alert and its own failure.
            if (chatGPT)
                chatGPT->clearSignInError();
        });
        m_signInAlert = alert;
    }
    // An alert already on screen is reused and takes the newer text. open() below returns at once,
    // unlike exec(), so the answer arrives through finished().
    setPlainInformativeText(m_signInAlert, *text);
    if (!m_signInAlert->isVisible())
        m_signInAlert->open();
}

} // namespace vosk
