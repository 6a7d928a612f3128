/*
 * Lays out the connect form and runs one connect at a time. Edits go into m_form, and redraw()
 * carries that state back to the widgets. connectServer() takes a snapshot of the request and
 * launches runConnect(), which connects, signs in if asked, reports the attempt and hands the
 * outcome to connected(), askForKey() or the error line. The task can outlive the form, so it
 * reaches it only through a QPointer, and hiding or destroying the form cancels through
 * m_connectCancellation.
 */
#include "Screens/Integrations/CustomMCPServerView.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Integrations/IntegrationFailureMessage.h"
#include "Core/Integrations/IntegrationFailureReason.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Screens/Integrations/IntegrationAddressField.h"
#include "Screens/Integrations/IntegrationHeaderFields.h"
#include "Screens/Integrations/IntegrationNameAndKeyFields.h"
#include "Screens/Integrations/IntegrationPageMetrics.h"
#include "Screens/Projects/PageActionButton.h"
#include "Screens/SignIn/WebSignInSheet.h"
#include "Screens/SignIn/WebSignInSheetSession.h"
#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Style/TextStyles.h"

#include "Foundation/TaskLauncher.h"
#include "MCP/IntegrationErrorDetail.h"

#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {

namespace {


QLabel* footerLabel(QWidget* parent)
{
    QLabel* label = plainLabel(QString(), TextStyle::Footnote, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setContentsMargins(IntegrationPageMetrics::rowInsetX, 0, IntegrationPageMetrics::rowInsetX, 0);
    return label;
}

InsetGroupedSection* sectionOf(QWidget* row, QWidget* parent)
{
    row->setContentsMargins(IntegrationPageMetrics::rowInsetX, IntegrationPageMetrics::rowInsetY, IntegrationPageMetrics::rowInsetX, IntegrationPageMetrics::rowInsetY);
    auto* section = new InsetGroupedSection(IntegrationPageMetrics::rowInsetX, parent);
    section->setRows({row});
    return section;
}

// A hidden label takes no room in the layout, so an absent text leaves no empty line.
void showOptional(QLabel* label, const std::optional<QString>& text)
{
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

} // namespace

// Members are initialized in the order the class declares them: m_signInSheet has to stay declared
// before m_webSession, because the default session is built around that sheet.
CustomMCPServerView::CustomMCPServerView(OnConnected onConnected, IntegrationsModel& model,
                                         std::shared_ptr<MCPOAuthWebSession> webSession, QWidget* parent)
    : QWidget(parent)
    , m_onConnected(std::move(onConnected))
    , m_model(model)
    , m_signInSheet(new WebSignInSheet(duzudevi::systemBrowserOpener(), this))
    , m_webSession(webSession ? std::move(webSession) : std::make_shared<WebSignInSheetSession>(m_signInSheet))
    , m_connect(new PageActionButton(tr("Connect"), tr("Connecting"), this))
{
    auto* content = new QWidget;
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The example address is shown as it is; it is no sentence to translate.
    m_address = new IntegrationAddressField(QStringLiteral("https://mcp.example.com/mcp"), content);
    m_addressFooter = footerLabel(content);
    m_nameAndKey = new IntegrationNameAndKeyFields(content);
    m_keyFooter = footerLabel(content);
    m_headers = new IntegrationHeaderFields(content);
    m_error = plainLabel(QString(), TextStyle::Subheadline, content);
    m_error->setStyleSheet(QStringLiteral("color: #d92d20;"));
    m_error->setContentsMargins(IntegrationPageMetrics::rowInsetX, 0, IntegrationPageMetrics::rowInsetX, 0);

    QLabel* urlHeader = footerLabel(content);
    urlHeader->setText(tr("URL"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(IntegrationPageMetrics::pageMargin, IntegrationPageMetrics::pageMargin, IntegrationPageMetrics::pageMargin, IntegrationPageMetrics::pageMargin);
    layout->setSpacing(6);
    layout->addWidget(urlHeader);
    layout->addWidget(sectionOf(m_address, content));
    layout->addWidget(m_addressFooter);
    layout->addSpacing(IntegrationPageMetrics::sectionSpacing);
    layout->addWidget(sectionOf(m_nameAndKey, content));
    layout->addWidget(m_keyFooter);
    layout->addSpacing(IntegrationPageMetrics::sectionSpacing);
    layout->addWidget(sectionOf(m_headers, content));
    layout->addSpacing(IntegrationPageMetrics::sectionSpacing);
    layout->addWidget(m_error);
    layout->addStretch(1);

    NavigationItem* item = NavigationItem::of(this);
    item->setTitle(tr("Add MCP Server"));
    item->setTrailing({m_connect});

    connect(m_address, &IntegrationAddressField::textEdited, this, [this](const QString& text) {
        m_form.address = text;
        redraw();
    });
    connect(m_address, &IntegrationAddressField::submitted, this, &CustomMCPServerView::connectServer);
    // Name, key and headers just wait in m_form for the next request. Nothing redraw() shows
    // depends on them, so unlike the address they need no redraw.
    connect(m_nameAndKey, &IntegrationNameAndKeyFields::nameEdited, this,
            [this](const QString& name) { m_form.name = name; });
    connect(m_nameAndKey, &IntegrationNameAndKeyFields::apiKeyEdited, this,
            [this](const QString& apiKey) { m_form.apiKey = apiKey; });
    connect(m_headers, &IntegrationHeaderFields::headersEdited, this,
            [this](const std::vector<MCPHeaderField>& headers) { m_form.headers = headers; });
    connect(m_connect, &PageActionButton::clicked, this, &CustomMCPServerView::connectServer);
    // Brings the widgets in line with the empty form: both footers and the error line start
    // hidden.
    redraw();
}

// The task belongs to the application and does not end with the form, so it has to be told to
// stop.
CustomMCPServerView::~CustomMCPServerView()
{
    cancelConnect();
}

void CustomMCPServerView::connectServer()
{
    // Return in the address field comes here without passing the Connect button, so the button
    // being disabled is not enough to stop a second connect.
    if (!m_form.canConnect())
        return;
    const std::optional<CustomMCPServerRequest> request = m_form.request();
    if (!request)
        return;
    // The old error leaves the screen with the redraw in setConnecting(true) below.
    m_form.errorMessage.reset();
    // Done before setConnecting(true) disables the fields, since Qt passes the focus on to another
    // widget when the focused one is disabled.
    m_address->lineEdit()->clearFocus();
    m_nameAndKey->keyField()->clearFocus();
    const IntegrationAddAttempt attempt{duzudevi::Date::now(), CustomMCPServerForm::attemptProperties(*request)};
    ProductAnalyticsManager::capture(AnalyticsEvent::integrationAddStarted, attempt.properties);
    // A fresh token for each connect, so cancelling an earlier one does not reach this one.
    const duzudevi::CancellationToken cancellation;
    m_connectCancellation = cancellation;
    setConnecting(true);
    // The task is given these locals instead of the form itself, which may be destroyed while the
    // task is waiting.
    QPointer<CustomMCPServerView> self(this);
    IntegrationsModel* model = &m_model;
    std::shared_ptr<MCPOAuthWebSession> webSession = m_webSession;
    const CustomMCPServerRequest sent = *request;
    // Owned by the application, not the form: the attempt's analytics end
    // even when the form goes and cancels the connect.
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("connect_mcp_server"),
                         [self, model, webSession, sent, attempt, cancellation] {
                             return runConnect(self, model, webSession, sent, attempt, cancellation);
                         });
}

// Static, with its parameters taken by value: they live in the coroutine's frame and stay valid
// across each co_await, even after the form is destroyed. The QPointer turns null at that moment,
// so self is tested anew before each use.
QCoro::Task<> CustomMCPServerView::runConnect(QPointer<CustomMCPServerView> self, IntegrationsModel* model,
                                              std::shared_ptr<MCPOAuthWebSession> webSession,
                                              CustomMCPServerRequest request, IntegrationAddAttempt attempt,
                                              duzudevi::CancellationToken cancellation)
{
    try {
        QCoro::Task<CustomMCPConnectResult> connecting = model->connect(request, cancellation);
        const CustomMCPConnectResult result = co_await std::move(connecting);
        // Holds the integration whichever way it came, from the connect itself or from the sign-in
        // after it.
        std::optional<duzudevi::Integration> integration = result.integration;
        // A needsSignIn result has to carry its discovery, which authorize() works from.
        if (result.kind == CustomMCPConnectResult::Kind::needsSignIn) {
            QCoro::Task<std::optional<duzudevi::Integration>> authorizing
                = model->authorize(request, *result.discovery, webSession, cancellation);
            integration = co_await std::move(authorizing);
            // No integration here means the sign-in was given up. Neither branch below then runs,
            // so the form becomes editable again without an error line.
            if (!integration)
                IntegrationAddAttempt::failed(attempt, QStringLiteral("sign_in_cancelled"), std::nullopt);
        }
        if (result.kind == CustomMCPConnectResult::Kind::needsKey) {
            IntegrationAddAttempt::failed(attempt, QStringLiteral("needs_key"), std::nullopt);
            if (self)
                self->askForKey();
        } else if (integration) {
            IntegrationAddAttempt::succeeded(*integration, attempt, model->catalog(*integration));
            if (self)
                self->connected(*integration);
        }
    } catch (const duzudevi::CancelledError&) {
        // Caught ahead of the general handler, so a cancelled connect is reported as cancelled and
        // sets no error message.
        IntegrationAddAttempt::failed(attempt, QStringLiteral("cancelled"), std::nullopt);
    } catch (const std::exception& error) {
        // Anything but Automatic counts as credentials the person entered, which the failure
        // reason takes into account.
        const bool enteredCredentials
            = !std::holds_alternative<CustomMCPAuthentication::Automatic>(request.authentication.value);
        IntegrationAddAttempt::failed(attempt, IntegrationFailureReason::reason(error, enteredCredentials),
                                      duzudevi::integrationErrorDetail(error));
        // Only stored here; the setConnecting(false) below draws it.
        if (self)
            self->m_form.errorMessage = integrationFailureMessage(error, CustomMCPServerForm::serverName(request.url));
    }
    // Reached on every outcome. After askForKey() the state is already false, so this second call
    // only redraws and emits nothing.
    if (self)
        self->setConnecting(false);
}

// Runs while m_form.isConnecting is still true; runConnect() clears it after this returns. The
// token must be dropped before m_onConnected, because the callback may cover the form, and
// hideEvent() would then cancel a finished connect.
void CustomMCPServerView::connected(const duzudevi::Integration& integration)
{
    m_form.needsKey = false;
    // Done: the projects step covering the form cancels nothing.
    m_connectCancellation.reset();
    redraw();
    if (m_onConnected)
        m_onConnected(integration);
}

// needsKey is set first, so the redraw in setConnecting(false) also shows the key footer and marks
// the key as required.
void CustomMCPServerView::askForKey()
{
    m_form.needsKey = true;
    // The key field takes the focus only once it is enabled again.
    setConnecting(false);
    m_nameAndKey->keyField()->setFocus();
}

// Only the first showing moves the focus to the address. Coming back from a covering page or a
// minimized window leaves it alone.
void CustomMCPServerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_hasAppeared)
        return;
    m_hasAppeared = true;
    m_address->lineEdit()->setFocus();
}

// Qt marks a hide as spontaneous when it comes from the window system, and that is what tells the
// two cases apart.
void CustomMCPServerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimized window is still there; a closed sheet or a covered page is not.
    if (!event->spontaneous())
        cancelConnect();
}

// Goes one way, from m_form to the widgets. It hands no typed text back to the fields, so it can
// run on each edit of the address.
void CustomMCPServerView::redraw()
{
    showOptional(m_addressFooter, m_form.addressFooter());
    showOptional(m_keyFooter, m_form.keyFooter());
    showOptional(m_error, m_form.errorMessage);
    m_nameAndKey->setKeyIsRequired(m_form.needsKey);
    m_address->setFieldDisabled(m_form.isConnecting);
    m_nameAndKey->setFieldsDisabled(m_form.isConnecting);
    m_headers->setFieldsDisabled(m_form.isConnecting);
    m_connect->setBusy(m_form.isConnecting);
    m_connect->button()->setEnabled(m_form.canConnect());
}

// Emits connectingChanged only on a real change, but redraws in either case, so an error message
// or needsKey set just before still appears. Ending a connect also drops its token, which leaves a
// later cancelConnect() nothing to act on.
void CustomMCPServerView::setConnecting(bool isConnecting)
{
    if (!isConnecting)
        m_connectCancellation.reset();
    if (m_form.isConnecting == isConnecting) {
        redraw();
        return;
    }
    m_form.isConnecting = isConnecting;
    // Redrawn before the signal, so listeners find the widgets in the new state.
    redraw();
    emit connectingChanged(isConnecting);
}

// Only asks the task to stop. The form stays in its connecting state until runConnect() reaches
// its end and calls setConnecting(false).
void CustomMCPServerView::cancelConnect()
{
    if (m_connectCancellation)
        m_connectCancellation->cancel();
}

} // namespace vosk
