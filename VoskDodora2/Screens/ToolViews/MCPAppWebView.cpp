#include "Screens/ToolViews/MCPAppWebView.h"

#include "Screens/ToolViews/MCPAppMessageRelay.h"
#include "Screens/ToolViews/MCPAppSchemeHandler.h"
#include "Screens/ToolViews/MCPAppWebPage.h"
#include "Views/Bridges/EngineProfileShare.h"
#include "Views/Bridges/WebEngineFirstProfile.h"

#include <QEvent>
#include <QFile>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace vosk {
namespace {

// Runs in the app's own script world of the host page (main frame only):
// passes the frame's messages to the relay, and the person's link clicks
// that the frame's probe reports with the view's token (%1), and gives the
// app the two functions it calls.
const char* const relayScript = R"JS(
(function () {
  var relay = null;
  var token = "%1";
  new QWebChannel(qt.webChannelTransport, function (channel) { relay = channel.objects.mcpApp; });
  function frameWindow() {
    var frame = document.getElementById("view");
    return frame ? frame.contentWindow : null;
  }
  window.addEventListener("message", function (event) {
    if (!relay || event.source !== frameWindow()) return;
    var data = event.data;
    if (data && data.tarnwickLinkClick === token) {
      if (typeof data.url === "string") relay.openClickedLink(data.url);
      return;
    }
    try { relay.postMessage(JSON.stringify(data)); } catch (error) {}
  });
  window.__deliver = function (text) {
    var target = frameWindow();
    if (target) target.postMessage(JSON.parse(text), "*");
  };
  window.__setHeight = function (height) {
    var frame = document.getElementById("view");
    if (frame) frame.style.height = height + "px";
  };
})();
)JS";

// Runs in the app's own script world of the tool's frame, where the page's
// scripts cannot reach it: the engine reports a script's navigation as a
// clicked link, and the host's frame policy stops the frame's own navigation
// before the page sees it, so the person's own clicks on http and https
// links are taken here (the browser's trusted events) and handed to the host
// page with the view's token (%1), which the page cannot know.
const char* const linkClickScript = R"JS(
(function () {
  if (window === window.top || window.parent !== window.top) return;
  var token = "%1";
  window.addEventListener("click", function (event) {
    if (!event.isTrusted || event.defaultPrevented || event.button !== 0) return;
    var link = event.target instanceof Element ? event.target.closest("a[href], area[href]") : null;
    if (!link || typeof link.href !== "string") return;
    if (link.protocol !== "https:" && link.protocol !== "http:") return;
    event.preventDefault();
    window.parent.postMessage({tarnwickLinkClick: token, url: link.href}, "*");
  });
})();
)JS";

QString channelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript hostScript(const QString& token)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("mcpapp-relay"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(channelLibrary() + QString::fromUtf8(relayScript).arg(token));
    return script;
}

QWebEngineScript frameScript(const QString& token)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("mcpapp-link-clicks"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromUtf8(linkClickScript).arg(token));
    return script;
}

QWebEngineProfile* privateProfile(duzudevi::MCPApps::Page page, QObject* parent)
{
    // A token of this view alone: only the app's own scripts know it.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The engine reads the shared context when its first profile is made.
    WebEngineFirstProfile::prepare();
    // No storage name: off the record, so nothing one view keeps reaches another.
    auto* profile = new QWebEngineProfile(parent);
    profile->installUrlSchemeHandler(MCPAppSchemeHandler::scheme, new MCPAppSchemeHandler(std::move(page), profile));
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    profile->scripts()->insert(hostScript(token));
    profile->scripts()->insert(frameScript(token));
    return profile;
}

} // namespace

const QUrl& MCPAppWebView::hostPageURL()
{
    static const QUrl address(QStringLiteral("mcpapp://host/index.html"));
    return address;
}

MCPAppWebView::MCPAppWebView(duzudevi::MCPApps::Page page, duzudevi::ToolViewRecord record, QString chatID,
                             MCPAppBridge& bridge, QWidget* parent)
    : MCPAppView(parent)
    , m_record(std::move(record))
    , m_chatID(std::move(chatID))
    , m_bridge(&bridge)
    , m_profile(privateProfile(std::move(page), this))
    , m_relay(new MCPAppMessageRelay(&bridge, this))
    , m_view(new QWebEngineView(this))
{
    auto* enginePage = new MCPAppWebPage(m_profile, m_view);
    enginePage->setBackgroundColor(Qt::transparent);
    auto* channel = new QWebChannel(enginePage);
    channel->registerObject(QStringLiteral("mcpApp"), m_relay);
    enginePage->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    m_view->setPage(enginePage);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_view);

    bridge.startPage();
    const QPointer<QWebEnginePage> target(enginePage);
    bridge.setScriptSink([target](const QString& script) {
        if (target)
            target->runJavaScript(script, QWebEngineScript::ApplicationWorld);
    });
    updateBridge();
    EngineProfileShare::whenAnswered(*enginePage, [this] { m_view->load(hostPageURL()); });
}

MCPAppWebView::~MCPAppWebView()
{
    if (m_bridge) {
        m_bridge->tearDown();
        m_bridge->setScriptSink({});
    }
    m_relay->detach();
    // The page before its profile, or the engine keeps the profile alive.
    delete m_view;
    delete m_profile;
}

void MCPAppWebView::update(duzudevi::ToolViewRecord record, QString chatID)
{
    m_record = std::move(record);
    m_chatID = std::move(chatID);
    updateBridge();
}

void MCPAppWebView::updateBridge()
{
    if (!m_bridge)
        return;
    m_bridge->setRecord(m_record);
    m_bridge->setChatID(m_chatID);
    m_bridge->setWidth(width());
    m_bridge->setColorScheme(palette().color(QPalette::Window).lightness() < 128 ? MCPAppBridge::ColorScheme::dark
                                                                                  : MCPAppBridge::ColorScheme::light);
}

void MCPAppWebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_bridge)
        m_bridge->setWidth(width());
}

void MCPAppWebView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        updateBridge();
    QWidget::changeEvent(event);
}

} // namespace vosk
