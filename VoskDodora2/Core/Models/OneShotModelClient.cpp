/*
 * Each of the three wire formats has a builder that shapes the system text, prompt and token
 * limit, and a reader that takes the answer text out of the reply. The builders end in
 * makeRequest, which checks the address before it writes headers or body. The two plain JSON
 * formats send through responseJSON, while the streamed one sends by itself, as its body is a
 * series of events and not one JSON object. The readers pass what they find to usableText, so a
 * reply without visible text becomes an invalidResponse error.
 */
#include "Core/Models/OneShotModelClient.h"

#include "Core/Backend/VoskTransport.h"

#include "Configuration/Vidiv.h"
#include "Errors/VidivError.h"
#include "Foundation/HttpAddress.h"
#include "Foundation/HttpClient.h"
#include "Json/JsonText.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace vosk::OneShotModelClient {

using duzudevi::AIProvider;
using duzudevi::HttpRequest;
using duzudevi::HttpResponse;
using duzudevi::Json;
using duzudevi::VidivError;
using duzudevi::VidivLogLevel;
using namespace std::chrono_literals;

namespace {

using HeaderEntries = std::vector<std::pair<QString, QString>>;

// Used as the request's idleTimeout.
constexpr auto sentTimeout = 30s;
// Caps how much of a failed answer's body goes into the log, counted after credentials are
// replaced.
constexpr qsizetype loggedBodyCharacters = 300;
// Floor for max_output_tokens in the responses format: a caller's 5 is sent as 16, while 40 stays
// 40. The other two formats send the caller's number unchanged.
constexpr qint64 leastOutputTokens = 16;
const QString anthropicVersion = QStringLiteral("2023-06-01");
const QString bearerPrefix = QStringLiteral("Bearer ");

void logError(const QString& message, duzudevi::LogFields fields)
{
    duzudevi::Vidiv::logger()->log(VidivLogLevel::error, message, fields);
}

// The format's own headers replace credential headers of the same name,
// whatever their case.
QMap<QString, QString> withOwnHeaders(QMap<QString, QString> headers, const HeaderEntries& own)
{
    for (const auto& [name, value] : own) {
        // QMap keys differ by case, so insert alone would keep both "X-API-Key" from the
        // credentials and the format's "x-api-key". Removing the matches first leaves one entry
        // for the name.
        headers.removeIf([&ownName = name](const auto& entry) { return entry.key().compare(ownName, Qt::CaseInsensitive) == 0; });
        headers.insert(name, value);
    }
    return headers;
}

QString bearer(const Credentials& credentials)
{
    return bearerPrefix + credentials.apiKey;
}

Json userMessage(const QString& prompt)
{
    return Json{{"role", "user"}, {"content", prompt}};
}

QUrl withPathComponent(QUrl base, const QString& component)
{
    QString path = base.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    base.setPath(path + component);
    return base;
}

// Gives nothing for a non-object, a missing member, a null or a number. Testing the type first
// matters because get<std::string>() throws on a value that is not a string.
std::optional<QString> stringAt(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// The pointer refers into the given object and is good only while that object lives unchanged. A
// member that is present but null still gives a pointer, so callers check the type themselves.
const Json* memberAt(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// An answer's text counts only when it holds more than white space; it is
// given back as received.
QString usableText(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        throw VidivError::invalidResponse();
    return *text;
}

QString errorMessage(const QByteArray& body)
{
    const std::optional<Json> object = duzudevi::JsonText::parseObject(body);
    // Expects {"error": {"message": "..."}}. When "error" is a bare string, stringAt finds no
    // object to look in and the general text is used.
    if (const Json* error = object ? memberAt(*object, "error") : nullptr) {
        if (std::optional<QString> message = stringAt(*error, "message"))
            return *message;
    }
    return QStringLiteral("Request failed");
}

VidivError apiErrorOf(const HttpResponse& response, AIProvider provider)
{
    return VidivError::apiError(response.status, errorMessage(response.body), duzudevi::displayName(provider));
}

// The key or token the request carries, so that an error body that echoes
// it back is not logged with it.
QStringList credentialValues(const HttpRequest& request)
{
    QStringList values;
    for (const auto& [name, value] : request.headers) {
        // Lower-casing the name makes the lookup independent of how the request spells it.
        if (!VoskTransport::credentialHeaders().contains(QString::fromLatin1(name).toLower()))
            continue;
        QString text = QString::fromUtf8(value);
        // A body may repeat the token without its "Bearer " prefix, so the bare token is what gets
        // searched for.
        if (text.startsWith(bearerPrefix))
            text = text.mid(bearerPrefix.size());
        // Replacing an empty string would put the marker between all characters of the body, so
        // empty values are left out.
        if (!text.isEmpty())
            values.append(text);
    }
    return values;
}

void logFailedStatus(const HttpResponse& response, AIProvider provider, const QStringList& secrets)
{
    duzudevi::LogFields fields{{QStringLiteral("action"), QStringLiteral("oneShotResponseJSON")},
                               {QStringLiteral("provider"), duzudevi::displayName(provider)},
                               {QStringLiteral("statusCode"), qint64(response.status)}};
    // A body that does not decode as UTF-8 is left out of the entry; the status and provider are
    // logged all the same.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString body = decoder(response.body);
    if (!decoder.hasError()) {
        // Replaced before the text is cut to its logged length. Cutting first could split a key at
        // the end, and the remaining part would no longer match.
        for (const QString& secret : secrets)
            body.replace(secret, QStringLiteral("[redacted]"));
        fields.insert(QStringLiteral("responseBody"), body.left(loggedBodyCharacters));
    }
    logError(QStringLiteral("One-shot model call failed"), fields);
}

QString anthropicText(const Json& answer)
{
    const Json* content = memberAt(answer, "content");
    if (!content || !content->is_array())
        throw VidivError::invalidResponse();
    // The first block of type "text" decides the result: blocks of other types before it are
    // skipped, and if its text is blank the call throws without trying later blocks.
    for (const Json& block : *content) {
        if (stringAt(block, "type") == QStringLiteral("text"))
            return usableText(stringAt(block, "text"));
    }
    throw VidivError::invalidResponse();
}

QString chatCompletionText(const Json& answer)
{
    const Json* choices = memberAt(answer, "choices");
    // front() on an empty array is undefined, so emptiness is ruled out here.
    if (!choices || !choices->is_array() || choices->empty())
        throw VidivError::invalidResponse();
    const Json* message = memberAt(choices->front(), "message");
    // A missing message and a null content both arrive as no text, which usableText turns into
    // invalidResponse.
    return usableText(message ? stringAt(*message, "content") : std::nullopt);
}

// Narrower than trimmed(): a "\r" left by a CRLF line end stays, which JSON itself accepts as
// white space.
QString trimmedOfSpacesAndTabs(QString text)
{
    const auto isBlank = [](QChar character) { return character == u' ' || character == u'\t'; };
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    qsizetype end = text.size();
    // Stopping at start keeps the length from going negative: for two spaces start is 2, end stays
    // 2 and the result is empty.
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The text deltas of a whole Responses event stream, in order; every other
// line, event and payload (such as "[DONE]") is passed over.
QString responsesStreamText(const QByteArray& body)
{
    // Deltas are joined without a separator, so "Hel" and "lo" give "Hello". The result is empty
    // when the stream holds no text delta.
    QString answer;
    const QStringList lines = QString::fromUtf8(body).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // "data:" is five characters long, hence mid(5) below; the blank after the colon is
        // optional and trimmed.
        if (!line.startsWith(QStringLiteral("data:")))
            continue;
        const std::optional<Json> event = duzudevi::JsonText::parseObject(trimmedOfSpacesAndTabs(line.mid(5)).toUtf8());
        if (!event || stringAt(*event, "type") != QStringLiteral("response.output_text.delta"))
            continue;
        if (std::optional<QString> delta = stringAt(*event, "delta"))
            answer += *delta;
    }
    return answer;
}

HttpRequest anthropicRequest(const Credentials& credentials, const QString& system, const QString& prompt, qint64 maxTokens)
{
    const QMap<QString, QString> headers = withOwnHeaders(
        credentials.headers, {{QStringLiteral("x-api-key"), credentials.apiKey}, {QStringLiteral("anthropic-version"), anthropicVersion}});
    // This format takes the system text as a field of its own, so messages holds just the person's
    // turn.
    const Json body{{"model", credentials.model},
                    {"max_tokens", maxTokens},
                    {"system", system},
                    {"messages", Json::array({userMessage(prompt)})}};
    return makeRequest(credentials.baseURL, QStringLiteral("messages"), headers, body);
}

HttpRequest chatCompletionsRequest(const Credentials& credentials, const QString& system, const QString& prompt,
                                   qint64 maxTokens)
{
    const QMap<QString, QString> headers =
        withOwnHeaders(credentials.headers, {{QStringLiteral("Authorization"), bearer(credentials)}});
    Json body{{"model", credentials.model},
              {"max_tokens", maxTokens},
              {"messages", Json::array({Json{{"role", "system"}, {"content", system}}, userMessage(prompt)})}};
    // Only the free tier asks for low effort; for other providers the field is left out.
    if (credentials.provider == AIProvider::freeModels)
        body["reasoning_effort"] = "low";
    return makeRequest(credentials.baseURL, QStringLiteral("chat/completions"), headers, body);
}

HttpRequest responsesRequest(const Credentials& credentials, const QString& system, const QString& prompt, qint64 maxTokens)
{
    const QMap<QString, QString> headers = withOwnHeaders(
        credentials.headers,
        {{QStringLiteral("Authorization"), bearer(credentials)}, {QStringLiteral("Accept"), QStringLiteral("text/event-stream")}});
    Json body{{"model", credentials.model},
              {"instructions", system},
              {"input", Json::array({userMessage(prompt)})},
              {"store", false},
              {"stream", true}};
    // The ChatGPT backend takes no output limit.
    if (!credentials.usesChatGPTBackend)
        body["max_output_tokens"] = std::max(maxTokens, leastOutputTokens);
    // The same wish as in the chat completions format, but this format nests it in an object.
    if (credentials.provider == AIProvider::freeModels)
        body["reasoning"] = Json{{"effort", "low"}};
    return makeRequest(credentials.baseURL, QStringLiteral("responses"), headers, body);
}

} // namespace

HttpRequest makeRequest(const QString& baseURL, const QString& path, const QMap<QString, QString>& headers, const Json& body)
{
    // Strict mode makes a malformed address invalid where the tolerant default would try to repair
    // it.
    const QUrl base(baseURL, QUrl::StrictMode);
    // An address such as "host/v1" is a valid relative URL, so scheme and host are tested apart
    // from validity.
    if (!base.isValid() || base.scheme().isEmpty() || base.host().isEmpty()) {
        logError(QStringLiteral("One-shot model call has an invalid base URL"),
                 {{QStringLiteral("action"), QStringLiteral("oneShotMakeRequest")}, {QStringLiteral("path"), path}});
        throw VidivError::configurationError();
    }
    if (!duzudevi::HttpAddress::mayCarryCredentials(base)) {
        logError(QStringLiteral("One-shot model call has an address that is not secure"),
                 {{QStringLiteral("action"), QStringLiteral("oneShotMakeRequest")},
                  {QStringLiteral("path"), path},
                  {QStringLiteral("address"), duzudevi::HttpAddress::forLog(base)}});
        throw VidivError::serviceError(
            QStringLiteral("The model's address is not a secure (https) address, so nothing was sent to it."));
    }

    HttpRequest request;
    request.url = withPathComponent(base, path);
    request.method = QByteArrayLiteral("POST");
    request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    // These come after Content-Type, so an entry for that name takes the place of the default.
    for (auto header = headers.begin(); header != headers.end(); ++header)
        request.setHeader(header.key().toUtf8(), header.value().toUtf8());
    request.body = duzudevi::JsonText::compact(body);
    request.idleTimeout = sentTimeout;
    request.usesCookies = false;
    return request;
}

QCoro::Task<Json> responseJSON(HttpRequest request, AIProvider provider)
{
    // Must be read before the request is moved away in the send below.
    const QStringList secrets = credentialValues(request);
    // Lives in the coroutine frame, so the pointer handed to the transport stays good until the
    // await ends.
    duzudevi::HttpClient client;
    const HttpResponse response = co_await VoskTransport::data(std::move(request), &client);
    if (!response.isSuccess()) {
        logFailedStatus(response, provider, secrets);
        throw apiErrorOf(response, provider);
    }
    Json answer = duzudevi::JsonText::parse(response.body);
    // Valid JSON such as "[]" or "3" parses but has no members to read, so it is refused here.
    if (!answer.is_object()) {
        logError(QStringLiteral("One-shot model call returned non-JSON-object body"),
                 {{QStringLiteral("action"), QStringLiteral("oneShotResponseJSON")},
                  {QStringLiteral("provider"), duzudevi::displayName(provider)}});
        throw VidivError::invalidResponse();
    }
    co_return answer;
}

// The arguments are taken by value because the coroutine still reads credentials after it has been
// suspended, when a caller's own objects might be gone.
QCoro::Task<QString> anthropicMessages(Credentials credentials, QString system, QString prompt, qint64 maxTokens)
{
    HttpRequest request = anthropicRequest(credentials, system, prompt, maxTokens);
    const Json answer = co_await responseJSON(std::move(request), credentials.provider);
    co_return anthropicText(answer);
}

QCoro::Task<QString> chatCompletions(Credentials credentials, QString system, QString prompt, qint64 maxTokens)
{
    HttpRequest request = chatCompletionsRequest(credentials, system, prompt, maxTokens);
    const Json answer = co_await responseJSON(std::move(request), credentials.provider);
    co_return chatCompletionText(answer);
}

QCoro::Task<QString> responses(Credentials credentials, QString system, QString prompt, qint64 maxTokens)
{
    HttpRequest request = responsesRequest(credentials, system, prompt, maxTokens);
    duzudevi::HttpClient client;
    // The whole stream is awaited, then read: the caller wants only the final text.
    const HttpResponse response = co_await VoskTransport::data(std::move(request), &client);
    if (!response.isSuccess())
        throw apiErrorOf(response, credentials.provider);
    // A successful status with no text deltas leaves an empty string, which usableText throws on.
    co_return usableText(responsesStreamText(response.body));
}

} // namespace vosk::OneShotModelClient
