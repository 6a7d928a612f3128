/*
 * Answers the JSON-RPC messages of a tool view's page and reports the tool call's progress to it.
 * receive parses a message and sends it on as a request or, without an id, as a notification;
 * replies leave through send and evaluate as scripts. Tool calls and resource reads are coroutines
 * that outlast receive, so they check that the bridge still exists after waiting. Questions to the
 * person stand in one queue, which askPerson fills and answerApproval or declineWaitingCalls
 * empties. The call's result goes out only once the page has reported itself initialised and the
 * record is no longer running.
 */
#include "Screens/ToolViews/MCPAppBridge.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/ComposerDraft.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Approvals/IntegrationApprovals.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Offers/IntegrationApproval.h"
#include "Core/Integrations/ToolArgumentValidation.h"
#include "Foundation/FirstOutcome.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "MCP/MCPConnection.h"
#include "MCP/MCPParameterHeaders.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimeZone>
#include <QUrl>

#include <charconv>

namespace vosk {

using duzudevi::JSONValue;

// A tool call of the page waiting for the person; the first answer counts.
struct MCPAppBridge::WaitingCall {
    MCPAppApproval approval;
    // Kept so that declineWaitingCalls can answer the page without the coroutine that asked.
    JSONValue id;
    // The page was answered already, as its view went.
    bool answered = false;
    // Settled with the person's choice by answerApproval or with false by declineWaitingCalls;
    // askPerson awaits its future.
    std::shared_ptr<duzudevi::FirstOutcome<bool>> answer = std::make_shared<duzudevi::FirstOutcome<bool>>();
};

namespace {

// The first two codes are defined by JSON-RPC 2.0; serverError lies in the range it leaves to
// implementations.
constexpr int invalidParams = -32602;
constexpr int methodNotFound = -32601;
constexpr int serverError = -32000;

const QString notAllowed = QStringLiteral("The user did not allow it.");

// A missing member reads as JSON null, so callers treat an absent value and an explicit null
// alike.
JSONValue member(const JSONValue& object, const QString& key)
{
    return object[key].value_or(JSONValue());
}

// The text of a message's "content": an object's "text", or the texts of an
// array's text blocks, one a line.
QString messageText(const JSONValue& content)
{
    if (content.objectValue())
        return member(content, QStringLiteral("text")).stringValue().value_or(QString());
    const JSONValue::Array* blocks = content.arrayValue();
    if (!blocks)
        return {};
    QStringList texts;
    for (const JSONValue& block : *blocks) {
        if (!block.objectValue())
            continue;
        // Blocks without a text are skipped and leave no blank line: the texts "a" and "b" around
        // an image block give "a\nb".
        if (const std::optional<QString> text = member(block, QStringLiteral("text")).stringValue())
            texts.append(*text);
    }
    return texts.join(QLatin1Char('\n'));
}

// The integration a saved view belongs to, with its stored catalog.
std::optional<IntegrationTools::Entry> viewIntegration(const std::optional<duzudevi::ToolViewRecord>& record,
                                                      IntegrationServices* services)
{
    // Looked up anew for each tool call or read, so an integration removed while its view is open
    // yields none.
    if (!record || !services)
        return std::nullopt;
    const std::optional<duzudevi::Integration> integration = services->model().integration(record->integrationID);
    if (!integration)
        return std::nullopt;
    return IntegrationTools::Entry::make(*integration, services->store());
}

// A tool without a visibility list is open to pages; one with a list must name "app" in it, so a
// list of only "model" hides it.
bool visibleToPages(const duzudevi::CatalogTool& tool)
{
    return !tool.visibility || tool.visibility->contains(QStringLiteral("app"));
}

QString failureText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

MCPAppBridge::Environment MCPAppBridge::Environment::current()
{
    const QString version = QCoreApplication::applicationVersion();
    return {version.isEmpty() ? QStringLiteral("1.0") : version, localeTag(QLocale()),
            QString::fromUtf8(QTimeZone::systemTimeZoneId())};
}

MCPAppBridge::Services MCPAppBridge::Services::application(IntegrationServices* integrations)
{
    // The draft is looked up for each message, so the bridge keeps no draft pointer between
    // messages.
    DraftFinder drafts = [](const QString& chatID) -> ComposerDraft* {
        const std::shared_ptr<ChatViewModel> viewModel = ChatSessionStore::shared().viewModel(chatID);
        return viewModel ? &viewModel->draft() : nullptr;
    };
    return {SystemLinkOpener(), std::move(drafts), Environment::current(), integrations, &IntegrationApprovals::shared()};
}

MCPAppBridge::MCPAppBridge(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

MCPAppBridge::~MCPAppBridge()
{
    declineWaitingCalls();
}

QString MCPAppBridge::localeTag(const QLocale& locale)
{
    // The name joins language and territory with an underscore, so "de_CH" becomes "de-CH".
    const QString name = locale.name();
    if (locale.language() == QLocale::C || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QStringLiteral("en-US");
    // The full identifier: bcp47Name() would drop a territory the language implies.
    return QString(name).replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString MCPAppBridge::decimalText(double value)
{
    char digits[64];
    // to_chars writes the shortest digits that read back as the same number and ignores the
    // locale, so the decimal sign is a point in every language. 312.5 stays as it is, 312 gets
    // ".0", and 1e+21 is left alone because of its exponent.
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    QString text = QString::fromLatin1(digits, error == std::errc() ? end - digits : 0);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

// Both the page's own link requests and clicked links pass this check, so schemes such as file or
// mailto never reach the desktop from here.
bool MCPAppBridge::opensOutside(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

void MCPAppBridge::openClickedLink(const QUrl& address)
{
    if (opensOutside(address))
        m_services.links.open(address);
}

void MCPAppBridge::receive(const QString& body)
{
    const QByteArray text = body.toUtf8();
    // The last argument turns parse exceptions off; malformed text comes back as a discarded value
    // instead.
    const duzudevi::Json parsed = duzudevi::Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded())
        return;
    const std::optional<JSONValue> message = JSONValue::fromAny(parsed);
    // A JSON-RPC batch is an array and so is dropped here as well.
    if (!message->objectValue())
        return;
    // The page's reply to the teardown request carries an id but no method, so it ends here;
    // nothing waits for it.
    const std::optional<QString> method = member(*message, QStringLiteral("method")).stringValue();
    if (!method)
        return;
    const JSONValue params = (*message)[QStringLiteral("params")].value_or(JSONValue(JSONValue::Object()));
    const JSONValue id = member(*message, QStringLiteral("id"));
    // An absent id and an explicit null both make the message a notification, which gets no
    // answer.
    if (id.isNull())
        handleNotification(*method, params);
    else
        handleRequest(*method, params, id);
}

void MCPAppBridge::handleRequest(const QString& method, const JSONValue& params, const JSONValue& id)
{
    // callTool and readResource run until they first have to wait and then finish on their own, so
    // their answers may leave after those to later requests; the id tells the page which is which.
    // A display mode request is answered with "inline" whatever mode it names.
    if (method == QLatin1String("ui/initialize"))
        answer(id, initializeResult());
    else if (method == QLatin1String("ping"))
        answer(id, JSONValue::Object());
    else if (method == QLatin1String("ui/request-display-mode"))
        answer(id, JSONValue::object({{QStringLiteral("mode"), QStringLiteral("inline")}}));
    else if (method == QLatin1String("ui/open-link"))
        openLink(params, id);
    else if (method == QLatin1String("ui/message"))
        putMessage(params, id);
    else if (method == QLatin1String("tools/call"))
        callTool(id, params);
    else if (method == QLatin1String("resources/read"))
        readResource(id, params);
    else
        answerError(id, methodNotFound, QStringLiteral("Tarnwick does not support ") + method + QLatin1Char('.'));
}

void MCPAppBridge::handleNotification(const QString& method, const JSONValue& params)
{
    if (method == QLatin1String("ui/notifications/initialized")) {
        m_isInitialized = true;
        // The input goes out before the result, so the page knows the arguments when the result
        // arrives.
        if (m_record)
            notify(QStringLiteral("ui/notifications/tool-input"),
                   JSONValue::object({{QStringLiteral("arguments"), m_record->arguments}}));
        // Covers a call that ended before the page was ready. If it still runs, nothing is sent
        // now and the owner's later call delivers the result.
        sendToolResultIfReady();
    } else if (method == QLatin1String("ui/notifications/size-changed")) {
        takeSize(params);
    }
}

JSONValue MCPAppBridge::initializeResult() const
{
    // Colours and width are those at the moment of the request; setting them later sends the page
    // nothing.
    const bool dark = m_colorScheme == ColorScheme::dark;
    const QString& version = m_services.environment.version;
    JSONValue::Object variables{
        {QStringLiteral("--color-background-primary"), dark ? QStringLiteral("#1c1c1e") : QStringLiteral("#ffffff")},
        {QStringLiteral("--color-text-primary"), dark ? QStringLiteral("#f2f2f7") : QStringLiteral("#1c1c1e")},
        {QStringLiteral("--color-text-secondary"), dark ? QStringLiteral("#98989f") : QStringLiteral("#6c6c70")},
        {QStringLiteral("--font-sans"), QStringLiteral("-apple-system, system-ui, sans-serif")}};
    // Only a width is given for the container, since the height comes from the page through its
    // size notifications.
    JSONValue::Object context{
        {QStringLiteral("theme"), dark ? QStringLiteral("dark") : QStringLiteral("light")},
        {QStringLiteral("displayMode"), QStringLiteral("inline")},
        {QStringLiteral("availableDisplayModes"), JSONValue::array({QStringLiteral("inline")})},
        {QStringLiteral("containerDimensions"), JSONValue::object({{QStringLiteral("width"), m_width}})},
        {QStringLiteral("locale"), m_services.environment.locale},
        {QStringLiteral("timeZone"), m_services.environment.timeZone},
        // One of the values MCP Apps defines; pages built on its SDK refuse any other.
        {QStringLiteral("platform"), QStringLiteral("desktop")},
        {QStringLiteral("userAgent"), QStringLiteral("Tarnwick/") + version},
        {QStringLiteral("deviceCapabilities"),
         JSONValue::object({{QStringLiteral("touch"), true}, {QStringLiteral("hover"), false}})},
        {QStringLiteral("styles"), JSONValue::object({{QStringLiteral("variables"), JSONValue(std::move(variables))}})}};
    if (m_record)
        context.emplace(QStringLiteral("toolInfo"), JSONValue::object({{QStringLiteral("tool"), m_record->tool}}));
    // An empty object declares a capability by its mere presence, without further options.
    const JSONValue empty{JSONValue::Object()};
    return JSONValue::object(
        {{QStringLiteral("protocolVersion"), QStringLiteral("2026-01-26")},
         {QStringLiteral("hostInfo"),
          JSONValue::object({{QStringLiteral("name"), QStringLiteral("Tarnwick")}, {QStringLiteral("version"), version}})},
         {QStringLiteral("hostCapabilities"),
          JSONValue::object({{QStringLiteral("openLinks"), empty},
                             {QStringLiteral("serverTools"), empty},
                             {QStringLiteral("serverResources"), empty},
                             {QStringLiteral("logging"), empty}})},
         {QStringLiteral("hostContext"), JSONValue(std::move(context))}});
}

void MCPAppBridge::openLink(const JSONValue& params, const JSONValue& id)
{
    const std::optional<QString> text = member(params, QStringLiteral("url")).stringValue();
    // Strict mode rejects malformed text instead of repairing it. A missing url gives an empty
    // address, which is invalid too, so one check covers both.
    const QUrl address = text ? QUrl(*text, QUrl::StrictMode) : QUrl();
    if (!opensOutside(address)) {
        answerError(id, serverError, QStringLiteral("Invalid URL"));
        return;
    }
    m_services.links.open(address);
    answer(id, JSONValue::Object());
}

void MCPAppBridge::putMessage(const JSONValue& params, const JSONValue& id)
{
    const QString text = messageText(member(params, QStringLiteral("content")));
    // An empty text, a missing finder and a chat that is not open all end as a null draft and get
    // the same error.
    ComposerDraft* draft = text.isEmpty() || !m_services.drafts ? nullptr : m_services.drafts(m_chatID);
    if (!draft) {
        answerError(id, serverError, QStringLiteral("Invalid message format"));
        return;
    }
    const QString current = draft->text().trimmed();
    // The text is only placed in the composer, behind what the person has typed: "Hi " and "there"
    // become "Hi\n\nthere".
    draft->setText(current.isEmpty() ? text : current + QStringLiteral("\n\n") + text);
    answer(id, JSONValue::Object());
}

void MCPAppBridge::takeSize(const JSONValue& params)
{
    // The height may come as a whole or a fractional number; other kinds, such as the string
    // "312", are ignored.
    const JSONValue height = member(params, QStringLiteral("height"));
    if (height.kind() != JSONValue::Kind::integer && height.kind() != JSONValue::Kind::floatingPoint)
        return;
    const double points = height.kind() == JSONValue::Kind::integer ? double(height.intValue().value_or(0))
                                                                     : height.doubleValue().value_or(0);
    // Written as a negated comparison so that NaN is refused along with zero and negative heights.
    if (!(points > 0))
        return;
    // Stored before the signal, so that a slot reading height() gets the new value.
    m_height = points;
    emit heightChanged();
    evaluate(QStringLiteral("window.__setHeight(") + decimalText(points) + QLatin1Char(')'));
}

void MCPAppBridge::sendToolResultIfReady()
{
    // Both the page's initialisation and the end of the call lead here in either order; the later
    // of the two sends the result.
    if (!m_isInitialized || m_hasSentResult || !m_record
        || m_record->status == duzudevi::ToolViewRecord::Status::running)
        return;
    // Set before sending, so that a call back into this method from the sink cannot send a second
    // result.
    m_hasSentResult = true;
    // A call that is over without a result is reported as cancelled.
    if (m_record->result)
        notify(QStringLiteral("ui/notifications/tool-result"), *m_record->result);
    else
        notify(QStringLiteral("ui/notifications/tool-cancelled"),
               JSONValue::object({{QStringLiteral("reason"), QStringLiteral("The call was stopped.")}}));
}

void MCPAppBridge::startPage()
{
    // Both flags go back together: a leftover first one would let the result out before the new
    // page is ready, a leftover second one would withhold it for good.
    m_isInitialized = false;
    m_hasSentResult = false;
}

void MCPAppBridge::tearDown()
{
    // The refusals go first, while the page still expects answers to its calls.
    declineWaitingCalls();
    // The ids run "host-1", "host-2" and so on; the prefix marks them as the app's own requests.
    const qint64 number = m_nextHostRequestID++;
    send(JSONValue::object(
        {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
         {QStringLiteral("id"), QStringLiteral("host-") + QString::number(number)},
         {QStringLiteral("method"), QStringLiteral("ui/resource-teardown")},
         {QStringLiteral("params"),
          JSONValue::object({{QStringLiteral("reason"), QStringLiteral("The chat is closing the view.")}})}}));
}

// Takes a page's tool call through its stages: find the integration and the tool, check the
// arguments, ask the person if needed, then call the server. The parameters are taken by value
// because the coroutine outlives the message they came from.
QCoro::Task<> MCPAppBridge::callTool(JSONValue id, JSONValue params)
{
    // The bridge may be deleted while the coroutine waits, so its members are used after a wait
    // only once this pointer has been checked.
    const QPointer<MCPAppBridge> self(this);
    const std::optional<IntegrationTools::Entry> entry = viewIntegration(m_record, m_services.integrations);
    if (!entry) {
        answerError(id, serverError, QStringLiteral("The integration is no longer added."));
        co_return;
    }
    const std::optional<QString> name = member(params, QStringLiteral("name")).stringValue();
    const duzudevi::CatalogTool* found = name ? entry->catalog.tool(*name) : nullptr;
    // A missing name, an unknown tool and one hidden from pages get the same answer, so the page
    // cannot tell them apart.
    if (!found || !visibleToPages(*found)) {
        answerError(id, invalidParams, QStringLiteral("The page may not call that tool."));
        co_return;
    }
    const duzudevi::CatalogTool tool = *found;
    // Absent arguments become an empty object, so the schema check still runs and can complain of
    // required ones.
    const JSONValue arguments = params[QStringLiteral("arguments")].value_or(JSONValue(JSONValue::Object()));
    QStringList complaints;
    // Checked before the question, so the person is not asked about a call that would be refused
    // anyway.
    validateToolArguments(arguments, tool.inputSchema, QString(), complaints);
    if (!complaints.isEmpty()) {
        answerError(id, invalidParams, complaints.join(QLatin1Char(' ')));
        co_return;
    }

    // Approvals are filed under the name the entry maps the tool to, or under the tool's own name
    // when it has none.
    const auto named = entry->names.find(tool.name);
    const QString agentName = named != entry->names.end() ? named->second : tool.name;
    // Copied because the bridge's chat may be set anew during the wait; the approval then still
    // goes to the chat the question was asked for.
    const QString chatID = m_chatID;
    // Without an approvals store nothing is remembered, so each call that needs approval asks.
    if (IntegrationTools::needsApproval(*entry, tool, arguments)
        && !(m_services.approvals && m_services.approvals->isAllowed(agentName, chatID))) {
        MCPAppApproval approval{entry->integration.name, tool.displayTitle(), IntegrationTools::argumentsText(arguments)};
        QCoro::Task<std::optional<bool>> asking = askPerson(std::move(approval), id);
        const std::optional<bool> allowed = co_await std::move(asking);
        // None means that declineWaitingCalls has answered this id already; another answer would
        // give the page two replies to one request.
        if (!self || !allowed)
            co_return;
        if (!*allowed) {
            answerError(id, serverError, notAllowed);
            co_return;
        }
        // Only a yes is recorded; after a no, the next call of the tool asks again.
        if (m_services.approvals)
            m_services.approvals->allow(agentName, chatID);
    }

    const std::variant<duzudevi::MCPParameterHeaders::Annotations, duzudevi::MCPParameterHeaders::ToolExclusion> marks =
        duzudevi::MCPParameterHeaders::annotations(tool.inputSchema);
    // A schema that yields an exclusion instead of annotations does not stop the call; it goes out
    // without header marks.
    const auto* headerMarks = std::get_if<duzudevi::MCPParameterHeaders::Annotations>(&marks);
    // A tool counts as read-only only when its hint is present and true; a missing hint counts as
    // not read-only.
    const bool readOnly = tool.annotations && tool.annotations->readOnlyHint == true;
    try {
        // The services need no null check, since an entry exists only when they do. The local
        // shared pointer keeps the connection alive during the call, and a failure to get one is
        // caught like a failed call.
        const std::shared_ptr<duzudevi::MCPConnection> connection =
            m_services.integrations->connections().connection(entry->integration, entry->catalog);
        QCoro::Task<duzudevi::MCPToolResult> calling =
            connection->callTool(tool.name, arguments, headerMarks ? *headerMarks : duzudevi::MCPParameterHeaders::Annotations(),
                                 readOnly, {}, {});
        const duzudevi::MCPToolResult result = co_await std::move(calling);
        if (self)
            answer(id, result.raw);
    } catch (const std::exception& error) {
        // A failure after the bridge has gone is dropped, as there is no page left to tell.
        if (self)
            answerError(id, serverError, failureText(error));
    }
}

QCoro::Task<> MCPAppBridge::readResource(JSONValue id, JSONValue params)
{
    const QPointer<MCPAppBridge> self(this);
    const std::optional<IntegrationTools::Entry> entry = viewIntegration(m_record, m_services.integrations);
    const std::optional<QString> uri = member(params, QStringLiteral("uri")).stringValue();
    // Unlike callTool, a read puts no question to the person; it needs only the integration and a
    // uri, and lacking either gets the same error.
    if (!entry || !uri) {
        answerError(id, invalidParams, QStringLiteral("Invalid params"));
        co_return;
    }
    try {
        const std::shared_ptr<duzudevi::MCPConnection> connection =
            m_services.integrations->connections().connection(entry->integration, entry->catalog);
        QCoro::Task<JSONValue> reading = connection->readResourceResult(*uri, {});
        const JSONValue result = co_await std::move(reading);
        if (self)
            answer(id, result);
    } catch (const std::exception& error) {
        if (self)
            answerError(id, serverError, failureText(error));
    }
}

// One question shows at a time; a later call waits behind the shown one.
// None when the call was answered meanwhile without the person.
QCoro::Task<std::optional<bool>> MCPAppBridge::askPerson(MCPAppApproval approval, JSONValue id)
{
    // Shared by the queue and this coroutine, which still reads the answered flag after the call
    // has left the queue.
    auto call = std::make_shared<WaitingCall>();
    call->approval = std::move(approval);
    call->id = std::move(id);
    const QFuture<bool> answered = call->answer->future();
    m_waiting.push_back(call);
    // Only a call that finds the queue empty shows itself. With A shown, B just lines up, and
    // answering A brings B forward.
    if (m_waiting.size() == 1)
        showNextQuestion();
    bool allowed = false;
    try {
        // An answer abandoned without being settled counts as a no.
        allowed = co_await answered;
    } catch (const duzudevi::AbandonedError&) {
    }
    // Tells a no from the person, which the caller still has to report, from a refusal the page
    // has already received.
    if (call->answered)
        co_return std::nullopt;
    co_return allowed;
}

void MCPAppBridge::declineWaitingCalls()
{
    // The queue is emptied first, so code reached through the sink or the futures finds no call
    // waiting that is already being declined.
    const std::deque<std::shared_ptr<WaitingCall>> waiting = std::exchange(m_waiting, {});
    for (const std::shared_ptr<WaitingCall>& call : waiting) {
        // Must be set before settling: the waiting coroutine reads it on resuming and would
        // otherwise answer the page again.
        call->answered = true;
        answerError(call->id, serverError, notAllowed);
        call->answer->settle(false);
    }
    if (m_pendingApproval) {
        m_pendingApproval.reset();
        emit pendingApprovalChanged();
    }
}

void MCPAppBridge::answerApproval(bool allowed)
{
    // An answer that comes after the calls were declined has nothing to settle; at most it clears
    // a question still shown.
    if (m_waiting.empty()) {
        if (m_pendingApproval) {
            m_pendingApproval.reset();
            emit pendingApprovalChanged();
        }
        return;
    }
    const std::shared_ptr<WaitingCall> shown = m_waiting.front();
    m_waiting.pop_front();
    m_pendingApproval.reset();
    showNextQuestion();
    // Settled last, so that a coroutine resuming now finds the queue and the shown question
    // already up to date.
    shown->answer->settle(allowed);
}

void MCPAppBridge::showNextQuestion()
{
    // The caller has cleared the shown question, so an empty queue leaves none, and the signal
    // still goes out to take the old one away.
    if (!m_waiting.empty())
        m_pendingApproval = m_waiting.front()->approval;
    emit pendingApprovalChanged();
}

void MCPAppBridge::answer(const JSONValue& id, JSONValue result)
{
    send(JSONValue::object(
        {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), id}, {QStringLiteral("result"), std::move(result)}}));
}

void MCPAppBridge::answerError(const JSONValue& id, int code, const QString& message)
{
    send(JSONValue::object(
        {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
         {QStringLiteral("id"), id},
         {QStringLiteral("error"), JSONValue::object({{QStringLiteral("code"), code}, {QStringLiteral("message"), message}})}}));
}

// Carries no id, which tells the page that no answer is expected.
void MCPAppBridge::notify(const QString& method, JSONValue params)
{
    send(JSONValue::object({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), std::move(params)}}));
}

void MCPAppBridge::send(const JSONValue& message)
{
    // The second encoding turns the message's text into a quoted script string: {"id":1} becomes
    // "{\"id\":1}". The page thus receives text to parse, and quotes or line breaks in a result
    // cannot end the script early.
    const QString literal = JSONValue(message.jsonString()).jsonString();
    evaluate(QStringLiteral("window.__deliver(") + literal + QLatin1Char(')'));
}

void MCPAppBridge::evaluate(const QString& script)
{
    if (m_sink)
        m_sink(script);
}

} // namespace vosk
