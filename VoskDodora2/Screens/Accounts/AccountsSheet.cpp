/*
 * Shows the accounts dialog and redraws all its rows from one struct, m_state. A handler changes a
 * field or a store, then calls render, or reload when the stores have to be read again first.
 * Sign-ins and keyring unlocks run as coroutines launched on the sheet, and each refuses a second
 * start while it is running. Those that write to the sheet afterwards hold a QPointer to it and
 * stop if it has gone. The sections have to be built before the first reload, because render
 * writes to their widgets.
 */
#include "Screens/Accounts/AccountsSheet.h"

#include "Screens/Accounts/ChatGPTSignOutConfirmation.h"
#include "Core/Accounts/OpenAIKeyEntry.h"
#include "Core/Accounts/SavedSignInLocks.h"
#include "Core/Analytics/AITrainingSharing.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignOut.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/Licenses/LicensesView.h"
#include "Screens/Accounts/ChatGPTAccountState.h"
#include "Core/SignIn/BrowserSignIn.h"
#include "Core/SignIn/GoogleSignInConfiguration.h"
#include "Core/SignIn/ProviderSignIn.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Foundation/EnumStrings.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

using duzudevi::OpenAIAuthMode;

namespace {

constexpr int sectionSpacing = 24;
constexpr int rowSpacing = 8;
constexpr int margin = 20;

// Every label here may show outside text: never read as markup.
QLabel* plainLabel(QWidget* parent, TextStyle style = TextStyle::Body)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyles::font(style));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(parent, TextStyle::Headline);
    label->setText(text);
    // One short line: wrapping would only make it reserve a second one.
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// Inside a QDialog a push button is auto-default unless told otherwise, and Return in the key
// field would then press one of them besides saving the key.
QPushButton* button(const QString& title, QWidget* parent)
{
    auto* pushButton = new QPushButton(PlainText::withoutMnemonics(title), parent);
    pushButton->setAutoDefault(false);
    return pushButton;
}

// Buttons side by side at the leading edge.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> widgets)
{
    // A row added to another layout has no margins of its own. One installed with setLayout takes
    // the style's margins, so those callers set them to zero.
    auto* row = new QHBoxLayout;
    row->setSpacing(rowSpacing);
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch(1);
    return row;
}

// No value clears and hides the label, so an old message cannot linger; a value that is an empty
// string still leaves the label visible.
void showText(QLabel* label, const std::optional<QString>& text)
{
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

bool canReachBackend()
{
    return VoskAPI::isConfigured();
}

QString unavailableText()
{
    return QCoreApplication::translate("AccountsSheet", "Not available in this build");
}

// Takes its arguments by value so they live in the coroutine's frame, and uses nothing of the
// sheet.
QCoro::Task<> runChatGPTSignIn(ChatGPTAccountState* chatGPT, QString entryPoint)
{
    // The account state publishes its own progress and failure.
    co_await chatGPT->signIn(std::move(entryPoint));
}

} // namespace

AccountsSheet::Services AccountsSheet::Services::app()
{
    return {&ChatGPTAccountState::shared(), duzudevi::systemBrowserOpener()};
}

QMessageBox* AccountsSheet::signOutConfirmation() const
{
    return m_signOutConfirmation;
}

// Half the window's height, raised to smallestHeight where the window has room. A window 1000 by
// 1400 gives 520 by 700; at 1000 by 900, half is 450, so the height becomes 600; at 400 by 500 the
// sheet fills the window, 400 by 500.
QSize AccountsSheet::detentSize(const QSize& window)
{
    return {std::min(window.width(), pageWidth), std::max(window.height() / 2, std::min(window.height(), smallestHeight))};
}

AccountsSheet::AccountsSheet(QString entryPoint, QWidget* window, Services services)
    : QDialog(window)
    , m_entryPoint(std::move(entryPoint))
    , m_services(std::move(services))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}, this))
{
    // A caller may pass Services without an account state. From here on the pointer is used
    // without a check.
    if (!m_services.chatGPT)
        m_services.chatGPT = &ChatGPTAccountState::shared();
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Accounts"));
    m_close->setAction([this] { reject(); });

    auto* form = new QWidget;
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(margin, margin / 2, margin, margin);
    sections->setSpacing(sectionSpacing);
    // All sections come before reload: it reads the text of m_keyField, and render sets every
    // label and button the first three create.
    sections->addWidget(makeVoskSection());
    sections->addWidget(makeChatGPTSection());
    sections->addWidget(makeKeySection());
    sections->addWidget(makeLicensesRow());
    sections->addStretch(1);
    // The rows take their first state before the scroll area measures the form.
    reload();

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);

    // An inline title with the close button at its trailing end; the licence
    // pages are pushed over the form.
    NavigationItem* item = NavigationItem::of(scroll);
    item->setTitle(tr("Accounts"));
    item->setTrailing({m_close});
    m_navigation = new NavigationStack(scroll, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_navigation, 1);

    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this, &AccountsSheet::reload);
    ChatGPTAccountState* chatGPT = m_services.chatGPT;
    // All four signals share one handler. Until it reads again, m_state still holds the previous
    // isChatGPTSigningIn, so true there and false in the account state means a sign-in has just
    // ended. The full reload then stores false, and further signals of the same ending take the
    // short path.
    for (const auto changed : {&ChatGPTAccountState::accountChanged, &ChatGPTAccountState::isExpiredChanged,
                               &ChatGPTAccountState::isSigningInChanged, &ChatGPTAccountState::signInErrorChanged})
        connect(chatGPT, changed, this, [this, chatGPT] {
            // A sign-in's own prompt may have opened the keyring: once it
            // ends, everything is read again. At its other steps only the
            // ChatGPT rows change, and the keyring is not asked again.
            if (!chatGPT->isSigningIn() && m_state.isChatGPTSigningIn) {
                reload();
                return;
            }
            readChatGPT();
            render();
        });
    // Measured against the top-level window, since the given widget may be only a part of it.
    // Without a window the dialog keeps its default size.
    if (window)
        resize(detentSize(window->window()->size()));
}

QWidget* AccountsSheet::makeLicensesRow()
{
    m_licenses = button(tr("Licenses"), this);
    // m_navigation is still null when this row is built; the lambda reads it at the press, after
    // the constructor has set it.
    connect(m_licenses, &QPushButton::clicked, this, [this] { m_navigation->push(new LicensesView); });
    auto* row = new QWidget;
    auto* layout = buttonRow({m_licenses});
    layout->setContentsMargins(0, 0, 0, 0);
    row->setLayout(layout);
    return row;
}

void AccountsSheet::changeEvent(QEvent* event)
{
    // Colours set on the labels by hand do not follow a new palette, so they are worked out again.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void AccountsSheet::applyColors()
{
    // A palette change can arrive while the sheet is still being built. m_keyMessage is the last
    // of the coloured labels to be created, so once it exists the others do too.
    if (!m_keyMessage)
        return;
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    const QColor red = standardColor(StandardColor::red, palette());
    for (QLabel* label : {m_voskProgress, m_chatGPTPlan, m_chatGPTProgress})
        setTextColor(label, secondary);
    for (QLabel* label : {m_voskError, m_chatGPTError})
        setTextColor(label, red);
    // This colour depends on the current notice as well as the palette, which is why render ends
    // with applyColors.
    const bool isError = AccountsSheetContent::messageOf(m_state.keyNotice).value_or(AccountsSheetContent::Message{}).isError;
    setTextColor(m_keyMessage, isError ? red : secondary);
}

QWidget* AccountsSheet::makeVoskSection()
{
    auto* section = new QWidget;
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(rowSpacing);
    rows->addWidget(heading(tr("Tarnwick Account"), section));

    m_voskStatus = plainLabel(section);
    rows->addWidget(m_voskStatus);

    m_voskSignOut = button(tr("Sign Out"), section);
    m_appleSignIn = button(tr("Sign in to Tarnwick with Apple"), section);
    m_googleSignIn = button(tr("Sign in to Tarnwick with Google"), section);
    connect(m_voskSignOut, &QPushButton::clicked, this, &AccountsSheet::signOutOfVosk);
    connect(m_appleSignIn, &QPushButton::clicked, this, [this] { signInToVosk(VoskAuth::Provider::apple); });
    connect(m_googleSignIn, &QPushButton::clicked, this, [this] { signInToVosk(VoskAuth::Provider::google); });
    m_voskUnlock = button(tr("Unlock"), section);
    // Both sign-in rows use unlockSignIn; they differ in the lock field of m_state, the unlocking
    // function and the announcement they pass.
    connect(m_voskUnlock, &QPushButton::clicked, this, [this] {
        unlockSignIn(&AccountsSheetState::voskLock, SavedSignInLocks::unlockVoskSession,
                     [] { AppNotifications::shared().postVoskAuthDidChange(); });
    });
    rows->addLayout(buttonRow({m_voskSignOut, m_voskUnlock}));
    rows->addLayout(buttonRow({m_appleSignIn}));
    rows->addLayout(buttonRow({m_googleSignIn}));

    m_voskProgressRow = new QWidget(section);
    m_voskProgress = plainLabel(m_voskProgressRow, TextStyle::Footnote);
    m_voskCancel = button(tr("Cancel"), m_voskProgressRow);
    connect(m_voskCancel, &QPushButton::clicked, this, &AccountsSheet::cancelVoskSignIn);
    auto* progress = buttonRow({new SmallProgressIndicator(m_voskProgressRow), m_voskProgress, m_voskCancel});
    progress->setContentsMargins(0, 0, 0, 0);
    m_voskProgressRow->setLayout(progress);
    rows->addWidget(m_voskProgressRow);

    m_voskError = plainLabel(section, TextStyle::Footnote);
    rows->addWidget(m_voskError);
    rows->addWidget(makeTrainingSharingSwitch(section));
    return section;
}

QCheckBox* AccountsSheet::makeTrainingSharingSwitch(QWidget* section)
{
    AITrainingSharing& sharing = AITrainingSharing::shared();
    m_trainingSharing = new QCheckBox(PlainText::withoutMnemonics(tr("Share anonymized sessions for AI training")), section);
    // Set before toggled is connected, so showing the saved choice does not write it back as a new
    // one.
    m_trainingSharing->setChecked(sharing.isOptedIn());
    // The two connections form a circle, from the box to the setting and back, that ends because
    // setChecked with an unchanged value emits nothing.
    connect(m_trainingSharing, &QCheckBox::toggled, &sharing, &AITrainingSharing::setOptedIn);
    // A sign-in or sign-out may change the choice while the sheet is open.
    connect(&sharing, &AITrainingSharing::isOptedInChanged, m_trainingSharing,
            [this, &sharing] { m_trainingSharing->setChecked(sharing.isOptedIn()); });
    return m_trainingSharing;
}

QWidget* AccountsSheet::makeChatGPTSection()
{
    auto* section = new QWidget;
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(rowSpacing);
    rows->addWidget(heading(tr("ChatGPT"), section));

    m_chatGPTStatus = plainLabel(section);
    m_chatGPTPlan = plainLabel(section, TextStyle::Subheadline);
    rows->addWidget(m_chatGPTStatus);
    rows->addWidget(m_chatGPTPlan);

    m_chatGPTSignIn = button(tr("Sign In"), section);
    m_chatGPTSignOut = button(tr("Sign Out"), section);
    connect(m_chatGPTSignIn, &QPushButton::clicked, this, &AccountsSheet::signInToChatGPT);
    connect(m_chatGPTSignOut, &QPushButton::clicked, this, &AccountsSheet::confirmChatGPTSignOut);
    m_chatGPTUnlock = button(tr("Unlock"), section);
    connect(m_chatGPTUnlock, &QPushButton::clicked, this, [this] {
        // Every screen that follows the sign-in reads it again.
        unlockSignIn(&AccountsSheetState::chatGPTLock, SavedSignInLocks::unlockChatGPT,
                     [] { duzudevi::ChatGPTAuth::notifyChange(); });
    });
    rows->addLayout(buttonRow({m_chatGPTSignIn, m_chatGPTSignOut, m_chatGPTUnlock}));

    m_chatGPTProgressRow = new QWidget(section);
    m_chatGPTProgress = plainLabel(m_chatGPTProgressRow, TextStyle::Footnote);
    auto* progress = buttonRow({new SmallProgressIndicator(m_chatGPTProgressRow), m_chatGPTProgress});
    progress->setContentsMargins(0, 0, 0, 0);
    m_chatGPTProgressRow->setLayout(progress);
    rows->addWidget(m_chatGPTProgressRow);

    m_chatGPTError = plainLabel(section, TextStyle::Footnote);
    rows->addWidget(m_chatGPTError);
    return section;
}

QWidget* AccountsSheet::makeKeySection()
{
    auto* section = new QWidget;
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(rowSpacing);
    rows->addWidget(heading(tr("OpenAI API Key"), section));

    QLabel* modeTitle = plainLabel(section, TextStyle::Subheadline);
    modeTitle->setText(tr("Reach OpenAI models with"));
    rows->addWidget(modeTitle);
    m_chatGPTMode = new QRadioButton(displayName(OpenAIAuthMode::chatGPT), section);
    m_apiKeyMode = new QRadioButton(displayName(OpenAIAuthMode::apiKey), section);
    // The group is exclusive, so render only has to check one button and the other is unchecked
    // with it.
    auto* modes = new QButtonGroup(section);
    modes->addButton(m_chatGPTMode);
    modes->addButton(m_apiKeyMode);
    // Only the person's presses switch the mode; redraws set the buttons quietly.
    connect(m_chatGPTMode, &QRadioButton::clicked, this, [this] { switchAuthMode(OpenAIAuthMode::chatGPT); });
    connect(m_apiKeyMode, &QRadioButton::clicked, this, [this] { switchAuthMode(OpenAIAuthMode::apiKey); });
    rows->addLayout(buttonRow({m_chatGPTMode, m_apiKeyMode}));

    m_storedKey = plainLabel(section);
    m_removeKey = button(tr("Remove"), section);
    connect(m_removeKey, &QPushButton::clicked, this, &AccountsSheet::removeKey);
    m_unlockKey = button(tr("Unlock"), section);
    connect(m_unlockKey, &QPushButton::clicked, this, &AccountsSheet::unlockKey);
    auto* stored = new QHBoxLayout;
    stored->setSpacing(rowSpacing);
    // The stretch gives the label the spare width and keeps the buttons at the trailing edge.
    stored->addWidget(m_storedKey, 1);
    stored->addWidget(m_unlockKey);
    stored->addWidget(m_removeKey);
    rows->addLayout(stored);

    m_keyEntryRow = new QWidget(section);
    m_keyField = new QLineEdit(m_keyEntryRow);
    m_keyField->setEchoMode(QLineEdit::Password);
    m_keyField->setPlaceholderText(tr("sk-…"));
    m_keyField->setAccessibleName(tr("OpenAI API key"));
    m_saveKey = button(tr("Save"), m_keyEntryRow);
    // Runs for changes made in code too, such as the clear in saveKey. Text of only spaces does
    // not count as a typed key.
    connect(m_keyField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.hasTypedKey = !text.trimmed().isEmpty();
        m_state.keyNotice = AccountsSheetContent::noticeAfterEditingKey(m_state.keyNotice);
        render();
    });
    connect(m_keyField, &QLineEdit::returnPressed, this, &AccountsSheet::saveKey);
    connect(m_saveKey, &QPushButton::clicked, this, &AccountsSheet::saveKey);
    auto* entry = new QHBoxLayout(m_keyEntryRow);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->setSpacing(rowSpacing);
    entry->addWidget(m_keyField, 1);
    entry->addWidget(m_saveKey);
    rows->addWidget(m_keyEntryRow);

    m_keyMessage = plainLabel(section, TextStyle::Footnote);
    rows->addWidget(m_keyMessage);
    return section;
}

// Leaves alone what belongs to the sheet and not to a store: voskSigningIn, voskSignInError,
// keyNotice and isUnlockingKey. Callers therefore set those first and then reload, and an error or
// notice survives a reload that a change elsewhere sets off.
void AccountsSheet::reload()
{
    m_state.voskAccount = VoskAuth::currentAccount();
    m_state.isVoskSessionUnsaved = VoskAuth::isSessionUnsaved();
    m_state.isChatGPTUnsaved = duzudevi::ChatGPTAuth::hasUnsavedTokens();
    m_state.canSignInWithApple = canReachBackend();
    m_state.canSignInWithGoogle = VoskAuth::canSignInWithGoogle();
    m_state.canSignInWithChatGPT = duzudevi::ChatGPTAuth::canSignIn();
    readChatGPT();
    SavedSignInLocks::readInto(m_state);
    m_state.authMode = duzudevi::AIProviderSettings::selectedOpenAIAuthMode();
    m_state.maskedKey = OpenAIKeyEntry::maskedKey();
    // The lock is asked about only when no key could be read, so a readable key is never shown as
    // locked.
    m_state.isKeyLocked = !m_state.maskedKey && OpenAIKeyEntry::isSavedKeyLocked();
    // Taken from the field itself, so a half-typed key still counts after a reload.
    m_state.hasTypedKey = !m_keyField->text().trimmed().isEmpty();
    render();
}

// Copies only what the account state already holds. Whether the tokens are unsaved and whether a
// ChatGPT sign-in is possible are refreshed by reload alone.
void AccountsSheet::readChatGPT()
{
    const ChatGPTAccountState& chatGPT = *m_services.chatGPT;
    m_state.chatGPTAccount = chatGPT.account();
    m_state.isChatGPTExpired = chatGPT.isExpired();
    m_state.isChatGPTSigningIn = chatGPT.isSigningIn();
    m_state.chatGPTSignInError = chatGPT.signInError();
}

// Goes one way, from m_state to the widgets, with AccountsSheetContent deciding what shows.
// Something set directly on a widget managed here is lost at the next call, so a lasting change
// has to go into m_state.
void AccountsSheet::render()
{
    const AccountsSheetContent content = AccountsSheetContent::of(m_state);

    m_voskStatus->setText(content.voskStatus);
    m_voskSignOut->setVisible(content.showsVoskSignOut);
    m_appleSignIn->setVisible(content.showsVoskSignIns);
    m_googleSignIn->setVisible(content.showsVoskSignIns);
    m_appleSignIn->setEnabled(content.isAppleSignInEnabled);
    m_googleSignIn->setEnabled(content.isGoogleSignInEnabled);
    m_voskUnlock->setVisible(content.showsVoskUnlock);
    m_voskUnlock->setEnabled(content.isVoskUnlockEnabled);
    // The tooltip says why the button cannot be used; an empty string removes it once the sign-in
    // becomes possible.
    m_appleSignIn->setToolTip(m_state.canSignInWithApple ? QString() : unavailableText());
    m_googleSignIn->setToolTip(m_state.canSignInWithGoogle ? QString() : unavailableText());
    m_voskProgress->setText(content.voskProgress.value_or(QString()));
    m_voskProgressRow->setVisible(content.voskProgress.has_value());
    showText(m_voskError, content.voskError);

    m_chatGPTStatus->setText(content.chatGPTStatus);
    showText(m_chatGPTPlan, content.chatGPTPlan);
    m_chatGPTSignIn->setVisible(content.showsChatGPTSignIn);
    m_chatGPTSignIn->setEnabled(content.isChatGPTSignInEnabled);
    m_chatGPTSignOut->setVisible(content.showsChatGPTSignOut);
    m_chatGPTUnlock->setVisible(content.showsChatGPTUnlock);
    m_chatGPTUnlock->setEnabled(content.isChatGPTUnlockEnabled);
    m_chatGPTProgress->setText(content.chatGPTProgress.value_or(QString()));
    m_chatGPTProgressRow->setVisible(content.chatGPTProgress.has_value());
    showText(m_chatGPTError, content.chatGPTError);

    {
        // Both are blocked because checking one also unchecks the other, and each would report its
        // change.
        const QSignalBlocker quietChatGPT(m_chatGPTMode);
        const QSignalBlocker quietAPIKey(m_apiKeyMode);
        (content.authMode == OpenAIAuthMode::apiKey ? m_apiKeyMode : m_chatGPTMode)->setChecked(true);
    }
    m_storedKey->setText(content.storedKey);
    m_storedKey->setVisible(content.showsStoredKey);
    m_removeKey->setVisible(content.showsStoredKey);
    m_removeKey->setEnabled(content.isRemoveEnabled);
    m_unlockKey->setVisible(content.showsUnlockKey);
    m_unlockKey->setEnabled(content.isUnlockEnabled);
    m_keyEntryRow->setVisible(content.showsKeyEntry);
    m_saveKey->setEnabled(content.isSaveEnabled);
    showText(m_keyMessage, content.keyMessage ? std::optional<QString>(content.keyMessage->text) : std::nullopt);
    applyColors();
}

// One Tarnwick sign-in at a time. Each start takes a new attempt number, which the coroutine
// carries along to tell on its return whether it is still the current one.
void AccountsSheet::signInToVosk(VoskAuth::Provider provider)
{
    if (m_state.voskSigningIn)
        return;
    m_state.voskSigningIn = provider;
    m_state.voskSignInError.reset();
    m_voskWait.reset();
    const quint64 attempt = ++m_voskAttempt;
    render();
    // The task may run to its end inside this call. runVoskSignIn has then already reset
    // voskSigningIn, and the check below keeps a wait that belongs to some other flow from being
    // taken as this one's.
    duzudevi::launchTask(this, QStringLiteral("accounts_vosk_sign_in"),
                         [this, provider, attempt] { return runVoskSignIn(provider, attempt); });
    // The flow registers its browser wait before it first suspends; a flow
    // that already ended has none.
    if (m_voskAttempt == attempt && m_state.voskSigningIn && BrowserSignIn::waiting())
        m_voskWait = BrowserSignIn::waiting()->id;
}

QCoro::Task<> AccountsSheet::runVoskSignIn(VoskAuth::Provider provider, quint64 attempt)
{
    // The sheet can be closed and deleted while the browser is open. The opener is copied before
    // the first suspension, and no member is touched after it until self has been checked.
    const QPointer<AccountsSheet> self(this);
    duzudevi::BrowserOpener openBrowser = m_services.openBrowser;
    std::optional<QString> failure;
    try {
        if (provider == VoskAuth::Provider::apple)
            co_await VoskAuth::signInWithApple(std::move(openBrowser));
        else
            co_await VoskAuth::signInWithGoogle(std::move(openBrowser));
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    // The number differs when Cancel gave up on this attempt. If attempt 1 is abandoned, the
    // counter goes to 2 and the next press starts attempt 3; when 1 ends late, its result is
    // dropped and does not disturb the progress row of 3.
    if (!self || attempt != m_voskAttempt)
        co_return;
    // A cancelled sign-in ends quietly; the new session, if any, arrives
    // through the account's change notice.
    m_state.voskSigningIn.reset();
    m_state.voskSignInError = failure;
    m_voskWait.reset();
    reload();
}

void AccountsSheet::cancelVoskSignIn()
{
    // The exchange empties m_voskWait, so the same wait is not finished twice. On this path
    // voskSigningIn stays set and the progress row stays visible until runVoskSignIn returns.
    if (const std::optional<QUuid> wait = std::exchange(m_voskWait, std::nullopt)) {
        // The flow ends as a cancellation and reports that itself.
        BrowserSignIn::finish(*wait, BrowserSignIn::Result(std::optional<QUrl>()));
        return;
    }
    // No wait of ours is pending: the flow's own end still comes, but the
    // sheet stops waiting for it.
    ++m_voskAttempt;
    m_state.voskSigningIn.reset();
    render();
}

void AccountsSheet::signOutOfVosk()
{
    // The session's change notice redraws the sheet; a sign-out the keyring
    // keeps from happening is said here.
    const duzudevi::KeychainChange removed = VoskAuth::signOut();
    // A successful sign-out also clears an error left by an earlier attempt.
    m_state.voskSignInError = removed ? std::nullopt : std::optional<QString>(removed.failureSentence());
    render();
}

void AccountsSheet::signInToChatGPT()
{
    // Asks the account state directly and not the copy in m_state, since a sign-in may have been
    // started outside this sheet.
    if (m_services.chatGPT->isSigningIn() || !m_state.canSignInWithChatGPT)
        return;
    ChatGPTAccountState* chatGPT = m_services.chatGPT;
    // The task gets the account state and a copy of the entry point, not the sheet; progress and
    // errors come back through the signals connected in the constructor.
    duzudevi::launchTask(this, QStringLiteral("accounts_chatgpt_sign_in"),
                         [chatGPT, entryPoint = m_entryPoint] { return runChatGPTSignIn(chatGPT, entryPoint); });
}

void AccountsSheet::confirmChatGPTSignOut()
{
    // The QPointer becomes null when the box is deleted, so one question is open at a time and a
    // later press can ask again.
    if (m_signOutConfirmation)
        return;
    // The answer comes later, so the callback keeps a guarded pointer and its own copy of the
    // entry point, and does not need the sheet.
    const QPointer<ChatGPTAccountState> chatGPT(m_services.chatGPT);
    m_signOutConfirmation = ChatGPTSignOutConfirmation::open(this, [chatGPT, entryPoint = m_entryPoint] {
        if (chatGPT)
            chatGPT->signOut(entryPoint);
    });
}

void AccountsSheet::switchAuthMode(OpenAIAuthMode mode)
{
    // A press on the button already checked also arrives here. It stores and records nothing, but
    // still clears the notice and redraws.
    const OpenAIAuthMode previous = duzudevi::AIProviderSettings::selectedOpenAIAuthMode();
    if (mode != previous) {
        duzudevi::AIProviderSettings::setSelectedOpenAIAuthMode(mode);
        ProductAnalyticsManager::capture(AnalyticsEvent::openAIAuthModeSwitched,
                                         {{QStringLiteral("mode"), duzudevi::enumToString(mode)},
                                          {QStringLiteral("previous_mode"), duzudevi::enumToString(previous)},
                                          {QStringLiteral("entry_point"), m_entryPoint}});
    }
    // A notice about the other mode's key no longer applies.
    m_state.keyNotice = APIKeyNotice::none;
    reload();
}

void AccountsSheet::saveKey()
{
    // Return in the key field calls this directly, past the disabled Save button, so the button's
    // state is checked here. isHidden tells whether render hid the row itself; isVisible would
    // also be false whenever a parent is not showing.
    if (!m_saveKey->isEnabled() || m_keyEntryRow->isHidden())
        return;
    // The outcome is kept as a notice, and the steps below depend on it. clear emits textChanged
    // at once, which passes the notice through noticeAfterEditingKey; the announcement at the end
    // relies on that leaving saved unchanged.
    m_state.keyNotice = OpenAIKeyEntry::save(m_keyField->text());
    // The field lets go of a key once the keyring holds it; a refused one
    // stays for the person to correct.
    if (m_state.keyNotice == APIKeyNotice::saved)
        m_keyField->clear();
    reload();
    // Announced after the reload, so the sheet already shows the new key when other listeners run.
    if (m_state.keyNotice == APIKeyNotice::saved)
        AppNotifications::shared().postOpenAIKeyDidChange();
}

void AccountsSheet::removeKey()
{
    // Any outcome other than removed is only shown as a notice; the others are told of a change
    // when there was one.
    m_state.keyNotice = OpenAIKeyEntry::remove();
    reload();
    if (m_state.keyNotice == APIKeyNotice::removed)
        AppNotifications::shared().postOpenAIKeyDidChange();
}

// One press, one showing of the keyring's prompt.
void AccountsSheet::unlockKey()
{
    if (m_state.isUnlockingKey)
        return;
    // Set before the task starts, so a second press is turned away even while the prompt is still
    // on its way.
    m_state.isUnlockingKey = true;
    m_state.keyNotice = APIKeyNotice::none;
    render();
    duzudevi::launchTask(this, QStringLiteral("accounts_unlock_key"), [this] { return runUnlockKey(); });
}

// A key that reads now lets the window past the welcome screen.
QCoro::Task<> AccountsSheet::runUnlockKey()
{
    const QPointer<AccountsSheet> self(this);
    // The prompt can stay open for as long as the person likes, and the sheet may be gone by the
    // time it is answered.
    const bool isReadable = co_await OpenAIKeyEntry::unlock();
    if (!self)
        co_return;
    m_state.isUnlockingKey = false;
    // Set before the reload, which keeps the notice and draws it along with the key's new state.
    m_state.keyNotice = isReadable ? APIKeyNotice::none : APIKeyNotice::notUnlocked;
    reload();
    if (isReadable)
        AppNotifications::shared().postOpenAIKeyDidChange();
}

void AccountsSheet::unlockSignIn(SignInLockField lock, SignInUnlocking unlock, std::function<void()> announce)
{
    // lock is a pointer to a member of the state and names the row to work on, for example
    // voskLock. Each row has its own isUnlocking flag, so one being unlocked does not hold up the
    // other.
    SignInLock& row = m_state.*lock;
    if (row.isUnlocking)
        return;
    row.isUnlocking = true;
    // Forgets the last failure, so the row does not report it while a new prompt is open.
    row.stayedLocked = false;
    render();
    duzudevi::launchTask(this, QStringLiteral("accounts_unlock_sign_in"),
                         [this, lock, unlock = std::move(unlock), announce = std::move(announce)] {
                             // The coroutine takes both functions by value, so its frame owns them
                             // across the suspension even if this lambda is destroyed first.
                             return runUnlockSignIn(lock, unlock, announce);
                         });
}

QCoro::Task<> AccountsSheet::runUnlockSignIn(SignInLockField lock, SignInUnlocking unlock,
                                             std::function<void()> announce)
{
    const QPointer<AccountsSheet> self(this);
    const bool isReadable = co_await unlock();
    if (!self)
        co_return;
    // Looked up again after the suspension, and only once the sheet is known to exist.
    SignInLock& row = m_state.*lock;
    row.isUnlocking = false;
    row.stayedLocked = !isReadable;
    // The ChatGPT rows follow the account state, which reads the tokens again.
    m_services.chatGPT->reload();
    // Has to follow the account state's own reload, because readChatGPT copies what that state
    // holds. The announcement comes last and only for a sign-in that reads; otherwise stayedLocked
    // is what the row has to show for the attempt.
    reload();
    if (isReadable)
        announce();
}

} // namespace vosk
