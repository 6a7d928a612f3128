/*
 * Carries out the operations on one MCP server: opening and closing a session, sending requests,
 * and listing, reading and calling what the server offers. The methods pass the shared connection
 * state to coroutines, which send through the request loop and turn the JSON results into typed
 * values. These coroutines hold their own share of the state, so they can finish after the
 * connection object is gone. Full listings follow the server's cursors up to fixed caps and are
 * sorted at the end.
 */
#include "MCP/MCPConnection.h"

#include "Configuration/Vidiv.h"
#include "Foundation/HttpClient.h"
#include "Foundation/TaskLauncher.h"
#include "MCP/MCPConnectionState.h"
#include "MCP/MCPError.h"
#include "MCP/CatalogToolEntry.h"
#include "MCP/JSONMembers.h"
#include "MCP/LenientBase64.h"
#include "MCP/MCPRequest.h"
#include "MCP/MCPRequestLoop.h"
#include "Text/PlainTextOrder.h"

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <set>

namespace duzudevi {

namespace {

// An absent member, or one that is not an array, counts as an empty array.
JSONValue::Array arrayMember(const JSONValue& result, const char* key)
{
    const JSONValue member = JSONMembers::member(result, QString::fromLatin1(key)).value_or(JSONValue());
    if (const JSONValue::Array* elements = member.arrayValue())
        return *elements;
    return {};
}

// The helpers below all send through here. Nothing is caught, so a failure of the loop reaches
// whoever awaits the task.
QCoro::Task<JSONValue> runRequest(std::shared_ptr<MCPConnectionState> state, MCPRequest request,
                                  CancellationToken cancellation)
{
    // The state, held here, outlives the loop that uses it.
    co_return co_await MCPRequestLoop::run(state.get(), std::move(request), cancellation);
}

// A free function and not a member, so that the coroutine's frame holds the state itself and not a
// pointer to the connection.
QCoro::Task<MCPServerDescription> runOpen(std::shared_ptr<MCPConnectionState> state)
{
    co_return co_await state->openSession();
}

// Used by close and by the destructor. The parameter is a copy of the shared pointer, which keeps
// the state until the closing has ended.
QCoro::Task<> runClose(std::shared_ptr<MCPConnectionState> state)
{
    co_await state->close();
}

// For requests that only fetch something: the lists, resources/read and prompts/get. They are
// marked as free to be sent again, while callTool leaves that choice to its caller.
MCPRequest listingRequest(const QString& method, JSONValue::Object params)
{
    MCPRequest request;
    request.method = method;
    request.params = std::move(params);
    request.mayResend = true;
    return request;
}

// The params of the next page, or none when the listing is complete: no
// cursor, one seen before, or the page cap reached (logged).
std::optional<JSONValue::Object> nextPage(const JSONValue& result, std::set<QString>& cursorsSeen, int pagesRead,
                                          const QString& method)
{
    const std::optional<QString> cursor = JSONMembers::string(result, QStringLiteral("nextCursor"));
    // Stops a server that hands out cursors in a circle: with "a", "b", "a" the listing ends after
    // the third page, since "a" is already in the set.
    if (!cursor || cursorsSeen.count(*cursor))
        return std::nullopt;
    // pagesRead includes the page just read. The test comes after the one for the cursor, so a
    // listing that ends exactly at the cap logs no warning.
    if (pagesRead >= MCPConnection::maximumListPages) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("An MCP server's list had too many pages"),
                             {{QStringLiteral("action"), QStringLiteral("list_mcp_pages")},
                              {QStringLiteral("method"), method},
                              {QStringLiteral("pages"), pagesRead}});
        return std::nullopt;
    }
    cursorsSeen.insert(*cursor);
    return JSONValue::Object{{QStringLiteral("cursor"), JSONValue(*cursor)}};
}

// By the scalar values of the names' canonical forms, as every catalog orders its names.
template<class Item>
void sortByName(std::vector<Item>& items)
{
    // The lambda names its return type to hand back a reference; without it each name would be
    // copied.
    items = PlainTextOrder::sortedBy(std::move(items), [](const Item& item) -> const QString& { return item.name; });
}

// Shortest text that reads back as the same double; whole values without a fraction.
QString numberText(double value)
{
    // The bound stays below the largest qint64, about 9.22e18, because converting a larger double
    // is undefined. So 42.0 gives "42", while 0.5, infinities and very large values take the line
    // below.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.2e18)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Integers are read as integers and then widened, so 3 and 3.0 both come back as a double. What is
// not a number is left to doubleValue.
std::optional<double> numberValue(const std::optional<JSONValue>& value)
{
    if (!value)
        return std::nullopt;
    if (auto integer = value->kind() == JSONValue::Kind::integer ? value->intValue() : std::nullopt)
        return double(*integer);
    return value->doubleValue();
}

// Gathers all pages into one listing. If a page fails, the exception leaves the function and the
// pages read before it are not returned.
QCoro::Task<MCPToolsListing> listAllTools(std::shared_ptr<MCPConnectionState> state, CancellationToken cancellation)
{
    MCPToolsListing listing;
    std::set<QString> cursorsSeen;
    JSONValue::Object params;
    bool toolsCapped = false;
    for (int pagesRead = 1;; ++pagesRead) {
        MCPRequest request = listingRequest(QStringLiteral("tools/list"), params);
        const JSONValue result = co_await runRequest(state, std::move(request), cancellation);
        for (const JSONValue& entry : arrayMember(result, "tools")) {
            // Each entry reads as either a usable tool or an excluded one. Excluded tools are kept
            // in their own list and do not count towards the cap on tools.
            auto read = CatalogToolEntry::readEntry(entry);
            if (auto* excluded = std::get_if<ExcludedTool>(&read)) {
                listing.excludedTools.push_back(std::move(*excluded));
            } else if (listing.tools.size() < size_t(MCPConnection::maximumListedTools)) {
                listing.tools.push_back(std::get<CatalogTool>(std::move(read)));
            } else {
                // Reading goes on past the cap, so later pages can still add excluded tools and a
                // lifetime. The flag makes for one warning at the end and not one for each dropped
                // tool.
                toolsCapped = true;
            }
        }
        // The shortest lifetime of any page holds for the whole listing: pages with 60000 and
        // 30000 give 30000, and a page without one changes nothing.
        if (auto ttl = JSONMembers::member(result, QStringLiteral("ttlMs")).value_or(JSONValue()).intValue())
            listing.ttlMs = listing.ttlMs ? std::min(*listing.ttlMs, *ttl) : *ttl;
        std::optional<JSONValue::Object> next = nextPage(result, cursorsSeen, pagesRead, QStringLiteral("tools/list"));
        if (!next)
            break;
        params = std::move(*next);
    }
    if (toolsCapped) {
        Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("An MCP server listed too many tools"),
                             {{QStringLiteral("action"), QStringLiteral("list_mcp_tools")},
                              {QStringLiteral("kept"), MCPConnection::maximumListedTools}});
    }
    // Sorting waits until every page is in, and the cap has already been applied in the server's
    // order. The tools kept are therefore the first ones listed, not the first by name.
    sortByName(listing.tools);
    sortByName(listing.excludedTools);
    co_return listing;
}

// Pages in the same way as listAllTools, but the number of prompts is limited by the page cap
// alone.
QCoro::Task<std::vector<CatalogPrompt>> listAllPrompts(std::shared_ptr<MCPConnectionState> state,
                                                       CancellationToken cancellation)
{
    std::vector<CatalogPrompt> prompts;
    std::set<QString> cursorsSeen;
    JSONValue::Object params;
    for (int pagesRead = 1;; ++pagesRead) {
        MCPRequest request = listingRequest(QStringLiteral("prompts/list"), params);
        const JSONValue result = co_await runRequest(state, std::move(request), cancellation);
        for (const JSONValue& entry : arrayMember(result, "prompts")) {
            // An entry that cannot be read as a prompt is left out without a trace; there is no
            // list of excluded prompts.
            if (auto prompt = CatalogPrompt::fromServer(entry))
                prompts.push_back(std::move(*prompt));
        }
        std::optional<JSONValue::Object> next =
            nextPage(result, cursorsSeen, pagesRead, QStringLiteral("prompts/list"));
        if (!next)
            break;
        params = std::move(*next);
    }
    sortByName(prompts);
    co_return prompts;
}

QCoro::Task<MCPToolResult> callOneTool(std::shared_ptr<MCPConnectionState> state, MCPRequest request,
                                       CancellationToken cancellation)
{
    // The state can be moved here because this is the only request. The paging functions pass
    // copies, since they need the state again for the next page.
    const JSONValue result = co_await runRequest(std::move(state), std::move(request), cancellation);
    co_return MCPToolResult::init(result);
}

// An entry needs a string "uri" to count; the other members are optional, and one of the wrong
// kind is treated as absent.
std::vector<MCPResource> resourcesOf(const JSONValue& result)
{
    std::vector<MCPResource> resources;
    for (const JSONValue& entry : arrayMember(result, "resources")) {
        const std::optional<QString> uri = JSONMembers::string(entry, QStringLiteral("uri"));
        if (!entry.objectValue() || !uri)
            continue;
        MCPResource resource;
        resource.uri = *uri;
        // A resource without a name goes by its address, so the name is filled even when the
        // server sends only "uri".
        resource.name = JSONMembers::string(entry, QStringLiteral("name")).value_or(*uri);
        resource.title = JSONMembers::string(entry, QStringLiteral("title"));
        resource.description = JSONMembers::string(entry, QStringLiteral("description"));
        resource.mimeType = JSONMembers::string(entry, QStringLiteral("mimeType"));
        resources.push_back(std::move(resource));
    }
    return resources;
}

std::vector<MCPResourceTemplate> resourceTemplatesOf(const JSONValue& result)
{
    std::vector<MCPResourceTemplate> templates;
    for (const JSONValue& entry : arrayMember(result, "resourceTemplates")) {
        const std::optional<QString> uriTemplate = JSONMembers::string(entry, QStringLiteral("uriTemplate"));
        if (!entry.objectValue() || !uriTemplate)
            continue;
        MCPResourceTemplate resourceTemplate;
        resourceTemplate.uriTemplate = *uriTemplate;
        resourceTemplate.name = JSONMembers::string(entry, QStringLiteral("name")).value_or(*uriTemplate);
        resourceTemplate.description = JSONMembers::string(entry, QStringLiteral("description"));
        resourceTemplate.mimeType = JSONMembers::string(entry, QStringLiteral("mimeType"));
        templates.push_back(std::move(resourceTemplate));
    }
    return templates;
}

// Reads a single page and leaves the paging to the caller, who passes nextCursor back in. The page
// cap and the check for repeated cursors in nextPage do not apply here.
QCoro::Task<MCPResourcesPage> listResourcePage(std::shared_ptr<MCPConnectionState> state,
                                               std::optional<QString> cursor, CancellationToken cancellation)
{
    JSONValue::Object params;
    if (cursor)
        params[QStringLiteral("cursor")] = *cursor;
    MCPRequest request = listingRequest(QStringLiteral("resources/list"), params);
    const JSONValue result = co_await runRequest(state, std::move(request), cancellation);
    MCPResourcesPage page;
    page.resources = resourcesOf(result);
    page.nextCursor = JSONMembers::string(result, QStringLiteral("nextCursor"));
    if (cursor)
        co_return page;
    // Templates come with the first page only, and a server without them still lists its resources.
    try {
        // An MCPError from this request leaves the template list empty and the resources intact.
        // An exception of another type still ends the whole call.
        MCPRequest templatesRequest = listingRequest(QStringLiteral("resources/templates/list"), {});
        const JSONValue templates = co_await runRequest(state, std::move(templatesRequest), cancellation);
        page.resourceTemplates = resourceTemplatesOf(templates);
    } catch (const MCPError&) {
    }
    co_return page;
}

// Gives one item for each entry that has text or a blob that decodes, in the server's order.
// Entries with neither are skipped, so the result can be shorter than the server's list, or empty.
std::vector<MCPResourceContents> resourceContentsOf(const JSONValue& result)
{
    std::vector<MCPResourceContents> contents;
    for (const JSONValue& entry : arrayMember(result, "contents")) {
        const JSONValue::Object* members = entry.objectValue();
        if (!members || members->empty())
            continue;
        // A missing address does not drop the entry; it is kept with an empty one.
        const QString uri = JSONMembers::string(entry, QStringLiteral("uri")).value_or(QString());
        const std::optional<QString> mimeType = JSONMembers::string(entry, QStringLiteral("mimeType"));
        // Text is tried first, so an entry with both "text" and "blob" yields only the text.
        if (auto text = JSONMembers::string(entry, QStringLiteral("text"))) {
            contents.push_back(MCPResourceContents{MCPResourceContents::Text{uri, mimeType, *text}});
            continue;
        }
        const std::optional<QString> blob = JSONMembers::string(entry, QStringLiteral("blob"));
        const std::optional<QByteArray> bytes = blob ? decodeLenientBase64(*blob) : std::nullopt;
        if (bytes)
            contents.push_back(MCPResourceContents{MCPResourceContents::Blob{uri, mimeType, *bytes}});
    }
    return contents;
}

QCoro::Task<std::vector<MCPResourceContents>> readContents(std::shared_ptr<MCPConnectionState> state,
                                                           MCPRequest request, CancellationToken cancellation)
{
    const JSONValue result = co_await runRequest(std::move(state), std::move(request), cancellation);
    co_return resourceContentsOf(result);
}

// Messages keep the server's order, as it is the order of the conversation. An entry that cannot
// be read as a message is left out.
QCoro::Task<std::vector<MCPPromptMessage>> promptMessages(std::shared_ptr<MCPConnectionState> state,
                                                          MCPRequest request, CancellationToken cancellation)
{
    const JSONValue result = co_await runRequest(std::move(state), std::move(request), cancellation);
    std::vector<MCPPromptMessage> messages;
    for (const JSONValue& entry : arrayMember(result, "messages")) {
        if (auto message = MCPPromptMessage::init(entry))
            messages.push_back(std::move(*message));
    }
    co_return messages;
}

// Shared by readResource and readResourceResult, so both send the same request. The address goes
// in twice, among the params and as the request's name, as callTool and getPrompt do with their
// names.
MCPRequest readRequest(const QString& uri, MCPElicitationHandler onElicitation)
{
    MCPRequest request = listingRequest(QStringLiteral("resources/read"), {{QStringLiteral("uri"), JSONValue(uri)}});
    request.name = uri;
    request.onElicitation = std::move(onElicitation);
    return request;
}

} // namespace

// Built on first use and kept for the rest of the program, so the returned reference stays valid.
// The two lists below work the same way.
const QStringList& MCPConnection::newerEraVersions()
{
    static const QStringList versions{QStringLiteral("2026-07-28")};
    return versions;
}

const QStringList& MCPConnection::legacyVersions()
{
    static const QStringList versions{QStringLiteral("2025-11-25"), QStringLiteral("2025-06-18"),
                                      QStringLiteral("2025-03-26"), QStringLiteral("2024-11-05")};
    return versions;
}

const std::vector<qint64>& MCPConnection::discoveryErrorCodes()
{
    static const std::vector<qint64> codes{-32020, -32021, -32022};
    return codes;
}

MCPConnection::MCPConnection(QUrl url, std::shared_ptr<MCPCredentials> credentials, HttpClient& session,
                             MCPTimeouts timeouts, std::optional<MCPConnectionInfo> connectionInfo, QObject* parent)
    : QObject(parent)
    , m_state(std::make_shared<MCPConnectionState>(std::move(url), std::move(credentials), session, timeouts,
                                                   std::move(connectionInfo)))
{
}

// A session is closed here only if closeWhenReleased was called before and one is open. A
// destructor cannot await, so the closing runs as a task of its own.
MCPConnection::~MCPConnection()
{
    // The session is the owner of the closing; an abandoned read may end
    // after it, when there is nothing left to close over.
    if (!m_state->closesWhenReleased || !m_state->hasSession())
        return;
    // m_state goes away with this object, so the task needs its own share of the state.
    std::shared_ptr<MCPConnectionState> state = m_state;
    // The lambda is not a coroutine itself: captures live in the lambda object and not in a
    // coroutine's frame, so the state is passed on as a parameter of runClose.
    launchTask(&state->session, QStringLiteral("close_mcp_connection"),
               [state]() -> QCoro::Task<> { return runClose(state); });
}

// The reference points into the shared state, so it must not be kept longer than the state lives;
// the same holds for timeouts.
const QUrl& MCPConnection::url() const
{
    return m_state->url;
}

const MCPTimeouts& MCPConnection::timeouts() const
{
    return m_state->timeouts;
}

// Returned by value, like the description and the session ID below, so the caller has a copy that
// later changes of the state do not touch.
std::optional<MCPConnectionInfo> MCPConnection::connectionInfo() const
{
    return m_state->info;
}

std::optional<MCPServerDescription> MCPConnection::description() const
{
    return m_state->description;
}

std::optional<QString> MCPConnection::legacySessionID() const
{
    return m_state->sessionID;
}

bool MCPConnection::isLegacySessionOpen() const
{
    return m_state->legacySessionOpen;
}

qint64 MCPConnection::nextRequestID() const
{
    return m_state->nextRequestID;
}

// Not a coroutine: it returns the task of runOpen, which was given the state and never touches
// this object.
QCoro::Task<MCPServerDescription> MCPConnection::open()
{
    return runOpen(m_state);
}

QCoro::Task<> MCPConnection::close()
{
    return runClose(m_state);
}

// Sets a flag for the destructor to read; nothing is closed at this point.
void MCPConnection::closeWhenReleased()
{
    m_state->closesWhenReleased = true;
}

QCoro::Task<JSONValue> MCPConnection::request(QString method, JSONValue::Object params, std::optional<QString> name,
                                              MCPHeaderFields headers, std::optional<QString> progressToken,
                                              bool mayResend, MCPElicitationHandler onElicitation,
                                              MCPNotificationHandler onNotification, CancellationToken cancellation)
{
    // The values go in by position, so their order has to follow that of MCPRequest, and a change
    // there must be repeated here.
    MCPRequest request{std::move(method), std::move(params), std::move(name), std::move(headers),
                       std::move(progressToken), mayResend, std::move(onElicitation), std::move(onNotification)};
    return runRequest(m_state, std::move(request), std::move(cancellation));
}

// Goes straight to the state and around MCPRequestLoop, unlike request. The id is optional, so a
// message can be sent without one.
QCoro::Task<MCPExchangeResult> MCPConnection::post(JSONValue message, std::optional<qint64> id, MCPHeaderFields headers,
                                                   MCPElicitationHandler onElicitation,
                                                   MCPNotificationHandler onNotification,
                                                   CancellationToken cancellation)
{
    return m_state->post(std::move(message), id, std::move(headers), std::move(onElicitation),
                         std::move(onNotification), std::move(cancellation));
}

QCoro::Task<MCPToolsListing> MCPConnection::listTools(CancellationToken cancellation)
{
    return listAllTools(m_state, std::move(cancellation));
}

QCoro::Task<MCPToolResult> MCPConnection::callTool(QString name, JSONValue arguments,
                                                   MCPParameterHeaders::Annotations headerAnnotations, bool mayResend,
                                                   MCPElicitationHandler onElicitation, ProgressHandler onProgress,
                                                   CancellationToken cancellation)
{
    // A new token for every call keeps the progress of calls running side by side apart. It is
    // compared letter by letter later, so the request and the handler must use the same text.
    const QString progressToken = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    MCPRequest request;
    request.method = QStringLiteral("tools/call");
    // Name and arguments are copied and not moved, because both are needed again below.
    request.params = {{QStringLiteral("name"), JSONValue(name)}, {QStringLiteral("arguments"), arguments}};
    request.name = name;
    // Made from the same arguments as the body, so the headers and the params agree.
    request.headers = MCPParameterHeaders::headers(headerAnnotations, arguments);
    request.progressToken = progressToken;
    // Left to the caller, since running a tool a second time can repeat its effects.
    request.mayResend = mayResend;
    request.onElicitation = std::move(onElicitation);
    // The handler outlives this function, which returns before the answer is complete, so it owns
    // the callback and a copy of the token. Notifications that give no progress text are dropped.
    request.onNotification = [onProgress = std::move(onProgress), progressToken](JSONValue message) {
        if (!onProgress)
            return;
        if (std::optional<QString> text = progressText(message, progressToken))
            onProgress(*text);
    };
    return callOneTool(m_state, std::move(request), std::move(cancellation));
}

QCoro::Task<MCPResourcesPage> MCPConnection::listResources(std::optional<QString> cursor,
                                                           CancellationToken cancellation)
{
    return listResourcePage(m_state, std::move(cursor), std::move(cancellation));
}

QCoro::Task<std::vector<MCPResourceContents>> MCPConnection::readResource(QString uri,
                                                                          MCPElicitationHandler onElicitation,
                                                                          CancellationToken cancellation)
{
    return readContents(m_state, readRequest(uri, std::move(onElicitation)), std::move(cancellation));
}

// Returns the JSON as it came, for readers that need more than readResource keeps. MCPApps::page
// takes this form, as it also reads the "_meta" member of an item.
QCoro::Task<JSONValue> MCPConnection::readResourceResult(QString uri, MCPElicitationHandler onElicitation,
                                                         CancellationToken cancellation)
{
    return runRequest(m_state, readRequest(uri, std::move(onElicitation)), std::move(cancellation));
}

QCoro::Task<std::vector<CatalogPrompt>> MCPConnection::listPrompts(CancellationToken cancellation)
{
    return listAllPrompts(m_state, std::move(cancellation));
}

QCoro::Task<std::vector<MCPPromptMessage>> MCPConnection::getPrompt(QString name,
                                                                    std::map<QString, QString> arguments,
                                                                    MCPElicitationHandler onElicitation,
                                                                    CancellationToken cancellation)
{
    // Without arguments this stays an empty object, and the request still carries "arguments".
    JSONValue::Object argumentObject;
    for (const auto& [argumentName, value] : arguments)
        argumentObject[argumentName] = JSONValue(value);
    MCPRequest request = listingRequest(QStringLiteral("prompts/get"),
                                        {{QStringLiteral("name"), JSONValue(name)},
                                         {QStringLiteral("arguments"), JSONValue(std::move(argumentObject))}});
    request.name = name;
    request.onElicitation = std::move(onElicitation);
    return promptMessages(m_state, std::move(request), std::move(cancellation));
}

// Gives none for a message that is not a progress notification of this call. Otherwise the
// server's own text comes first, then a percentage, then the bare number.
std::optional<QString> MCPConnection::progressText(const JSONValue& message, const QString& progressToken)
{
    if (JSONMembers::string(message, QStringLiteral("method")) != QStringLiteral("notifications/progress"))
        return std::nullopt;
    const JSONValue params = JSONMembers::member(message, QStringLiteral("params")).value_or(JSONValue());
    // A token that is missing or not a string reads as absent, which also differs from the
    // expected one, so the message is ignored.
    if (JSONMembers::string(params, QStringLiteral("progressToken")) != progressToken)
        return std::nullopt;
    if (auto text = JSONMembers::string(params, QStringLiteral("message")); text && !text->isEmpty())
        return text;
    const std::optional<double> progress = numberValue(params[QStringLiteral("progress")]);
    if (!progress)
        return std::nullopt;
    // A missing total becomes 0 and so takes the path without a percentage, which also keeps a
    // zero from being divided by.
    const double total = numberValue(params[QStringLiteral("total")]).value_or(0);
    // Progress 3 of 8 is 37.5, rounded to "38%". Nothing holds the result to 100: progress 12 of
    // 10 shows "120%". Without a total, progress 5 shows "5".
    if (total > 0)
        return numberText(std::round(*progress / total * 100)) + QLatin1Char('%');
    return numberText(*progress);
}

} // namespace duzudevi
