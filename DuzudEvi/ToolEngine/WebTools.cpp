/*
 * Judges whether a body is a web page, text or unreadable, and words the refusals, failures and
 * statuses the web tools report. A telling MIME type decides the kind, and the first bytes are
 * looked at only when the type is missing or generic. The helpers keep no state between calls.
 */
#include "ToolEngine/WebTools.h"

#include "Configuration/Vidiv.h"
#include "Foundation/HttpStatusPhrase.h"
#include "Foundation/UserFacingError.h"
#include "ToolEngine/ToolTexts.h"

#include <array>

namespace duzudevi {

namespace {

// Compared whole with a lower-case type, so entries must be lower case and carry no parameters.
// Types ending in +json or +xml need no entry.
const std::array<QLatin1StringView, 11> textApplicationTypes{
    QLatin1StringView("application/json"),       QLatin1StringView("application/xml"),
    QLatin1StringView("application/javascript"), QLatin1StringView("application/x-javascript"),
    QLatin1StringView("application/ecmascript"), QLatin1StringView("application/yaml"),
    QLatin1StringView("application/x-yaml"),     QLatin1StringView("application/toml"),
    QLatin1StringView("application/x-sh"),       QLatin1StringView("application/sql"),
    QLatin1StringView("application/graphql"),
};

// A body without a telling type: a zero byte early on means binary data; a
// start like an HTML document means a page; anything else is read as text.
WebTools::ContentKind sniffedKind(const QByteArray& body)
{
    // A zero byte after the first 1024 bytes goes unnoticed. An empty body counts as text.
    const QByteArray start = body.left(1024);
    if (start.contains('\0'))
        return WebTools::ContentKind::unreadable;
    // Trimming lets blank lines stand before the markup. A character cut at the 1024th byte does
    // no harm, as only the start is compared.
    const QString opening = QString::fromUtf8(start).trimmed().toLower();
    if (opening.startsWith(QLatin1StringView("<!doctype html")) || opening.startsWith(QLatin1StringView("<html")))
        return WebTools::ContentKind::html;
    return WebTools::ContentKind::text;
}

bool isTextType(const QString& mimeType)
{
    // The suffixes also admit types outside text/, so image/svg+xml is read as text.
    return mimeType.startsWith(QLatin1StringView("text/")) || mimeType.endsWith(QLatin1StringView("+json"))
        || mimeType.endsWith(QLatin1StringView("+xml"))
        || std::find(textApplicationTypes.begin(), textApplicationTypes.end(), mimeType) != textApplicationTypes.end();
}

} // namespace

WebTools::WebTools(WebAddressPolicy addressPolicy)
    : m_fetcher(std::move(addressPolicy))
{
}

WebTools::ContentKind WebTools::contentKind(const std::optional<QString>& mimeType, const QByteArray& body)
{
    if (!mimeType || *mimeType == QLatin1StringView("application/octet-stream"))
        return sniffedKind(body);
    // Must come before isTextType, whose +xml suffix would take application/xhtml+xml for plain
    // text.
    if (*mimeType == QLatin1StringView("text/html") || *mimeType == QLatin1StringView("application/xhtml+xml"))
        return ContentKind::html;
    return isTextType(*mimeType) ? ContentKind::text : ContentKind::unreadable;
}

QString WebTools::addressRefusal(const QString& urlText, const QString& what)
{
    return quotedToolPath(urlText) + QStringLiteral(" is not an address ") + what
        + QStringLiteral(". Give a full https:// URL on the public internet; local and private network addresses are "
                         "refused.");
}

void WebTools::logFailure(const QString& toolName, const QString& message, const QString& error,
                          const QString& subjectField, const QString& subject)
{
    // The subject's key varies with the failure: callers pass the host for a failed request and
    // the file path for a failed save.
    Vidiv::logger()->log(VidivLogLevel::info, message,
                         {{QStringLiteral("action"), QStringLiteral("tool_") + toolName},
                          {QStringLiteral("tool"), toolName},
                          {QStringLiteral("error"), error},
                          {subjectField, subject}});
}

QString WebTools::descriptionWithoutFullStop(const std::exception& error)
{
    // For callers that go on with their own full stop: "Timed out." and "Timed out" then both end
    // in one.
    QString description = UserFacingError::descriptionOf(error);
    if (description.endsWith(u'.'))
        description.chop(1);
    return description;
}

QString WebTools::shown(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

QString WebTools::redirectLocation(const HttpResponse& response)
{
    const std::optional<QByteArray> location = response.header("Location");
    // A relative Location is shown unresolved. The fallback serves a 3xx without the header, as a
    // 304 may be.
    return location ? QString::fromUtf8(location->trimmed()) : QStringLiteral("another address");
}

QString WebTools::statusSentence(const HttpResponse& response)
{
    // One arg call fills all three places, so a %20 in the URL is not mistaken for a place marker.
    return QStringLiteral("HTTP %1 (%2) from %3")
        .arg(QString::number(response.status), httpStatusPhrase(response.status), shown(response.url));
}

} // namespace duzudevi
