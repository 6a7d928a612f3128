/*
 * Runs the welcome screen: a bottle scene behind everything, a greeting over it and a sign-in
 * panel at the bottom. A show event starts appear(), which resets the screen, fades in the
 * greeting and starts the entry sequence that later releases the liquid and reveals the panel.
 * Sign-in and unlocking run as coroutines that check whether the view still exists after waiting.
 * What the keyring holds back decides which controls are offered, and it is asked again after an
 * unlock and after the accounts sheet closes. The children are placed by hand in relayout(), not
 * by a layout.
 */
#include "Screens/Welcome/WelcomeView.h"

#include "Screens/Accounts/AccountsSheet.h"
#include "Core/Accounts/OpenAIKeyEntry.h"
#include "Core/Accounts/SavedSignInLocks.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Views/Animation/EaseInOut.h"
#include "Views/Animation/Transition.h"
#include "Core/Application/AppLinks.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"
#include "Views/Controls/EntranceSlot.h"
#include "Views/Controls/FadingLine.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/Wordmark.h"
#include "Screens/HomeGreeting/HomeGreetingLayout.h"
#include "Screens/NoltBottle/NoltFlavorMotions.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/VoskBottleNoltScene.h"
#include "Core/SignIn/GoogleSignInConfiguration.h"
#include "Core/SignIn/ProviderSignIn.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Welcome/WaveBackground.h"
#include "Screens/Welcome/WelcomeEntrySequence.h"
#include "Screens/Welcome/WelcomeKeyringOffer.h"
#include "Screens/Welcome/WelcomeLayout.h"

#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace vosk {

namespace {

constexpr int buttonSpacing = 12;
constexpr int keyringUnlockSpacing = 6;
constexpr int panelSideMargin = 26;
constexpr int panelBottomMargin = 34;
// A desktop window may be wide: the buttons keep a readable width.
constexpr int widestPanel = 420;

// The part of the product's domain after its last point, with the point,
// set light after the name.
std::vector<Wordmark::Run> domainSuffixRuns()
{
    // For a domain "a.b.c" the run is ".c"; a domain without a point adds no run.
    const QString domain = QStringLiteral(TARNWICK_PRODUCT_DOMAIN);
    const qsizetype point = domain.lastIndexOf(u'.');
    if (point < 0)
        return {};
    return {{domain.mid(point), QFont::ExtraLight}};
}

QPushButton* signInButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFont(TextStyles::font(TextStyle::Headline));
    button->setMinimumHeight(28 + 16);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// The flow used unless setSignInFlow() replaces it. An empty result means that no one was signed
// in although nothing failed.
QCoro::Task<std::optional<VoskAuth::SignIn>> signInWithProvider(VoskAuth::Provider provider)
{
    if (provider == VoskAuth::Provider::apple)
        co_return co_await VoskAuth::signInWithApple();
    co_return co_await VoskAuth::signInWithGoogle();
}

StuckCredential stuckCredential()
{
    // The order decides which credential is named when several are locked: the first match wins,
    // and the next one shows up when this is asked again after an unlock.
    if (OpenAIKeyEntry::isSavedKeyUnreadable())
        return StuckCredential::key;
    if (duzudevi::ChatGPTAuth::isSignInLocked())
        return StuckCredential::chatGPT;
    if (VoskAuth::isSessionLocked())
        return StuckCredential::voskSession;
    return StuckCredential::none;
}

QCoro::Task<bool> unlockCredential(StuckCredential credential)
{
    switch (credential) {
    case StuckCredential::key:
        co_return co_await OpenAIKeyEntry::unlock();
    case StuckCredential::chatGPT:
        co_return co_await SavedSignInLocks::unlockChatGPT();
    case StuckCredential::voskSession:
        co_return co_await SavedSignInLocks::unlockVoskSession();
    // Nothing to unlock gives false. runUnlockKeyring() sorts this case out before it calls.
    case StuckCredential::none:
        break;
    }
    co_return false;
}

// Runs from 0 to 1 and belongs to its parent. The view keeps the animation and restarts it for
// each appearance.
QVariantAnimation* easeInAnimation(std::chrono::milliseconds duration, QObject* parent)
{
    auto* animation = new QVariantAnimation(parent);
    animation->setDuration(int(duration.count()));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(easeInCurve());
    return animation;
}

} // namespace

// Members are initialised in the order of their declaration, and makePanelColumn() runs in the
// middle of it. The labels and buttons it takes over must therefore be declared before m_panel.
// The same holds for default initialisers of m_errorLine and m_terms, which would otherwise
// overwrite what it sets.
WelcomeView::WelcomeView(QWidget* parent)
    : QWidget(parent)
    , m_motion(NoltFlavorMotions::motion(NoltFlavor::classic))
    , m_scene(new VoskBottleNoltScene(new WaveBackground(NoltWavePalette::dark()), m_motion, this))
    , m_greeting(new QWidget(this))
    , m_wordmark(new Wordmark(TextStyle::LargeTitle, domainSuffixRuns(), m_greeting))
    , m_signInError(plainLabel(QString(), TextStyle::Caption, nullptr, Qt::AlignCenter))
    , m_appleSignIn(signInButton(tr("Sign in with Apple"), nullptr))
    , m_googleSignIn(signInButton(tr("Sign in with Google"), nullptr))
    , m_ownAccount(signInButton(tr("Use Your Own OpenAI Account"), nullptr))
    , m_keyringNotice(plainLabel(QString(), TextStyle::Footnote, nullptr, Qt::AlignCenter))
    , m_keyringUnlock(new QPushButton(tr("Unlock")))
    , m_panel(new EntranceSlot(makePanelColumn(), this))
    , m_entrySequence(
          new WelcomeEntrySequence({[this] { m_motion.releaseHeldEmpty(); }, [this] { revealPanel(); }}, this))
    , m_greetingFadeIn(easeInAnimation(WelcomeEntrySequence::bottleFadeIn, this))
    , m_panelFadeIn(easeInAnimation(panelFadeIn, this))
    , m_signInFlow(signInWithProvider)
{
    setAutoFillBackground(true);
    m_scene->setLevel(bottleLevel);
    m_scene->setRefraction(bottleRefraction);
    m_scene->setAccessibleName(QString());

    auto* words = new QVBoxLayout(m_greeting);
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(4);
    words->addWidget(m_wordmark);
    if (const std::optional<QString> version = VoskAPI::appVersion()) {
        m_version = plainLabel(*version, TextStyle::Footnote, m_greeting);
        m_version->setAccessibleName(tr("Version ") + *version);
        setTextColor(m_version, standardColor(StandardColor::secondary, palette()));
        words->addWidget(m_version);
    }
    auto* greetingOpacity = new QGraphicsOpacityEffect(m_greeting);
    m_greeting->setGraphicsEffect(greetingOpacity);

    connect(m_greetingFadeIn, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { showGreeting(value.toDouble()); });
    connect(m_panelFadeIn, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { showPanel(value.toDouble()); });
    connect(m_appleSignIn, &QPushButton::clicked, this, [this] { signIn(VoskAuth::Provider::apple); });
    connect(m_googleSignIn, &QPushButton::clicked, this, [this] { signIn(VoskAuth::Provider::google); });
    connect(m_ownAccount, &QPushButton::clicked, this, &WelcomeView::openAccountsSheet);
    connect(m_keyringUnlock, &QPushButton::clicked, this, &WelcomeView::unlockKeyring);

    // Nothing shows until the first show event calls appear().
    showGreeting(0);
    showPanel(0);
    m_panel->hide();
}

// The accounts sheet sits on the window but belongs to this screen: it goes
// with the screen, as the sidebar's sheets go with the sidebar.
WelcomeView::~WelcomeView()
{
    if (!m_accountsSheet)
        return;
    // The sheet is a child of the window and would outlive this view. Cutting the connections to
    // the view first keeps reject() from calling accountsSheetClosed() on a half-destroyed object.
    // The sheet's own connection from finished to deleteLater() is untouched, so it still deletes
    // itself.
    disconnect(m_accountsSheet, nullptr, this, nullptr);
    m_accountsSheet->reject();
}

// Gives the parentless controls made in the initialiser list a common parent, which makes the
// column their owner. It runs during construction, so it may use only members that are initialised
// before m_panel; relayout() is merely connected here, not called.
QWidget* WelcomeView::makePanelColumn()
{
    auto* column = new QWidget;
    // A failure's text comes from outside: a plain label shows it as it is.
    m_signInError->setParent(column);
    m_errorLine = new FadingLine(m_signInError, standardColor(StandardColor::red, palette()),
        Transition::timed(errorFade, easeInOutCurve()));
    // Once faded out, the line gives its room back.
    connect(m_errorLine, &FadingLine::hidden, this, &WelcomeView::relayout);
    m_appleSignIn->setParent(column);
    // The desktop's icon theme holds no maker's marks: a placeholder box
    // would stand where the logo goes, so the words stand alone.
    const QString appleLogo = QStringLiteral("apple.logo");
    if (!SystemSymbols::isPlaceholder(appleLogo))
        m_appleSignIn->setIcon(SystemSymbols::icon(appleLogo));
    m_googleSignIn->setParent(column);
    // showKeyringNotice() sets this state again and has to repeat the test, or it would enable a
    // button that cannot work.
    m_googleSignIn->setEnabled(VoskAuth::canSignInWithGoogle());
    m_ownAccount->setParent(column);

    m_keyringNotice->setParent(column);
    m_keyringNotice->setWordWrap(true);
    // The notice and Unlock stay hidden until showKeyringNotice() finds a locked credential.
    m_keyringNotice->hide();
    m_keyringUnlock->setParent(column);
    m_keyringUnlock->hide();

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_keyringNotice);
    layout->addSpacing(keyringUnlockSpacing);
    layout->addWidget(m_keyringUnlock, 0, Qt::AlignHCenter);
    layout->addWidget(m_signInError);
    layout->addSpacing(buttonSpacing);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addWidget(m_appleSignIn);
    buttons->addWidget(m_googleSignIn);
    buttons->addWidget(m_ownAccount);
    layout->addLayout(buttons);

    // The line names both pages: a build without either address has none.
    const QUrl& terms = AppLinks::terms();
    const QUrl& privacy = AppLinks::privacyPolicy();
    if (!terms.isEmpty() && !privacy.isEmpty()) {
        // Our own words and links: the one line read as markup.
        m_terms = plainLabel(QString(), TextStyle::Footnote, column, Qt::AlignCenter);
        m_terms->setTextFormat(Qt::RichText);
        m_terms->setOpenExternalLinks(true);
        const QColor linkColor = palette().color(QPalette::WindowText);
        const auto link = [&linkColor](const QUrl& url, const QString& title) {
            // The three values go in with a single arg() call, which replaces the markers in one
            // pass. With chained calls, an escape such as %20 in the encoded address would be
            // taken for a marker. Escaping turns & into &amp;amp; and keeps quotes from ending the
            // attribute.
            return QStringLiteral("<a style=\"color:%1; text-decoration:none\" href=\"%2\">%3</a>")
                .arg(linkColor.name(), url.toString(QUrl::FullyEncoded).toHtmlEscaped(), title.toHtmlEscaped());
        };
        m_terms->setText(tr("By signing in you agree to the").toHtmlEscaped() + QStringLiteral("<br>")
            + link(terms, tr("Terms of Service")) + tr(" and ").toHtmlEscaped() + link(privacy, tr("Privacy Policy")));
        setTextColor(m_terms, standardColor(StandardColor::secondary, palette()));
        layout->addSpacing(16);
        layout->addWidget(m_terms);
    }
    return column;
}

// Counts from the next attempt on, as a running one works with its own copy.
void WelcomeView::setSignInFlow(SignInFlow flow)
{
    m_signInFlow = std::move(flow);
}

bool WelcomeView::isEntrySequenceRunning() const
{
    return m_entrySequence->isRunning();
}

void WelcomeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They do not restart the entrance or count as another view of the screen.
    if (!event->spontaneous())
        appear();
}

void WelcomeView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Stops the pending steps, so the panel is not revealed, and its analytics event not sent,
    // while the screen is hidden.
    if (!event->spontaneous())
        m_entrySequence->cancel();
}

void WelcomeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Every appearance starts over from nothing shown.
void WelcomeView::appear()
{
    // The waits end before anything is reset; otherwise an old one could still reveal the panel in
    // the new run.
    m_entrySequence->cancel();
    m_greetingFadeIn->stop();
    m_panelFadeIn->stop();
    m_isShowingBottle = false;
    m_isShowingActions = false;
    showGreeting(0);
    showPanel(0);
    m_panel->hide();
    // Keeps the liquid held until the entry sequence calls releaseHeldEmpty() at the end of its
    // first wait.
    m_motion.holdEmpty();
    // Asked anew at each appearance, since the keyring may have been locked or opened while the
    // screen was away.
    showKeyringNotice();

    m_isShowingBottle = true;
    // The fade and the sequence's first wait have the same length and start together, so the
    // liquid is released about when the greeting is fully visible.
    m_greetingFadeIn->start();
    m_entrySequence->start();
    ProductAnalyticsManager::capture(AnalyticsEvent::onboardingIntroViewed);
}

void WelcomeView::revealPanel()
{
    m_isShowingActions = true;
    // The panel was left at progress 0, so showing it before the fade starts causes no flash.
    m_panel->show();
    m_panelFadeIn->start();
    ProductAnalyticsManager::capture(AnalyticsEvent::onboardingSignInViewed);
}

void WelcomeView::showGreeting(double reveal)
{
    m_scene->setReveal(reveal);
    // The cast relies on the effect set in the constructor; putting another kind of effect on the
    // greeting would break it.
    static_cast<QGraphicsOpacityEffect*>(m_greeting->graphicsEffect())->setOpacity(reveal);
}

void WelcomeView::showPanel(double progress)
{
    // The offset shrinks as the panel fades in: the full panelRise at 0, half of it at 0.5 and
    // none at 1.
    m_panel->setAppearance(progress, panelRise * (1 - progress));
}

// Works in two passes. The first metrics have no bottle slot and give the greeting's space; the
// frames computed from that contain the slot, and the second metrics turn it into the bottle's
// height and offset. Whoever changes the text or visibility of something in the panel has to call
// this, because no layout watches the view's direct children.
void WelcomeView::relayout()
{
    const QSizeF area = size();
    const WelcomeLayout::Metrics before = WelcomeLayout::metrics(area, {}, std::nullopt);
    const double lineHeight
        = HomeGreetingLayout::standardLineHeight * HomeGreetingLayout::textScale(QApplication::font());
    const HomeGreetingLayout::Frames frames
        = HomeGreetingLayout::frames(before.greetingSpace, 0, 0, lineHeight, before.fullWidth);
    // The frames start at the top of the greeting's space, so the top padding is added to get
    // window coordinates.
    m_bottleFrame = frames.bottle.translated(0, before.topPadding);
    const WelcomeLayout::Metrics placed = WelcomeLayout::metrics(area, {}, m_bottleFrame);

    m_scene->setGeometry(rect());
    m_scene->setBottle(placed.bottleHeight, placed.bottleOffset);
    const QPointF wordsOrigin = frames.wordsOrigin + QPointF(0, placed.topPadding);
    const int wordsWidth = qRound(frames.wordsWidth);
    m_greeting->setGeometry(
        qRound(wordsOrigin.x()), qRound(wordsOrigin.y()), wordsWidth, m_greeting->sizeHint().height());

    // A window 800 wide gives 420, starting at 190; one 400 wide gives 348, starting at 26.
    const int panelWidth = std::min(width() - 2 * panelSideMargin, widestPanel);
    // The height depends on the width because the notice wraps. The bottom edge is fixed, so a
    // longer text makes the panel grow upwards.
    const int panelHeight = m_panel->heightForWidth(panelWidth);
    m_panel->setGeometry(
        (width() - panelWidth) / 2, height() - panelBottomMargin - panelHeight, panelWidth, panelHeight);
}

void WelcomeView::signIn(VoskAuth::Provider provider)
{
    ProductAnalyticsManager::capture(AnalyticsEvent::signInTapped,
        {{QStringLiteral("method"),
            provider == VoskAuth::Provider::apple ? QStringLiteral("apple") : QStringLiteral("google")}});
    showError(std::nullopt);
    // Numbers the attempts so that a late answer can be told apart: if a second click makes the
    // count 2, a failure of attempt 1 is dropped.
    const qint64 attempt = ++m_signInAttempt;
    duzudevi::launchTask(
        this, QStringLiteral("welcome_sign_in"), [this, provider, attempt] { return runSignIn(provider, attempt); });
}

// The new session arrives through the account's change notice; only a
// failure of the latest attempt is shown, and a cancelled one is not a failure.
QCoro::Task<> WelcomeView::runSignIn(VoskAuth::Provider provider, qint64 attempt)
{
    // Taken before the first wait, as the view may be gone when the flow returns.
    const QPointer<WelcomeView> self(this);
    // The copy lives in the coroutine's frame, so the function object outlasts both a call of
    // setSignInFlow() and the view itself while its task runs.
    const SignInFlow flow = m_signInFlow;
    std::optional<QString> failure;
    try {
        const std::optional<VoskAuth::SignIn> signedIn = co_await flow(provider);
        // An empty result leaves failure unset too, so nothing is reported and no text appears.
        if (signedIn) {
            ProductAnalyticsManager::capture(AnalyticsEvent::onboardingIntroContinued);
            ProductAnalyticsManager::capture(AnalyticsEvent::onboardingCompleted);
        }
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    // self is tested before its attempt number is read; the order of the conditions matters.
    if (failure && self && attempt == self->m_signInAttempt)
        self->showError(failure);
}

// A failure fades in; clearing it fades it out.
void WelcomeView::showError(const std::optional<QString>& error)
{
    if (error)
        m_errorLine->show(*error);
    else
        m_errorLine->hide();
    relayout();
}

// A key or sign-in the keyring keeps locked away leaves the window here as
// if there were none; the person is told so rather than asked to sign in
// afresh.
void WelcomeView::showKeyringNotice()
{
    const StuckCredential stuck = stuckCredential();
    // Remembered so that accountsSheetClosed() can tell whether the sheet's visit opened the
    // keyring.
    m_showsLockedCredential = stuck != StuckCredential::none;
    const WelcomeKeyringOffer offer = WelcomeKeyringOffer::of(stuck);
    m_keyringNotice->setText(offer.notice.value_or(QString()));
    m_keyringNotice->setVisible(offer.notice.has_value());
    m_keyringUnlock->setVisible(offer.showsUnlock);
    m_appleSignIn->setEnabled(offer.offersSignIn);
    // Both conditions must hold, as an open keyring does not make up for a missing Google
    // configuration. The button for the person's own account is not changed here and stays usable
    // while a credential is stuck.
    m_googleSignIn->setEnabled(offer.offersSignIn && VoskAuth::canSignInWithGoogle());
    relayout();
}

void WelcomeView::unlockKeyring()
{
    if (!m_keyringUnlock->isEnabled())
        return;
    // Disabled until runUnlockKeyring() has its answer, so repeated clicks do not start a second
    // prompt.
    m_keyringUnlock->setEnabled(false);
    duzudevi::launchTask(this, QStringLiteral("welcome_unlock_keyring"), [this] { return runUnlockKeyring(); });
}

// Once the credential reads, its change notice lets the window past this
// screen. One prompt unlocks the whole keyring, so every saved credential is
// announced: each may read now.
QCoro::Task<> WelcomeView::runUnlockKeyring()
{
    const QPointer<WelcomeView> self(this);
    // Another prompt (a sign-in's, a keyring manager's) may have opened the
    // keyring since the notice showed: then everything reads already.
    const StuckCredential stuck = stuckCredential();
    // With nothing stuck any more, no prompt is shown, but the announcement below is still made.
    bool isReadable = stuck == StuckCredential::none;
    if (!isReadable) {
        const bool unlocked = co_await unlockCredential(stuck);
        isReadable = unlocked;
    }
    // Members may be touched after the wait only if the view still exists.
    if (!self)
        co_return;
    m_keyringUnlock->setEnabled(true);
    // Reads the locks again instead of trusting the answer: after a refusal the notice stays, and
    // after a success it goes or names another credential that is still locked.
    showKeyringNotice();
    // Kept as the last step, since the announcement can take the window past this screen.
    if (isReadable)
        SavedSignInLocks::announceUnlocked();
}

AccountsSheet* WelcomeView::accountsSheet() const
{
    return m_accountsSheet;
}

void WelcomeView::openAccountsSheet()
{
    // One sheet at a time: a second request leaves the open one as it is.
    if (m_accountsSheet)
        return;
    m_accountsSheet = new AccountsSheet(accountsEntryPoint, window());
    connect(m_accountsSheet, &QDialog::finished, m_accountsSheet, &QObject::deleteLater);
    // Connected to the view, unlike the line above, so the destructor can cut this call without
    // stopping the sheet's deletion.
    connect(m_accountsSheet, &QDialog::finished, this, &WelcomeView::accountsSheetClosed);
    // open() returns at once, so the sheet's result arrives through finished.
    m_accountsSheet->open();
}

// A prompt shown from Accounts (a sign-in's) may have opened the keyring:
// what the notice named reads now, and the window goes on.
void WelcomeView::accountsSheetClosed()
{
    // Saved first, because showKeyringNotice() overwrites the flag. Only a change from locked to
    // readable is announced, so closing the sheet without such a change sends nothing.
    const bool showedLockedCredential = m_showsLockedCredential;
    showKeyringNotice();
    if (showedLockedCredential && !m_showsLockedCredential)
        SavedSignInLocks::announceUnlocked();
}

} // namespace vosk
