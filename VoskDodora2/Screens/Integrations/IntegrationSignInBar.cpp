/*
 * Shows where an integration's sign-in stands and runs that sign-in again from the bar's button. A
 * change in the model or in the bar's own progress ends in refresh(), which works out a new state
 * and refills the widgets from it. A press goes through buttonClicked() either to a signal or to
 * signIn(). The sign-in itself is a coroutine that holds guarded pointers and its own copies, and
 * it reports back through endSignIn() only while the bar still lives.
 */
#include "Screens/Integrations/IntegrationSignInBar.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "Screens/SignIn/WebSignInSheet.h"
#include "Screens/SignIn/WebSignInSheetSession.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/PlainText.h"
#include "Views/Symbols/StandardColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {
namespace {

constexpr int signInBarMaximumWidth = 680;
constexpr int signInBarIconSide = 20;

// The icon comes from the device kind where the integration has one, and from its id otherwise.
IntegrationIcon::Source signInBarIconSource(const duzudevi::Integration& integration)
{
    if (const auto kind = integration.kind.deviceKind())
        return *kind;
    return integration.id;
}

} // namespace

// The icon is made from m_integration because the parameter has been moved from by then; this
// relies on m_integration being declared before m_icon in the class.
IntegrationSignInBar::IntegrationSignInBar(duzudevi::Integration integration, IntegrationsModel* model,
                                           duzudevi::BrowserOpener openBrowser, QWidget* parent)
    : QFrame(parent)
    , m_integration(std::move(integration))
    , m_model(model)
    , m_sheet(std::make_shared<WebSignInSheet>(std::move(openBrowser)))
    , m_icon(new IntegrationIcon(signInBarIconSource(m_integration), signInBarIconSide, model, this))
    , m_text(plainLabel(QString(), TextStyle::Subheadline, this))
    , m_button(new QPushButton(this))
    , m_spinner(new SmallProgressIndicator(this))
    , m_error(plainLabel(QString(), TextStyle::Subheadline, this))
{
    setMaximumWidth(signInBarMaximumWidth);
    m_text->setWordWrap(false);
    QFont buttonFont = TextStyles::font(TextStyle::Subheadline);
    buttonFont.setWeight(QFont::DemiBold);
    m_button->setFont(buttonFont);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, standardColor(StandardColor::red, palette()));
    m_error->setPalette(red);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    // The stretch pushes the spinner and the button to the trailing end, where refresh() shows one
    // and hides the other.
    row->addStretch(1);
    row->addSpacing(4);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    column->addLayout(row);
    column->addWidget(m_error);

    connect(m_button, &QPushButton::clicked, this, &IntegrationSignInBar::buttonClicked);
    // Without a model there is nothing to follow, and the bar stays at "sign-in needed" with a
    // button that starts nothing.
    if (model)
        connect(model, &IntegrationsModel::statesChanged, this, &IntegrationSignInBar::refresh);
    refresh();
}

IntegrationSignInBarState IntegrationSignInBar::state() const
{
    // A model that has been destroyed counts as no state at all, which make() turns into a sign-in
    // needed.
    const auto current = m_model ? m_model->state(m_integration.id) : std::nullopt;
    return IntegrationSignInBarState::make(m_integration, current, m_isSigningIn, m_errorMessage);
}

void IntegrationSignInBar::signIn()
{
    // The flag keeps a second sign-in from starting on the same sheet while the first still uses
    // it.
    if (m_isSigningIn || !m_model)
        return;
    m_isSigningIn = true;
    // The last failure goes before the new attempt begins, so its red line does not stand beside
    // the spinner.
    m_errorMessage.reset();
    refresh();
    // Not the bar's own: the sign-in runs on when the workspace takes the bar away.
    QPointer<IntegrationSignInBar> bar = this;
    QPointer<IntegrationsModel> model = m_model;
    std::shared_ptr<WebSignInSheet> sheet = m_sheet;
    duzudevi::launchTask(model, QStringLiteral("integration_sign_in_again"),
                         [bar, model, integration = m_integration, sheet]() {
                             return runSignIn(bar, model, integration, sheet);
                         });
}

// Static, with its arguments taken by value: the coroutine's frame owns them, so after a
// suspension nothing here depends on the bar or on the lambda that started it.
QCoro::Task<> IntegrationSignInBar::runSignIn(QPointer<IntegrationSignInBar> bar, QPointer<IntegrationsModel> model,
                                              duzudevi::Integration integration, std::shared_ptr<WebSignInSheet> sheet)
{
    if (!model)
        co_return;
    std::optional<QString> failure;
    try {
        // The session gets a bare pointer to the sheet; the shared pointer in this coroutine's
        // frame keeps the sheet alive until the sign-in is over, even when the bar has let go of
        // its own.
        auto session = std::make_shared<WebSignInSheetSession>(sheet.get());
        QCoro::Task<bool> signingIn = model->signIn(std::move(integration), std::move(session), {});
        co_await std::move(signingIn);
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    } catch (...) {
        failure = tr("The sign-in could not be completed.");
    }
    // The bar may have gone during the wait. The sign-in has still run to its end, and only the
    // report to the bar is dropped.
    if (!bar)
        co_return;
    bar->endSignIn(std::move(failure));
}

void IntegrationSignInBar::endSignIn(std::optional<QString> failure)
{
    m_errorMessage = std::move(failure);
    // Cleared before refresh(), which would otherwise show the spinner again. The signal comes
    // last, so a receiver finds the bar idle and with its final error line.
    m_isSigningIn = false;
    refresh();
    emit signInEnded();
}

void IntegrationSignInBar::buttonClicked()
{
    // The action is worked out at the moment of the press, from the same state() that refresh()
    // shows.
    if (state().action == IntegrationSignInBarState::Action::enterKey) {
        emit enterKeyRequested();
        return;
    }
    signIn();
}

void IntegrationSignInBar::refresh()
{
    const IntegrationSignInBarState shown = state();
    m_text->setText(shown.text);
    // QPushButton reads an ampersand in its text as a shortcut marker, so the title goes through
    // PlainText first; the accessible name takes the title as it is.
    m_button->setText(PlainText::withoutMnemonics(shown.buttonTitle));
    m_button->setAccessibleName(shown.showsSpinner ? tr("Signing In") : shown.buttonTitle);
    m_button->setVisible(!shown.showsSpinner);
    m_button->setEnabled(shown.isButtonEnabled);
    m_spinner->setVisible(shown.showsSpinner);
    m_error->setVisible(shown.errorLine.has_value());
    m_error->setText(shown.errorLine.value_or(QString()));
    setAccessibleName(shown.text);
}

void IntegrationSignInBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the smoothed edge inside the widget: a bar of 680 by 48
    // gets a capsule of 679 by 47.
    GlassPanel::paint(painter, GlassPanel::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)),
                      colorSchemeOf(palette()));
}

} // namespace vosk
