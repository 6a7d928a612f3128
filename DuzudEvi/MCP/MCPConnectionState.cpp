/*
 * Holds the session state of a remote MCP server and carries out the handshakes and message
 * sending that change it. An opening goes from openSession through runOpening to establish, which
 * picks discover or initialize; discover can itself end in initialize. Both handshakes, and the
 * answers to server requests, go out through post, which adds credentials and handles refusals,
 * while close sends its DELETE directly. The agreed version and the session id are kept between
 * operations, and applyHeaders turns them into header fields, so they must be stored before a
 * message that depends on them is built.
 */
#include "MCP/MCPConnectionState.h"

#include "Foundation/HttpClient.h"
#include "Foundation/HttpHeaders.h"
#include "Integrations/MCPImplementation.h"
#include "MCP/JSONMembers.h"
#include "MCP/MCPAuthChallenge.h"
#include "MCP/MCPConnection.h"
#include "MCP/MCPCredentials.h"
#include "MCP/MCPError.h"
#include "MCP/MCPMessageExchange.h"
#include "MCP/MCPMessagePieces.h"
#include "MCP/MCPServerMessages.h"
#include "MCP/MCPServerRequestAnswers.h"

namespace duzudevi {

namespace {

const QString discoverMethod = QStringLiteral("server/discover");
const QString initializeMethod = QStringLiteral("initialize");
// Only a proposal: initialize accepts another version in the answer as long as legacyVersions
// lists it.
const QString proposedLegacyVersion = QStringLiteral("2025-11-25");

// An absent member becomes a default JSONValue, so lookups can be nested without a check at each
// level, as discover does for the data of an error.
JSONValue memberOf(const JSONValue& value, const QString& key)
{
    return JSONMembers::member(value, key).value_or(JSONValue());
}

// The string entries of an array, in order; anything but an array gives none.
QStringList stringEntries(const JSONValue& list)
{
    QStringList entries;
    if (const JSONValue::Array* elements = list.arrayValue()) {
        for (const JSONValue& element : *elements) {
            // Entries of another type are skipped, not converted: ["a", 5, "b"] gives "a" and "b".
            if (auto text = element.stringValue())
                entries.append(*text);
        }
    }
    return entries;
}

std::optional<QString> headerValue(const HttpHeaders& headers, const QByteArray& name)
{
    if (auto value = HttpHeaderList::value(headers, name))
        return QString::fromUtf8(*value);
    return std::nullopt;
}

// A JSON-RPC error as the person's failure: the integer code or 0, the
// text message or none, the data unchanged.
MCPError rpcFailure(const JSONValue& error)
{
    return MCPError::rpc(memberOf(error, QStringLiteral("code")).intValue().value_or(0),
                         JSONMembers::string(error, QStringLiteral("message")).value_or(QString()),
                         error[QStringLiteral("data")]);
}

// Both eras put instructions and capabilities directly in the result, so they share this. The
// server's own data sits in a different place in each, so the caller extracts it first.
MCPServerDescription describedServer(std::optional<MCPImplementation> server, const JSONValue& result,
                                     MCPConnectionInfo connection)
{
    MCPServerDescription description;
    description.server = std::move(server);
    description.instructions = JSONMembers::string(result, QStringLiteral("instructions"));
    description.capabilities = result[QStringLiteral("capabilities")];
    description.connection = std::move(connection);
    return description;
}

// How discovery goes on after the server named the versions it speaks.
struct NextStep {
    enum class Kind { retry, legacy, unsupported } kind;
    // Filled only for retry; the other two kinds leave it empty.
    QString version;
};

// Picks the first offered version that is of the newer era and not yet tried, in the server's
// order, and records it in tried. Since each retry uses up one entry of newerEraVersions, discover
// cannot go round forever. If A was tried and the server offers B, the answer is retry with B; if
// it then offers only A, nothing is left to retry, and the result is legacy or unsupported.
NextStep afterOffer(const QStringList& offered, QStringList& tried)
{
    for (const QString& version : offered) {
        if (MCPConnection::newerEraVersions().contains(version) && !tried.contains(version)) {
            tried.append(version);
            return {NextStep::Kind::retry, version};
        }
    }
    // Legacy versions count only once no newer one is left to try, even when the server lists them
    // first.
    for (const QString& version : offered) {
        if (MCPConnection::legacyVersions().contains(version))
            return {NextStep::Kind::legacy, {}};
    }
    return {NextStep::Kind::unsupported, {}};
}

} // namespace

MCPConnectionState::MCPConnectionState(QUrl url, std::shared_ptr<MCPCredentials> credentials, HttpClient& session,
                                       MCPTimeouts timeouts, std::optional<MCPConnectionInfo> connectionInfo)
    : url(std::move(url))
    , credentials(std::move(credentials))
    , session(session)
    , timeouts(timeouts)
    , info(std::move(connectionInfo))
    , m_sessionGuard(&session)
{
}

// The state can outlive the connection that made it, and the plain reference to the client cannot
// tell whether its object still exists; the guard can.
bool MCPConnectionState::hasSession() const
{
    return !m_sessionGuard.isNull();
}

void MCPConnectionState::requireHttpsAddress() const
{
    // Credentials go only over TLS: an address edited to plain http never
    // gets a request, nor are the credentials asked for one.
    if (url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        throw MCPError::invalidURL(url.toString());
}

QCoro::Task<MCPServerDescription> MCPConnectionState::openSession()
{
    // Keeps the state alive until the coroutine ends, even if every other owner lets go during a
    // wait. The other coroutines here do the same.
    auto self = shared_from_this();
    if (!m_opening) {
        m_opening.emplace(runOpening());
        // An opening that failed before its first wait has already ended.
        if (m_opening->isFinished()) {
            // In that case runOpening cleared m_opening before emplace filled it, so the finished
            // outcome would stay there and be handed to every later caller. It is copied out and
            // removed here, and the next call starts afresh.
            const SharedOutcome<MCPServerDescription> ended = *m_opening;
            m_opening.reset();
            co_return co_await ended.wait();
        }
    }
    // A copy, because runOpening resets m_opening when it ends, while callers may still be waiting
    // for the outcome.
    const SharedOutcome<MCPServerDescription> opening = *m_opening;
    co_return co_await opening.wait();
}

QCoro::Task<MCPServerDescription> MCPConnectionState::runOpening()
{
    auto self = shared_from_this();
    try {
        MCPServerDescription opened = co_await establish();
        description = opened;
        // Cleared on success as well as on failure, so a later call performs a new handshake
        // instead of receiving this outcome again.
        m_opening.reset();
        co_return opened;
    } catch (...) {
        m_opening.reset();
        throw;
    }
}

// What was agreed earlier, or given to the constructor, decides the first step. A known legacy
// server gets initialize without a discovery, a known newer one is asked with its last version,
// and an unknown one with the first entry of newerEraVersions.
QCoro::Task<MCPServerDescription> MCPConnectionState::establish()
{
    auto self = shared_from_this();
    if (info && info->era == MCPConnectionInfo::Era::legacy)
        co_return co_await initialize();
    const QString version = info ? info->protocolVersion : MCPConnection::newerEraVersions().front();
    co_return co_await discover(version);
}

QCoro::Task<MCPServerDescription> MCPConnectionState::discover(QString version)
{
    auto self = shared_from_this();
    QStringList tried{version};
    while (true) {
        // Each round builds a new message with its own id, since the version goes into both the
        // params and the header and the two must agree.
        const qint64 id = takeNextRequestID();
        const JSONValue params = JSONValue(MCPMessagePieces::withMeta(JSONValue::Object(), version, std::nullopt));
        const JSONValue message = MCPMessagePieces::requestMessage(id, discoverMethod, params);
        MCPHeaderFields headers;
        headers[QStringLiteral("MCP-Protocol-Version")] = version;
        headers[QStringLiteral("Mcp-Method")] = discoverMethod;
        const MCPElicitationHandler noQuestions;
        const MCPNotificationHandler noNotifications;
        const CancellationToken notCancelled;
        const MCPExchangeResult answer =
            co_await post(message, id, headers, noQuestions, noNotifications, notCancelled);

        QStringList offered;
        bool offerNamed = false;
        if (answer.response) {
            const JSONValue& response = *answer.response;
            if (const std::optional<JSONValue> result = response[QStringLiteral("result")]) {
                offered = stringEntries(memberOf(*result, QStringLiteral("supportedVersions")));
                // A result that names no versions counts as agreement to the one just asked with.
                // As stringEntries gives an empty list for a missing or malformed member, those
                // count as agreement too.
                if (offered.isEmpty() || offered.contains(version)) {
                    const MCPConnectionInfo agreed{MCPConnectionInfo::Era::modern, version};
                    info = agreed;
                    const JSONValue serverInfo = memberOf(memberOf(*result, QStringLiteral("_meta")),
                                                          QStringLiteral("io.modelcontextprotocol/serverInfo"));
                    co_return describedServer(MCPImplementation::fromServer(serverInfo), *result, agreed);
                }
                offerNamed = true;
            } else if (const std::optional<JSONValue> error = response[QStringLiteral("error")]) {
                const std::optional<qint64> code = memberOf(*error, QStringLiteral("code")).intValue();
                // With this code the error's data may list versions, which are then treated like
                // those of a result. Without a list there is nothing to choose from, so the legacy
                // handshake is tried.
                if (code == -32022) {
                    offered = stringEntries(memberOf(memberOf(*error, QStringLiteral("data")),
                                                     QStringLiteral("supported")));
                    if (offered.isEmpty())
                        co_return co_await initialize();
                    offerNamed = true;
                } else if (code == -32020 || code == -32021) {
                    // These two codes are reported to the caller as they are, without falling back
                    // to the legacy handshake.
                    throw rpcFailure(*error);
                } else if (code) {
                    // Any other integer code is taken as a sign that the server does not know
                    // discovery. An error without an integer code falls through to the status
                    // check below.
                    co_return co_await initialize();
                }
            }
        }
        if (offerNamed) {
            const NextStep next = afterOffer(offered, tried);
            if (next.kind == NextStep::Kind::retry) {
                version = next.version;
                continue;
            }
            if (next.kind == NextStep::Kind::legacy)
                co_return co_await initialize();
            throw MCPError::unsupportedVersions(offered);
        }
        // The status decides only when the body did not: a 404 without a usable response leads to
        // initialize, a 500 to the exception below.
        if (answer.status == 400 || answer.status == 404 || answer.status == 405)
            co_return co_await initialize();
        throw MCPError::http(answer.status, answer.failureText);
    }
}

QCoro::Task<MCPServerDescription> MCPConnectionState::initialize()
{
    auto self = shared_from_this();
    // Dropped before the request, so that a failed handshake leaves no earlier session id behind
    // for later messages.
    sessionID.reset();
    legacySessionOpen = false;

    const qint64 id = takeNextRequestID();
    const JSONValue params = JSONValue(JSONValue::Object{
        {QStringLiteral("protocolVersion"), proposedLegacyVersion},
        {QStringLiteral("capabilities"), MCPMessagePieces::clientCapabilities()},
        {QStringLiteral("clientInfo"), MCPMessagePieces::clientInfo()},
    });
    const JSONValue message = MCPMessagePieces::requestMessage(id, initializeMethod, params);
    const MCPHeaderFields noHeaders;
    const MCPElicitationHandler noQuestions;
    const MCPNotificationHandler noNotifications;
    const CancellationToken notCancelled;
    const MCPExchangeResult answer = co_await post(message, id, noHeaders, noQuestions, noNotifications, notCancelled);

    if (!answer.response)
        throw MCPError::http(answer.status, answer.failureText);
    if (const std::optional<JSONValue> error = (*answer.response)[QStringLiteral("error")])
        throw rpcFailure(*error);
    const JSONValue result = memberOf(*answer.response, QStringLiteral("result"));
    const std::optional<QString> version = JSONMembers::string(result, QStringLiteral("protocolVersion"));
    if (!version)
        throw MCPError::invalidResponse(QStringLiteral("initialize gave no protocol version."));
    // The server may choose a version other than the proposed one, but an unknown one ends the
    // handshake before any of it is stored.
    if (!MCPConnection::legacyVersions().contains(*version))
        throw MCPError::unsupportedVersions(QStringList{*version});

    const MCPConnectionInfo agreed{MCPConnectionInfo::Era::legacy, *version};
    info = agreed;
    // Absent when the server hands out no id. The session still counts as open, but close then has
    // nothing to end.
    sessionID = headerValue(answer.headers, QByteArrayLiteral("mcp-session-id"));
    legacySessionOpen = true;

    // The server's answer to this notice, and any failure of it, change nothing.
    try {
        const JSONValue notice = JSONValue(JSONValue::Object{
            {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("method"), QStringLiteral("notifications/initialized")},
        });
        // Reads info and sessionID, so both must be set by now for the notice to carry the new
        // version and id.
        const MCPHeaderFields noticeHeaders = applyHeaders();
        const std::optional<qint64> noID;
        co_await post(notice, noID, noticeHeaders, noQuestions, noNotifications, notCancelled);
    } catch (...) {
    }
    co_return describedServer(MCPImplementation::fromServer(result[QStringLiteral("serverInfo")]), result, agreed);
}

QCoro::Task<> MCPConnectionState::close()
{
    auto self = shared_from_this();
    if (!sessionID)
        co_return;
    // The id is copied and the state cleared before the first wait. Operations that run meanwhile
    // no longer use the ended session, and a second close finds no id and returns. The agreed info
    // stays, so the next opening goes straight to initialize.
    const QString endedSession = *sessionID;
    sessionID.reset();
    legacySessionOpen = false;
    description.reset();

    try {
        requireHttpsAddress();
        HttpRequest request;
        request.url = url;
        request.method = QByteArrayLiteral("DELETE");
        request.idleTimeout = std::chrono::seconds(60);
        request.totalTimeout = std::chrono::seconds(60);
        try {
            const MCPHeaderFields signing = co_await credentials->headers();
            for (const auto& [name, value] : signing)
                request.setHeader(name.toUtf8(), value.toUtf8());
        } catch (...) {
            // Unsigned, the server may still end the session.
        }
        // Set after the credential fields and from the copy, since sessionID is already empty
        // here.
        request.setHeader(QByteArrayLiteral("Mcp-Session-Id"), endedSession.toUtf8());
        co_await session.send(request);
    } catch (...) {
        // Closing reports nothing: the session is over here whatever the server says.
    }
}

QCoro::Task<MCPExchangeResult> MCPConnectionState::post(JSONValue message, std::optional<qint64> id,
                                                        MCPHeaderFields headers, MCPElicitationHandler onElicitation,
                                                        MCPNotificationHandler onNotification,
                                                        CancellationToken cancellation)
{
    auto self = shared_from_this();
    requireHttpsAddress();
    const QPointer<MCPConnectionState> answerer(this);
    const std::weak_ptr<MCPConnectionState> weakSelf = self;
    // Handles requests the server makes while the exchange is running. It holds the state only
    // weakly, so a request arriving after the state is gone is dropped, and it builds the header
    // fields on arrival, from the session as it is then.
    MCPMessageExchange::ServerRequestDispatch dispatch =
        [answerer, weakSelf, onElicitation](MCPServerRequest request, std::function<void(bool)> holdIdleLimit) {
            auto state = weakSelf.lock();
            if (!state)
                return;
            MCPServerRequestAnswers::MessageSender sender = [weakSelf](JSONValue answer, MCPHeaderFields fields) {
                return send(weakSelf.lock(), std::move(answer), std::move(fields));
            };
            MCPServerRequestAnswers::handleServerRequest(answerer.data(), std::move(request), state->applyHeaders(),
                                                         std::move(holdIdleLimit), onElicitation, std::move(sender),
                                                         state->url.host());
        };
    const MCPMessageExchange::Endpoint endpoint{url, &session, timeouts};

    // Allows one renewal per message. A first 401 leads to refresh and, if that succeeds, to a
    // second sending with the same message and id; a second 401 throws.
    bool renewed = false;
    while (true) {
        // Read again in each round, so the sending after a refresh carries the renewed
        // credentials.
        MCPHeaderFields fields = co_await credentials->headers();
        // Collected before the caller's fields are merged in, so the list names only what came
        // from the credentials. On an equal name the caller's value replaces the credential's.
        std::vector<QByteArray> credentialNames;
        for (const auto& [name, value] : fields)
            credentialNames.push_back(name.toUtf8());
        for (const auto& [name, value] : headers)
            fields[name] = value;

        MCPExchangeResult result = co_await MCPMessageExchange::run(endpoint, message, id, fields, credentialNames,
                                                                    onNotification, dispatch, cancellation);
        const std::optional<QString> authenticate =
            headerValue(result.headers, QByteArrayLiteral("www-authenticate"));
        if (result.status == 401) {
            const std::optional<MCPAuthChallenge> challenge = MCPAuthChallenge::init(authenticate);
            if (renewed)
                throw MCPError::unauthorized(challenge);
            const bool refreshed = co_await credentials->refresh(challenge);
            if (!refreshed)
                throw MCPError::unauthorized(challenge);
            renewed = true;
            continue;
        }
        // Only a challenge that names insufficient_scope becomes an exception. Any other 403 is
        // returned like an ordinary result, and the caller judges its status.
        if (result.status == 403) {
            const std::optional<MCPAuthChallenge> challenge = MCPAuthChallenge::init(authenticate);
            if (challenge && challenge->error == QStringLiteral("insufficient_scope"))
                throw MCPError::insufficientScope(*challenge);
        }
        co_return result;
    }
}

// Takes the owner as a parameter, so the state stays alive until the message is sent. Callers pass
// a locked weak pointer, and a null one means the state is gone and nothing is sent. Without an
// id, post looks for no response.
QCoro::Task<void> MCPConnectionState::send(std::shared_ptr<MCPConnectionState> state, JSONValue message,
                                           MCPHeaderFields headers)
{
    if (!state)
        co_return;
    const std::optional<qint64> noID;
    const MCPElicitationHandler noQuestions;
    const MCPNotificationHandler noNotifications;
    const CancellationToken notCancelled;
    co_await state->post(message, noID, headers, noQuestions, noNotifications, notCancelled);
}

// Before any handshake has agreed on a version, and without a session id, the respective argument
// is empty.
MCPHeaderFields MCPConnectionState::applyHeaders() const
{
    return MCPServerMessages::applyHeaders(info ? std::optional<QString>(info->protocolVersion) : std::nullopt,
                                           sessionID);
}

bool MCPConnectionState::hasDescription() const
{
    return description.has_value();
}

std::optional<MCPConnectionInfo> MCPConnectionState::connectionInfo() const
{
    return info;
}

std::optional<QString> MCPConnectionState::legacySessionID() const
{
    return sessionID;
}

bool MCPConnectionState::isLegacySessionOpen() const
{
    return legacySessionOpen;
}

// For callers that need an open session but not its description; it joins an opening under way
// just as openSession does.
QCoro::Task<void> MCPConnectionState::open()
{
    auto self = shared_from_this();
    co_await openSession();
}

// Gives the current number and then advances it. Forgetting a session does not reset the counter,
// so ids are not reused across handshakes.
qint64 MCPConnectionState::takeNextRequestID()
{
    return nextRequestID++;
}

// Drops the agreed version and era as well, so the next opening begins with discovery again.
void MCPConnectionState::forgetSession()
{
    info.reset();
    description.reset();
    sessionID.reset();
    legacySessionOpen = false;
}

// Keeps info, so a server known as legacy is reopened with initialize directly. The session id
// stays until initialize or close clears it.
void MCPConnectionState::forgetLegacySession()
{
    legacySessionOpen = false;
    description.reset();
}

void MCPConnectionState::cancelRequest(qint64 id)
{
    // The sender may run after this call has returned, so it must not keep the state alive or rely
    // on it still existing; send does nothing once the lock gives null.
    const std::weak_ptr<MCPConnectionState> weakSelf = weak_from_this();
    MCPServerRequestAnswers::MessageSender sender = [weakSelf](JSONValue message, MCPHeaderFields fields) {
        return send(weakSelf.lock(), std::move(message), std::move(fields));
    };
    MCPServerRequestAnswers::cancelRequest(this, id, applyHeaders(), std::move(sender));
}

} // namespace duzudevi
