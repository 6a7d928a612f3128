/*
 * Builds the welcome screen and runs its sign-ins as coroutines started by button clicks. Each
 * click takes the next attempt number, clears the error line and launches a task that carries the
 * number; when the task ends, its outcome reaches the error line only if the view still exists and
 * the number is still the latest. The own-account button opens one accounts sheet at a time, which
 * passes key changes on through this view's signal.
 */
#include "Welcome/WelcomeView.h"

#include "Accounts/AccountsSheet.h"
#include "Home/VoskBottleNoltView.h"
#include "SignIn/GoogleSignInConfiguration.h"
#include "SignIn/ProviderSignIn.h"
#include "Style/TextStyles.h"
#include "Symbols/StandardColor.h"
#include "Symbols/SystemSymbols.h"

#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr double bottleLevel = 0.5;
constexpr int bottleHeight = 96;
constexpr int buttonSpacing = 12;
constexpr int panelWidth = 280;

// One width for all the buttons lines up their edges in the centred column. The height is a
// minimum of 44 pixels, so a larger font can still make a button taller.
QPushButton* signInButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFont(TextStyles::font(TextStyle::Headline));
    button->setMinimumHeight(28 + 16);
    button->setFixedWidth(panelWidth);
    return button;
}

} // namespace

WelcomeView::WelcomeView(QWidget* parent)
    : QWidget(parent)
    , m_bottle(new VoskBottleNoltView(this))
    , m_wordmark(new QLabel(QStringLiteral("Tarnwick"), this))
    , m_signInError(new QLabel(this))
    , m_appleSignIn(signInButton(tr("Sign in with Apple"), this))
    , m_googleSignIn(signInButton(tr("Sign in with Google"), this))
    , m_ownAccount(signInButton(tr("Use Your Own OpenAI Account"), this))
{
    setAutoFillBackground(true);
    m_bottle->setLevel(bottleLevel);
    // The width follows from the height by the bottle's own proportion, so a new bottleHeight is
    // the one number to change.
    m_bottle->setFixedSize(qRound(bottleHeight * VoskBottleNoltView::widthPerHeight), bottleHeight);
    m_bottle->setAccessibleName(QString());
    m_wordmark->setTextFormat(Qt::PlainText);
    m_wordmark->setFont(TextStyles::font(TextStyle::LargeTitle));
    m_wordmark->setAccessibleName(QStringLiteral("Tarnwick"));
    // A failure's text comes from outside: shown as it is.
    m_signInError->setTextFormat(Qt::PlainText);
    m_signInError->setFont(TextStyles::font(TextStyle::Caption));
    m_signInError->setAlignment(Qt::AlignCenter);
    m_signInError->setWordWrap(true);
    // Word wrap needs a width to wrap at; with this one a long message grows in height and does
    // not widen the column.
    m_signInError->setFixedWidth(panelWidth);
    // A hidden widget takes no room in the layout, so there is no gap above the buttons until
    // something fails.
    m_signInError->hide();
    m_appleSignIn->setIcon(SystemSymbols::icon(QStringLiteral("apple.logo")));
    // Asked once, when the view is built; a later change in the configuration does not reach the
    // button.
    m_googleSignIn->setEnabled(VoskAuth::canSignInWithGoogle());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 28, 30, 40);
    layout->setSpacing(buttonSpacing);
    layout->addWidget(m_bottle, 0, Qt::AlignLeft);
    // Comes on top of the layout's own spacing: 18 here and 12 there make a gap of 30.
    layout->addSpacing(30 - buttonSpacing);
    layout->addWidget(m_wordmark, 0, Qt::AlignLeft);
    // Takes up the spare height, which keeps the name at the top and the buttons at the bottom.
    layout->addStretch(1);
    layout->addWidget(m_signInError, 0, Qt::AlignHCenter);
    layout->addWidget(m_appleSignIn, 0, Qt::AlignHCenter);
    layout->addWidget(m_googleSignIn, 0, Qt::AlignHCenter);
    layout->addWidget(m_ownAccount, 0, Qt::AlignHCenter);

    connect(m_appleSignIn, &QPushButton::clicked, this, [this] { signIn(VoskAuth::Provider::apple); });
    connect(m_googleSignIn, &QPushButton::clicked, this, [this] { signIn(VoskAuth::Provider::google); });
    connect(m_ownAccount, &QPushButton::clicked, this, &WelcomeView::openAccountsSheet);
}

void WelcomeView::signIn(VoskAuth::Provider provider)
{
    // Outdates the attempts before it without stopping them. If Apple's attempt 1 fails after
    // Google's attempt 2 has begun, 1 no longer equals 2 and its message is dropped.
    const qint64 attempt = ++m_signInAttempt;
    showError(std::nullopt);
    duzudevi::launchTask(
        this, QStringLiteral("welcome_sign_in"), [this, provider, attempt] { return runSignIn(provider, attempt); });
}

// The new session arrives through the account's change notice; only a
// failure of the latest attempt is shown, and a cancelled one is not a failure.
QCoro::Task<> WelcomeView::runSignIn(VoskAuth::Provider provider, qint64 attempt)
{
    // The view may be deleted while the task is suspended, so the pointer is taken before the
    // first co_await.
    const QPointer<WelcomeView> self(this);
    std::optional<QString> failure;
    try {
        if (provider == VoskAuth::Provider::apple)
            co_await VoskAuth::signInWithApple();
        else
            co_await VoskAuth::signInWithGoogle();
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    // self is tested first because m_signInAttempt belongs to the view. After a success failure is
    // empty and the line stays hidden.
    if (self && attempt == m_signInAttempt)
        showError(failure);
}

void WelcomeView::showError(const std::optional<QString>& error)
{
    // The red is worked out again at each call from the view's current palette.
    QPalette palette = m_signInError->palette();
    palette.setColor(QPalette::WindowText, standardColor(StandardColor::red, this->palette()));
    m_signInError->setPalette(palette);
    m_signInError->setText(error.value_or(QString()));
    m_signInError->setVisible(error.has_value());
}

AccountsSheet* WelcomeView::accountsSheet() const
{
    return m_accountsSheet;
}

void WelcomeView::openAccountsSheet()
{
    if (m_accountsSheet)
        return;
    // The sheet belongs to the window, so it is not this view that deletes it.
    m_accountsSheet = new AccountsSheet(accountsEntryPoint, window());
    // Once the closed sheet is deleted, the QPointer turns null and the button can open a new one.
    connect(m_accountsSheet, &QDialog::finished, m_accountsSheet, &QObject::deleteLater);
    connect(m_accountsSheet, &AccountsSheet::apiKeyChanged, this, &WelcomeView::apiKeyChanged);
    m_accountsSheet->open();
}

} // namespace vosk
