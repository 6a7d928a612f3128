/*
 * Turns one web API answer into the text and attachments the agent reads. outcome writes the
 * request line, the status and the headers, then leaves the body to bodyLine, which tries its
 * cases in a fixed order: over the limit, empty, picture, text and last a summary by size.
 * bodyText goes by the bytes first and lets the content type settle only doubtful ones. Nothing is
 * kept between calls.
 */
#include "Core/Integrations/WebAPI/HTTPAnswerRendering.h"

#include "MCP/MCPHTTPRequest.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace vosk::HTTPIntegrations {

namespace {

// The words are looked for anywhere in the type, so application/problem+json; charset=utf-8 counts
// through json. A missing type counts as text too.
bool countsAsText(const QString& contentType)
{
    static const QStringList textualWords{
        QStringLiteral("json"), QStringLiteral("xml"), QStringLiteral("javascript"),
        QStringLiteral("x-www-form-urlencoded"), QStringLiteral("yaml"), QStringLiteral("csv"),
        QStringLiteral("graphql"),
    };
    return contentType.isEmpty() || contentType.startsWith(QLatin1String("text/"))
        || std::any_of(textualWords.begin(), textualWords.end(),
                       [&contentType](const QString& word) { return contentType.contains(word); });
}

QString byteCount(qint64 bytes)
{
    return QLocale().toString(bytes);
}

QString contentTypeOf(const Answer& answer)
{
    const auto found = answer.headers.find(QStringLiteral("content-type"));
    return found == answer.headers.end() ? QString() : found->second.toLower();
}

// The body's line, and the picture it becomes, if it is one.
QString bodyLine(const Answer& answer, std::vector<duzudevi::ToolAttachment>& attachments)
{
    // Comes before the empty check: a body over the limit arrives here already cleared and would
    // otherwise read as no body.
    if (answer.bodyOverLimit)
        return bodyOverLimitLine();
    if (answer.body.isEmpty())
        return QStringLiteral("(No body.)");
    const QString contentType = contentTypeOf(answer);
    // Comes before the text check, so image/svg+xml is attached as a picture although its type
    // contains xml.
    if (contentType.startsWith(QLatin1String("image/"))) {
        attachments.push_back(duzudevi::ToolAttachment::image(answer.body));
        return QStringLiteral("(The body is a picture, ") + contentType + QStringLiteral(", shown with this result.)");
    }
    if (std::optional<QString> text = bodyText(answer.body, contentType))
        return *std::move(text);
    const QString kind = contentType.isEmpty() ? QStringLiteral("data") : contentType;
    return u'(' + byteCount(answer.body.size()) + QStringLiteral(" bytes of ") + kind + QStringLiteral(", not shown.)");
}

} // namespace

PackToolOutcome outcome(const duzudevi::HTTPIntegrations::Prepared& prepared, const Answer& answer)
{
    QStringList lines{prepared.method + u' ' + prepared.url.toString(QUrl::FullyEncoded),
                      QStringLiteral("HTTP ") + QString::number(answer.status)};
    for (const auto& [name, value] : answer.headers) {
        if (name != QLatin1String("set-cookie"))
            lines.append(name + QStringLiteral(": ") + value);
    }
    lines.append(QString());
    PackToolOutcome result;
    lines.append(bodyLine(answer, result.attachments));
    result.success = answer.status >= 200 && answer.status <= 399;
    result.message = lines.join(u'\n');
    return result;
}

std::optional<QString> bodyText(const QByteArray& body, const QString& contentType)
{
    // Stateless makes a character cut off at the end of the body an error as well.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    // NUL is valid UTF-8, so binary data can decode without an error; only a textual type lets it
    // through.
    if (!countsAsText(contentType) && text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

QString bodyOverLimitLine()
{
    return QStringLiteral("(body over ") + byteCount(duzudevi::MCPHTTPRequest::maximumBodyBytes)
         + QStringLiteral(" bytes, not read)");
}

} // namespace vosk::HTTPIntegrations
