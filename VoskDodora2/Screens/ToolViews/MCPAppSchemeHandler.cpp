/*
 * Answers requests for the app's own scheme from memory. requestStarted asks body for the bytes,
 * body picks the page by the address's host alone, whatever the path, and withPolicy puts that
 * page's policy into its HTML. The kept page does not change after construction, so requests may
 * repeat or come in any order.
 */
#include "Screens/ToolViews/MCPAppSchemeHandler.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QWebEngineUrlRequestJob>

namespace vosk {
namespace {

QString attributeText(QString text)
{
    // Ampersands go first; the other way round, the ampersand of each new quote entity would be
    // escaped again.
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

} // namespace

MCPAppSchemeHandler::MCPAppSchemeHandler(duzudevi::MCPApps::Page page, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_page(std::move(page))
{
}

// The relay itself is not in the page: it runs in the app's own script world
// (MCPAppWebView), out of reach of the page's scripts.
const QString& MCPAppSchemeHandler::hostPage()
{
    static const QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<style>html,body{margin:0;padding:0;background:transparent;overflow:hidden}"
        "iframe{border:0;width:100%;height:100vh;display:block;background:transparent}</style>"
        "</head><body><iframe id=\"view\" sandbox=\"allow-scripts allow-forms\" src=\"mcpapp://view/app.html\"></iframe>"
        "</body></html>\n");
    return page;
}

QString MCPAppSchemeHandler::hostPagePolicy()
{
    // The first directive closes whatever the later ones do not name. The frame source must admit
    // the app's scheme, or the tool's page could not load in the host page's frame.
    return QStringLiteral("default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; frame-src ")
        + QLatin1String(scheme) + QLatin1Char(':');
}

QString MCPAppSchemeHandler::withPolicy(const QString& html, const QString& policy)
{
    static const QRegularExpression doctype(QStringLiteral("^\\s*<!doctype[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString tag = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"")
        + attributeText(policy) + QStringLiteral("\">");
    const QRegularExpressionMatch leading = doctype.match(html);
    // Text ahead of a doctype would put the page in quirks mode, and a meta policy does not cover
    // content before it, so the tag goes right between. A plain HTML5 doctype of 15 characters at
    // the start gives 15; no doctype gives 0.
    const qsizetype at = leading.hasMatch() ? leading.capturedEnd() : 0;
    return html.left(at) + tag + html.mid(at);
}

std::optional<QByteArray> MCPAppSchemeHandler::body(const QUrl& address) const
{
    const QString host = address.host();
    if (host == QLatin1String("host"))
        return withPolicy(hostPage(), hostPagePolicy()).toUtf8();
    if (host == QLatin1String("view"))
        return withPolicy(m_page.html, m_page.contentSecurityPolicy()).toUtf8();
    return std::nullopt;
}

void MCPAppSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const std::optional<QByteArray> served = body(job->requestUrl());
    if (!served) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The buffer outlives this call because the engine reads it later; as a child of the job it is
    // freed with it.
    auto* buffer = new QBuffer(job);
    buffer->setData(*served);
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html; charset=utf-8"), buffer);
}

} // namespace vosk
