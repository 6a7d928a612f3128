/*
 * Answers requests by a route key made of method and path, such as "GET /auth/models". handle()
 * first takes a scripted answer from the route's queue; without one, standingAnswer() computes the
 * reply or looks it up in m_standing, after a bearer check where the route needs it. Both kinds
 * leave through send(), which applies the stall, gate or delay. Sign-in, refresh, revoke and the
 * bearer check work together through two sets of live tokens, which issueTokens() fills.
 */
#include "FakeVoskBackend.h"

#include "Json/JsonText.h"

#include <QTimer>

namespace testsupport {

namespace {

const QByteArray notAuthenticated = R"({"detail":"Not authenticated"})";

// Routes that need "Authorization: Bearer <an access token it issued>".
const QSet<QString>& bearerRoutes()
{
    // The entries must be spelled exactly as routeKey() builds them: method, one space, path with
    // its leading slash. Routes with ids in their paths are matched by prefix in needsBearer()
    // instead.
    static const QSet<QString> routes = {
        QStringLiteral("GET /auth/configs"),
        QStringLiteral("DELETE /auth/me"),
        QStringLiteral("GET /payments/subscription"),
        QStringLiteral("POST /payments/cancel-subscription"),
        QStringLiteral("POST /payments/apple/subscription/refresh"),
        QStringLiteral("GET /auth/me/balance"),
        QStringLiteral("GET /auth/models"),
        QStringLiteral("GET /auth/prompts"),
    };
    return routes;
}

QString bodyText(const HttpRequest& request, const char* key)
{
    // A body that does not parse as an object, a missing member and a member that is not a string
    // all give an empty result, so callers cannot tell these cases apart.
    const std::optional<duzudevi::Json> body = duzudevi::JsonText::parseObject(request.body);
    if (!body)
        return {};
    const auto member = body->find(key);
    if (member == body->end() || !member->is_string())
        return {};
    return QString::fromStdString(member->get<std::string>());
}

} // namespace

FakeVoskBackend::FakeVoskBackend(QObject* parent)
    : LoopbackHttpServer(parent)
{
    // These bodies are reached only when the route's queue is empty and, as all of these routes
    // need a bearer token, only after that check. A test can replace each with
    // setStandingAnswer().
    m_standing.insert(QStringLiteral("GET /auth/configs"), Answer(200, "{}"));
    m_standing.insert(QStringLiteral("DELETE /auth/me"), Answer(204));
    m_standing.insert(QStringLiteral("GET /payments/subscription"), Answer(200, "null"));
    m_standing.insert(QStringLiteral("POST /payments/cancel-subscription"), Answer(200, R"({"canceled_at_period_end":true})"));
    m_standing.insert(QStringLiteral("POST /payments/apple/subscription/refresh"), Answer(200, "{}"));
    m_standing.insert(QStringLiteral("GET /auth/models"), Answer(200, modelsAnswer));
    m_standing.insert(QStringLiteral("GET /auth/me/balance"),
                      Answer(200, R"({"initial_free_balance":1.0,"periodic_free_balance":0.5,"subscription_balance":0,"purchased_balance":0.25})"));
}

FakeVoskBackend::Answer FakeVoskBackend::Answer::delayed(int status, QByteArray body, std::chrono::milliseconds delay)
{
    Answer answer(status, std::move(body));
    answer.delay = delay;
    return answer;
}

FakeVoskBackend::Answer FakeVoskBackend::Answer::stalled()
{
    // The status and body stay at their defaults, since send() returns before it reads them.
    Answer answer;
    answer.stall = true;
    return answer;
}

FakeVoskBackend::Answer FakeVoskBackend::Answer::heldBy(std::shared_ptr<AnswerGate> gate, int status, QByteArray body)
{
    Answer answer(status, std::move(body));
    answer.gate = std::move(gate);
    return answer;
}

QUrl FakeVoskBackend::baseURL() const
{
    return url(QStringLiteral("/"));
}

QString FakeVoskBackend::normalizedPath(const QString& path)
{
    // Lets tests write "auth/refresh" where a request carries "/auth/refresh"; both end up under
    // the same key.
    return path.startsWith(u'/') ? path : u'/' + path;
}

QString FakeVoskBackend::routeKey(const QByteArray& method, const QString& path)
{
    return QString::fromLatin1(method) + u' ' + normalizedPath(path);
}

void FakeVoskBackend::enqueue(const QByteArray& method, const QString& path, Answer answer)
{
    m_queues[routeKey(method, path)].append(std::move(answer));
}

void FakeVoskBackend::enqueue(const QByteArray& method, const QString& path, int status, const QByteArray& body)
{
    enqueue(method, path, Answer(status, body));
}

void FakeVoskBackend::setStandingAnswer(const QByteArray& method, const QString& path, Answer answer)
{
    // Replaces any earlier answer of the route. Routes that standingAnswer() computes itself, such
    // as POST auth/refresh and GET auth/prompts, are decided before this table is read; enqueue()
    // is the way to script those.
    m_standing.insert(routeKey(method, path), std::move(answer));
}

FakeVoskBackend::Tokens FakeVoskBackend::issueTokens()
{
    // The counter makes each pair distinct: the first call gives access-1 and refresh-1, the next
    // access-2 and refresh-2. Earlier pairs stay valid until they are withdrawn, revoked or
    // rotated out.
    ++m_issued;
    Tokens tokens{QStringLiteral("access-%1").arg(m_issued), QStringLiteral("refresh-%1").arg(m_issued)};
    m_accessTokens.insert(tokens.accessToken);
    m_refreshTokens.insert(tokens.refreshToken);
    return tokens;
}

void FakeVoskBackend::withdrawAccessToken(const QString& accessToken)
{
    m_accessTokens.remove(accessToken);
}

void FakeVoskBackend::withdrawRefreshToken(const QString& refreshToken)
{
    m_refreshTokens.remove(refreshToken);
}

bool FakeVoskBackend::isValidAccessToken(const QString& accessToken) const
{
    return m_accessTokens.contains(accessToken);
}

QList<HttpRequest> FakeVoskBackend::requests(const QByteArray& method, const QString& path) const
{
    QList<HttpRequest> matching;
    // The base class must be named here, because the overload in this class takes a method as
    // well. It selects by path, and the loop then keeps the requests of the one method.
    for (const HttpRequest& request : LoopbackHttpServer::requests(normalizedPath(path))) {
        if (request.method == method)
            matching.append(request);
    }
    return matching;
}

int FakeVoskBackend::count(const QByteArray& method, const QString& path) const
{
    return int(requests(method, path).size());
}

void FakeVoskBackend::handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    const QString key = routeKey(request.method, request.path);
    // Scripted answers go out before any token check, so a scripted 200 reaches even a request
    // without a valid bearer token.
    if (std::optional<Answer> scripted = scriptedAnswer(key)) {
        send(std::move(responder), std::move(*scripted));
        return;
    }
    send(std::move(responder), standingAnswer(request, key));
}

bool FakeVoskBackend::hasScriptedAnswer(const QByteArray& method, const QString& path) const
{
    const auto queue = m_queues.constFind(routeKey(method, path));
    return queue != m_queues.constEnd() && !queue->isEmpty();
}

std::optional<FakeVoskBackend::Answer> FakeVoskBackend::scriptedAnswer(const QString& key)
{
    const auto queue = m_queues.find(key);
    // An emptied queue stays in the table, so an empty list has to count as no script, just as in
    // hasScriptedAnswer(). With two answers queued, the third request gets the standing one.
    if (queue == m_queues.end() || queue->isEmpty())
        return std::nullopt;
    return queue->takeFirst();
}

FakeVoskBackend::Answer FakeVoskBackend::standingAnswer(const HttpRequest& request, const QString& key)
{
    // The sign-in, refresh, revoke and Apple page routes come before the bearer check, as a client
    // calls them without a valid access token.
    if (key == u"POST /auth/apple" || key == u"POST /auth/google")
        return tokenAnswer(true);
    if (key == u"POST /auth/refresh")
        return refreshAnswer(request);
    if (key == u"POST /auth/revoke")
        return revokeAnswer(request);
    if (key == u"GET /account/apple-sign-in")
        return appleSignInPage(request);
    // Checked before the table lookup, so an unscripted "/runtime/..." route gives 401 without a
    // valid token and 404 with one.
    if (needsBearer(key) && !carriesValidBearer(request))
        return Answer(401, notAuthenticated);
    if (key == u"GET /auth/prompts")
        return promptsAnswer(request);
    const auto standing = m_standing.constFind(key);
    if (standing == m_standing.constEnd())
        return Answer(404, R"({"detail":"Not Found"})");
    return *standing;
}

FakeVoskBackend::Answer FakeVoskBackend::tokenAnswer(bool withUser)
{
    const Tokens tokens = issueTokens();
    duzudevi::Json answer = {{"access_token", tokens.accessToken.toStdString()},
                             {"refresh_token", tokens.refreshToken.toStdString()}};
    if (m_expiresIn)
        answer["expires_in"] = *m_expiresIn;
    // Parsed first so that the user is nested as JSON rather than sent as a quoted string.
    if (withUser && m_signInUserJson)
        answer["user"] = duzudevi::JsonText::parse(m_signInUserJson->toUtf8());
    return Answer(200, duzudevi::JsonText::compact(answer));
}

FakeVoskBackend::Answer FakeVoskBackend::refreshAnswer(const HttpRequest& request)
{
    const QString refreshToken = bodyText(request, "refresh_token");
    if (!m_refreshTokens.contains(refreshToken))
        return Answer(401, R"({"detail":"Invalid refresh token"})");
    // tokenAnswer() issues a whole new pair in either mode. Given refresh-1 after one sign-in,
    // rotation answers access-2 and refresh-2 and then refuses refresh-1; without rotation the
    // answer names only access-2, and refresh-1 goes on working.
    Answer answer = tokenAnswer(m_refreshCarriesUser);
    if (!m_rotateRefreshToken) {
        duzudevi::Json json = duzudevi::JsonText::parse(answer.body);
        json.erase("refresh_token");
        answer.body = duzudevi::JsonText::compact(json);
    } else {
        m_refreshTokens.remove(refreshToken);
    }
    return answer;
}

void FakeVoskBackend::publishPromptSet(const QString& stamp, const duzudevi::Json& blocks)
{
    // The stamp is kept in the body and on its own, because promptsAnswer() compares the latter
    // with the request's header; both must be set together.
    m_promptSet = duzudevi::JsonText::compact({{"stamp", stamp.toStdString()}, {"blocks", blocks}});
    m_promptStamp = stamp;
}

FakeVoskBackend::Answer FakeVoskBackend::promptsAnswer(const HttpRequest& request) const
{
    // An exact comparison, quotes included: for the stamp prompts-1 the header must be "prompts-1"
    // in double quotes, and any other form gets the full set.
    if (request.header("if-none-match") == '"' + m_promptStamp.toUtf8() + '"')
        return Answer(304);
    return Answer(200, m_promptSet);
}

FakeVoskBackend::Answer FakeVoskBackend::revokeAnswer(const HttpRequest& request)
{
    const QString refreshToken = bodyText(request, "refresh_token");
    // Recorded even if the token is unknown or already revoked, so repeated calls show up as
    // repeated entries. Access tokens issued alongside it stay valid.
    m_revoked.append(refreshToken);
    m_refreshTokens.remove(refreshToken);
    return Answer(200, "{}");
}

FakeVoskBackend::Answer FakeVoskBackend::appleSignInPage(const HttpRequest& request) const
{
    QUrlQuery back;
    // The state goes back with an error as well as with a success, so the client can match either
    // to the sign-in it began.
    back.addQueryItem(QStringLiteral("state"), request.query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
    if (m_appleOutcome.error) {
        back.addQueryItem(QStringLiteral("error"), *m_appleOutcome.error);
    } else {
        if (m_appleOutcome.idToken)
            back.addQueryItem(QStringLiteral("id_token"), *m_appleOutcome.idToken);
        if (m_appleOutcome.userJson)
            back.addQueryItem(QStringLiteral("user"), QString::fromUtf8(*m_appleOutcome.userJson));
    }
    QUrl location(QStringLiteral("tarnwick://apple-sign-in"));
    location.setQuery(back);
    return Answer(302, {}, {{"Location", location.toEncoded()}});
}

bool FakeVoskBackend::needsBearer(const QString& key) const
{
    // The runtime service's and the device builds' routes carry ids in their paths.
    const QString path = key.section(u' ', 1);
    // The prefixes apply to every method. "/projects" and "/projects/7" both match, while a path
    // such as "/projectsX" does not, which is why the bare form is tested separately.
    return bearerRoutes().contains(key) || path.startsWith(u"/runtime/") || path.startsWith(u"/device-builds/")
        || path == u"/projects" || path.startsWith(u"/projects/");
}

bool FakeVoskBackend::carriesValidBearer(const HttpRequest& request) const
{
    const QByteArray authorization = request.header("authorization");
    if (!authorization.startsWith("Bearer "))
        return false;
    // 7 is the length of "Bearer " with its space; the scheme is compared case-sensitively.
    return m_accessTokens.contains(QString::fromUtf8(authorization.mid(7)));
}

void FakeVoskBackend::send(std::shared_ptr<HttpResponder> responder, Answer answer)
{
    if (answer.stall)
        return;
    // Captures by value, since with a gate or a delay it runs after send() has returned; the copy
    // also keeps the responder alive until then.
    auto respond = [responder, answer] {
        if (answer.body.isEmpty())
            responder->respond(answer.status, {}, answer.headers);
        else
            responder->respondJson(answer.status, answer.body, answer.headers);
    };
    // A gate takes precedence over a delay. The connection fires once, so each held answer goes
    // out a single time, and a release that came before the request arrived is not remembered: the
    // answer waits for the next one.
    if (answer.gate)
        QObject::connect(answer.gate.get(), &AnswerGate::released, answer.gate.get(), respond, Qt::SingleShotConnection);
    else if (answer.delay.count() > 0)
        QTimer::singleShot(answer.delay, respond);
    else
        respond();
}

} // namespace testsupport
