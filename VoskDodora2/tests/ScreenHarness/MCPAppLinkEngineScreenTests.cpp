#include "ScreenHarness/ScreenTest.h"

#include "AppShell/SceneWindow.h"
#include "Core/Browser/WebEngineAvailability.h"
#include "Core/ChatSession/ComposerDraft.h"
#include "Screens/ToolViews/MCPAppWebView.h"

#include <QWebEngineView>

// A tool view's page in the launched window, on the real web engine: a
// link the person follows in the page opens in the browser, and a link the
// page's own script clicks opens nothing.
namespace vosk::screens {
namespace {

// A link that fills the frame and one that the page's own script clicks
// once the person has clicked; the page tells of every click it sees.
const char* const linkPageHTML = R"HTML(<!DOCTYPE html><html><body style="margin:0">
<a id="person" href="https://example.com/clicked" style="display:block;width:100vw;height:100vh">Open</a>
<a id="scripted" href="https://example.com/scripted" style="display:none">Scripted</a>
<script>
document.addEventListener("click", (event) => {
  parent.postMessage({jsonrpc: "2.0", id: 5, method: "ui/message",
    params: {content: {type: "text", text: event.isTrusted ? "person" : "script"}}}, "*");
  if (event.isTrusted) setTimeout(() => document.getElementById("scripted").click(), 100);
});
window.addEventListener("message", (event) => {
  if (event.data.id === 1) parent.postMessage({jsonrpc: "2.0", method: "ui/notifications/initialized"}, "*");
});
parent.postMessage({jsonrpc: "2.0", id: 1, method: "ui/initialize", params: {}}, "*");
</script></body></html>)HTML";

class MCPAppLinkEngineScreenTest : public ScreenTest<MCPAppLinkEngineScreenTest> {
protected:
    void TearDown() override
    {
        ScreenTest::TearDown();
        delete view.data();
    }

    ComposerDraft draft;
    QList<QUrl> opened;
    MCPAppBridge bridge{MCPAppBridge::Services{SystemLinkOpener([this](const QUrl& address) { opened.append(address); }),
                                               [this](const QString&) { return &draft; }}};
    QPointer<MCPAppWebView> view;
};

} // namespace

TEST_F(MCPAppLinkEngineScreenTest, ALinkThePersonFollowsOpensInTheBrowserAndOneThePagesScriptClicksOpensNothing)
{
    if (WebEngineAvailability::refusal())
        GTEST_SKIP() << "no web engine runs for this user";
    duzudevi::MCPApps::Page page;
    page.html = QString::fromUtf8(linkPageHTML);
    duzudevi::ToolViewRecord record;
    record.viewID = QStringLiteral("view-links");
    // Over the active window's content, as a chat's tool view row stands there.
    SceneWindow* window = find<SceneWindow>();
    ASSERT_TRUE(window);
    view = new MCPAppWebView(page, record, QStringLiteral("chat-1"), bridge, window);
    view->setGeometry(0, 0, 320, 220);
    view->raise();
    view->show();
    ASSERT_TRUE(waitUntil([&] { return bridge.isInitialized(); }));

    // The person reaches the link with the keyboard and follows it.
    QWebEngineView* engine = view->engineView();
    QWidget* keys = engine->focusProxy() ? engine->focusProxy() : engine;
    keys->setFocus();
    press(keys, Qt::Key_Tab);
    press(keys, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }))
        << "the person's click opened nothing; the page saw: " << draft.text().toStdString();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/clicked"))});
    EXPECT_EQ(engine->url(), MCPAppWebView::hostPageURL()) << "the view left its page";

    // Then the page's script clicks its other link: nothing more opens.
    ASSERT_TRUE(waitUntil([&] { return draft.text().endsWith(QStringLiteral("script")); }))
        << "the page saw: " << draft.text().toStdString();
    EXPECT_FALSE(testsupport::waitUntil([&] { return opened.size() > 1; }, std::chrono::seconds(1)))
        << "the script's click opened " << opened.back().toString().toStdString();
}

} // namespace vosk::screens
