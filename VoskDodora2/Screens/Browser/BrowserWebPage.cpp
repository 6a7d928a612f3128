/*
 * Answers the engine's requests for one page. Permission and similar requests are refused by
 * handlers connected in the constructor, and navigations pass through acceptNavigationRequest,
 * which may refuse them or start them anew. Script dialogs go to the automatic answer, the
 * presenter or the engine's own dialog, in that order. Marked console messages and the notes on
 * automatic answers leave through the same callback.
 */
#include "Screens/Browser/BrowserWebPage.h"

#include "Views/Bridges/EngineProfileShare.h"

#include <QJsonDocument>
#include <QTimer>
#include <QVariantMap>
#include <QWebEngineCertificateError>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>

namespace vosk {

BrowserWebPage::BrowserWebPage(QWebEngineProfile* profile, QString consoleMarker, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_consoleMarker(std::move(consoleMarker))
{
    denyEverything();
    EngineProfileShare::answerProxyFor(*this);
    // A pop-up or a link with a blank target opens in this page; no second page is made.
    connect(this, &QWebEnginePage::newWindowRequested, this,
        [this](QWebEngineNewWindowRequest& request) { load(request.requestedUrl()); });
}

// Called from the constructor, so the refusals are in place before the page can load anything.
void BrowserWebPage::denyEverything()
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
        [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
        });
    // Rejecting makes the load fail; no way to go on is offered.
    connect(this, &QWebEnginePage::certificateError, this,
        [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
        [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
        [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
        [](QWebEngineFullScreenRequest request) { request.reject(); });
}

bool BrowserWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // Asked before the link test, and for subframes too; without a refusal callback redirects are
    // followed.
    if (type == NavigationTypeRedirect && m_refusesRedirect && m_refusesRedirect(url, isMainFrame))
        return false;
    const QString scheme = url.scheme().toLower();
    // Typed loads, forms, subframes and other schemes go on unchanged. The load started below
    // comes back here as a typed navigation, not a clicked link, so it passes and is not put off
    // again.
    if (type != NavigationTypeLinkClicked || !isMainFrame || (scheme != u"http" && scheme != u"https"))
        return true;
    // Followed as a load of its own, after the engine has let this one go.
    QTimer::singleShot(0, this, [this, url] { load(url); });
    return false;
}

// Builds the note as a map with kind, level and message, for the callback that also takes the
// captured console posts. Without a callback the note is dropped, but the dialog is still
// answered.
void BrowserWebPage::noteAnsweredDialog(const QString& what, const QString& message)
{
    if (!m_onCapturedMessage)
        return;
    m_onCapturedMessage(QVariantMap{{QStringLiteral("kind"), QStringLiteral("console")},
        {QStringLiteral("level"), QStringLiteral("info")},
        {QStringLiteral("message"), QStringLiteral("The browser answered a page %1 for the agent: %2").arg(what, message)}});
}

void BrowserWebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& message)
{
    if (m_answersDialogs) {
        noteAnsweredDialog(QStringLiteral("alert"), message);
        return;
    }
    if (m_presenter) {
        m_presenter(DialogKind::alert, message, QString(), nullptr);
        return;
    }
    QWebEnginePage::javaScriptAlert(securityOrigin, message);
}

bool BrowserWebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& message)
{
    // The automatic answer wins over a presenter, so no dialog holds up the page's script.
    if (m_answersDialogs) {
        noteAnsweredDialog(QStringLiteral("confirm (yes)"), message);
        return true;
    }
    if (m_presenter)
        return m_presenter(DialogKind::confirm, message, QString(), nullptr);
    return QWebEnginePage::javaScriptConfirm(securityOrigin, message);
}

bool BrowserWebPage::javaScriptPrompt(
    const QUrl& securityOrigin, const QString& message, const QString& defaultValue, QString* result)
{
    if (m_answersDialogs) {
        noteAnsweredDialog(QStringLiteral("prompt (its default text)"), message);
        *result = defaultValue;
        return true;
    }
    // The presenter writes the text straight into the engine's result; its return value tells the
    // script whether the prompt was accepted.
    if (m_presenter)
        return m_presenter(DialogKind::prompt, message, defaultValue, result);
    return QWebEnginePage::javaScriptPrompt(securityOrigin, message, defaultValue, result);
}

void BrowserWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&)
{
    // Everything else the console shows reaches the capture by the page's own calls.
    if (!m_onCapturedMessage || !message.startsWith(m_consoleMarker))
        return;
    // The marker is cut off before parsing. Broken JSON gives a null document, so it is dropped
    // here, as is a bare array.
    const QJsonDocument body = QJsonDocument::fromJson(message.mid(m_consoleMarker.size()).toUtf8());
    if (body.isObject())
        m_onCapturedMessage(body.toVariant());
}

} // namespace vosk
