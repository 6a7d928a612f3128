/*
 * Builds the card's single row with an error line below it, and runs the sign-in started from its
 * button. A click leads through signIn to the runSignIn coroutine, which awaits the shared
 * reauthentication and brings the outcome back to the widgets. The expired and signing-in flags
 * are drawn together by showState, so whatever changes one of them must call it. The error line is
 * handled apart, by setErrorMessage.
 */
#include "Screens/Repositories/GitHubReauthenticationCard.h"

#include "Core/Repositories/GitHubBrowserAPI.h"
#include "Screens/Repositories/GitHubMark.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Screens/SignIn/WebSignInSheet.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "GitHubAuth/SignInWaiters.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int cardMarkSide = 20;
constexpr int cardCloseSide = 24;

// Takes the font by value, so the caller's font keeps its weight.
QFont semiboldOf(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

GitHubReauthenticationCard::GitHubReauthenticationCard(bool isExpired, WebSignInSheet* sheet, QWidget* parent)
    : QWidget(parent)
    , m_isExpired(isExpired)
    , m_sheet(sheet)
{
    // Leaves the corners outside the capsule that paintEvent draws see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumWidth(maximumCardWidth);
    // Must come before semiboldOf(font()) below, which derives the button's font from this one.
    setFont(TextStyles::font(TextStyle::Subheadline));

    m_mark = new QLabel(this);
    m_mark->setFixedSize(cardMarkSide, cardMarkSide);
    hideFromAccessibility(m_mark);
    m_title = new MiddleElidedLabel(QString(), this);
    m_signInButton = new QPushButton(this);
    m_signInButton->setFont(semiboldOf(font()));
    m_signInButton->setFlat(true);
    m_progress = new SmallProgressIndicator(m_signInButton);
    m_progress->hide();
    auto* inButton = new QHBoxLayout(m_signInButton);
    inButton->setContentsMargins(0, 0, 0, 0);
    inButton->addWidget(m_progress, 0, Qt::AlignCenter);
    m_closeButton = new QToolButton(this);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setFixedSize(cardCloseSide, cardCloseSide);
    m_closeButton->setIcon(SystemSymbols::icon(QStringLiteral("xmark"), standardColor(StandardColor::secondary, palette())));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    m_errorLabel = new QLabel(this);
    // Error sentences can hold text from elsewhere; plain text keeps any markup in them from being
    // rendered.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    QPalette red = m_errorLabel->palette();
    red.setColor(QPalette::WindowText, standardColor(StandardColor::red, palette()));
    m_errorLabel->setPalette(red);
    m_errorLabel->hide();

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    // The only stretching item, so the title takes the spare width and the buttons stay at the
    // right edge.
    row->addWidget(m_title, 1);
    row->addSpacing(4);
    row->addWidget(m_signInButton);
    row->addWidget(m_closeButton);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(4);
    column->setContentsMargins(16, 12, 16, 12);
    column->addLayout(row);
    column->addWidget(m_errorLabel);

    connect(m_signInButton, &QPushButton::clicked, this, &GitHubReauthenticationCard::signIn);
    // Every operation waiting for a sign-in ends dismissed, and the
    // workspace removes the card once the request is withdrawn.
    connect(m_closeButton, &QToolButton::clicked, this, [] { duzudevi::GitHubAuth::cancelSignIn(); });
    // Both write to the child widgets and so have to run after all of them exist.
    showMark();
    showState();
}

QString GitHubReauthenticationCard::titleText(bool isExpired)
{
    return isExpired ? QStringLiteral("GitHub sign-in expired") : QStringLiteral("GitHub sign-in needed");
}

QString GitHubReauthenticationCard::signInText(bool isExpired)
{
    return isExpired ? QStringLiteral("Sign in again") : QStringLiteral("Sign In");
}

// Can arrive during a sign-in: the wording changes, while the spinner, the disabled buttons and
// any error stay as they are.
void GitHubReauthenticationCard::setExpired(bool isExpired)
{
    if (m_isExpired == isExpired)
        return;
    m_isExpired = isExpired;
    showState();
}

void GitHubReauthenticationCard::signIn()
{
    // The disabled button stops clicks only; this also stops direct calls from starting a second
    // sign-in.
    if (m_isSigningIn)
        return;
    setSigningIn(true);
    setErrorMessage(std::nullopt);
    duzudevi::launchTask(this, QStringLiteral("reauthentication_card_sign_in"), [this] { return runSignIn(); });
}

QCoro::Task<> GitHubReauthenticationCard::runSignIn()
{
    // The card may be removed while the sign-in is awaited, so no member may be touched after the
    // wait until this pointer has been checked.
    const QPointer<GitHubReauthenticationCard> self(this);
    // Held in the coroutine rather than in the member, because the handler runs before it is known
    // that the card still exists.
    std::optional<QString> failure;
    try {
        // A sign-in given up in the browser's waiting window returns without an error.
        co_await GitHubAPI::reauthenticate(GitHubAPI::SignInSource::reauthenticationCard, m_sheet.data());
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (!self)
        co_return;
    // Set before the signing-in flag falls, so that a listener of signingInChanged already finds
    // the message.
    if (failure)
        setErrorMessage(std::move(failure));
    setSigningIn(false);
}

void GitHubReauthenticationCard::setSigningIn(bool signingIn)
{
    if (m_isSigningIn == signingIn)
        return;
    m_isSigningIn = signingIn;
    showState();
    // Emitted last, once flag and widgets agree; the guard above means a repeated value emits
    // nothing.
    emit signingInChanged();
}

void GitHubReauthenticationCard::setErrorMessage(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
    m_errorLabel->setText(m_errorMessage.value_or(QString()));
    // Only a missing message hides the label, which gives its height back to the card.
    m_errorLabel->setVisible(m_errorMessage.has_value());
}

void GitHubReauthenticationCard::showState()
{
    m_title->setFullText(titleText(m_isExpired));
    const QString label = signInText(m_isExpired);
    // Set separately because the visible text is empty during a sign-in, when a screen reader
    // still needs a name.
    m_signInButton->setAccessibleName(label);
    // The spinner stands in the label's place, in a button of the label's size.
    m_signInButton->setText(m_isSigningIn ? QString() : label);
    // Measured from the label even while the spinner replaces it, so the button does not shrink. A
    // label 60 pixels wide gives 60 + 2 * 20 = 100.
    m_signInButton->setMinimumWidth(m_signInButton->fontMetrics().horizontalAdvance(label) + 2 * cardMarkSide);
    m_progress->setVisible(m_isSigningIn);
    m_signInButton->setEnabled(!m_isSigningIn);
    // The request cannot be dismissed here during a sign-in; that is given up in the browser's
    // waiting window instead.
    m_closeButton->setEnabled(!m_isSigningIn);
}

// The pixmap has the text colour baked in, so it must be made anew when the palette changes;
// changeEvent does this.
void GitHubReauthenticationCard::showMark()
{
    m_mark->setPixmap(GitHubMark::pixmap(cardMarkSide, palette().color(QPalette::WindowText), devicePixelRatioF()));
}

void GitHubReauthenticationCard::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    GlassPanel::paint(painter, GlassPanel::capsule(QRectF(rect())), colorSchemeOf(palette()));
}

void GitHubReauthenticationCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showMark();
}

} // namespace vosk
