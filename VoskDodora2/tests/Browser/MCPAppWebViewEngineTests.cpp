// A tool view's page on the real web engine, in its sandboxed frame.

#include "Screens/ToolViews/MCPAppWebView.h"

#include "Core/ChatSession/ComposerDraft.h"

#include "RunTask.h"

#include <QWebEngineView>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::mcp_app_web_view_engine_tests {
namespace {

using duzudevi::JSONValue;

// Initialises, notes what the app tells it and tries an address it did not
// declare, then reports all of it as a message for the composer.
const char* const pageHTML = R"HTML(<!DOCTYPE html><html><body><script>
const seen = [];
const violation = new Promise((resolve) => document.addEventListener("securitypolicyviolation",
  (event) => resolve("csp:" + event.effectiveDirective)));
const noViolation = new Promise((resolve) => setTimeout(() => resolve("no violation"), 10000));
function report() {
  parent.postMessage({jsonrpc: "2.0", id: 2, method: "ui/message", params: {content: {type: "text", text: seen.join(" ")}}}, "*");
}
window.addEventListener("message", (event) => {
  const message = event.data;
  if (message.id === 1) {
    seen.push("platform:" + message.result.hostContext.platform);
    parent.postMessage({jsonrpc: "2.0", method: "ui/notifications/initialized"}, "*");
  } else if (message.method === "ui/notifications/tool-input") {
    seen.push("input:" + JSON.stringify(message.params.arguments));
  } else if (message.method === "ui/notifications/tool-result") {
    seen.push("result:" + message.params.content[0].text);
    fetch("https://undeclared.example/data").then(() => seen.push("fetched"), () => seen.push("refused"))
      .then(() => Promise.race([violation, noViolation])).then((seenViolation) => { seen.push(seenViolation); report(); });
  }
});
parent.postMessage({jsonrpc: "2.0", id: 1, method: "ui/initialize", params: {}}, "*");
</script></body></html>)HTML";

} // namespace

// The page gathers one word per step and sends them as a single message at the end, so one string
// comparison checks what arrived, in which order and how often. A tool input delivered twice
// before the report, for example, would show as two "input:" parts.
TEST(MCPAppWebView, APageInitialisesHearsItsCallOnceAndReachesOnlyWhatItDeclared)
{
    // Declared before the bridge and the view because the lambda below holds a reference to it, so
    // it has to outlive both.
    ComposerDraft draft;
    // The lookup yields the draft for "chat-1" alone. A message filed under another chat would get
    // null and leave this draft empty, and the wait below would fail.
    MCPAppBridge::Services services{SystemLinkOpener([](const QUrl&) {}),
                                    [&draft](const QString& chatID) { return chatID == u"chat-1" ? &draft : nullptr; }};
    MCPAppBridge bridge(std::move(services));

    // Only the HTML is set and no address is declared, which is what makes the page's fetch an
    // undeclared one.
    duzudevi::MCPApps::Page page;
    page.html = QString::fromUtf8(pageHTML);
    duzudevi::ToolViewRecord record;
    record.viewID = QStringLiteral("view-1");
    record.integrationID = QStringLiteral("id-notes");
    record.arguments = JSONValue::object({{QStringLiteral("q"), QStringLiteral("a")}});
    record.result = JSONValue::object(
        {{QStringLiteral("content"),
          JSONValue::array({JSONValue::object({{QStringLiteral("type"), QStringLiteral("text")},
                                               {QStringLiteral("text"), QStringLiteral("done")}})})}});
    // The call is already finished when the view is made, so the page's input and result both come
    // from this record and not from a running call.
    record.status = duzudevi::ToolViewRecord::Status::completed;

    auto view = std::make_unique<MCPAppWebView>(page, record, QStringLiteral("chat-1"), bridge);
    view->resize(400, 220);
    view->show();

    // The page reports only after its last step, so text in the draft means the whole exchange has
    // run. If a step never comes, nothing is sent and the test stops here.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !draft.text().isEmpty(); }));
    // "refused" alone would prove little, as a fetch from an .example address fails anyway.
    // "csp:connect-src" shows that the content security policy blocked it; without a violation the
    // page's ten-second timer would put "no violation" there.
    EXPECT_EQ(draft.text().toStdString(), "platform:desktop input:{\"q\":\"a\"} result:done refused csp:connect-src");
    EXPECT_TRUE(bridge.isInitialized());
    EXPECT_TRUE(bridge.hasSentResult());

}

} // namespace vosk::testing::mcp_app_web_view_engine_tests

namespace vosk::testing::mcp_app_web_view_engine_tests {
namespace {

// Keeps a value in every store a page might reach, tries to leave through
// the top window and a new window, reports what it found in the stores from
// before and that it still stands, and then tries to move its own frame.
const char* const leavingPageHTML = R"HTML(<!DOCTYPE html><html><body><script>
function tell(text) {
  parent.postMessage({jsonrpc: "2.0", id: 7, method: "ui/message", params: {content: {type: "text", text: text}}}, "*");
}
function tryStore(name, use) {
  try { return name + ":" + (use() || "empty"); } catch (error) { return name + ":refused"; }
}
const found = [
  tryStore("local", () => { const old = localStorage.getItem("k"); localStorage.setItem("k", "kept"); return old; }),
  tryStore("session", () => { const old = sessionStorage.getItem("k"); sessionStorage.setItem("k", "kept"); return old; }),
  tryStore("cookie", () => { const old = document.cookie; document.cookie = "k=kept"; return old; }),
];
try { window.top.location.href = "https://example.com/top"; } catch (error) {}
try { window.open("https://example.com/popup"); } catch (error) {}
setTimeout(() => {
  tell(found.join(" ") + " standing");
  setTimeout(() => { window.location.href = "https://example.com/frame"; }, 100);
}, 500);
</script></body></html>)HTML";

// One view with a bridge, draft and list of opened addresses of its own, so what one page does
// can't be mistaken for the other's. Both lambdas capture this, so the object must stay where it
// was built.
struct LeavingView {
    explicit LeavingView(QString chatID)
        : bridge(MCPAppBridge::Services{SystemLinkOpener([this](const QUrl& address) { opened.append(address); }),
                                        [this](const QString&) { return &draft; }})
    {
        duzudevi::MCPApps::Page page;
        page.html = QString::fromUtf8(leavingPageHTML);
        duzudevi::ToolViewRecord record;
        record.viewID = QStringLiteral("view-") + chatID;
        view = std::make_unique<MCPAppWebView>(page, record, chatID, bridge);
        view->resize(300, 200);
        view->show();
    }

    ComposerDraft draft;
    // Each address the bridge asks to have opened outside the view lands here; the test expects
    // none.
    QList<QUrl> opened;
    MCPAppBridge bridge;
    // Last member, so destroyed first, while the bridge it was given and the draft and list behind
    // that bridge still exist.
    std::unique_ptr<MCPAppWebView> view;
};

} // namespace

TEST(MCPAppWebView, TwoViewsShareNoStorageAndAScriptedNavigationOpensNothing)
{
    LeavingView first(QStringLiteral("chat-1"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !first.draft.text().isEmpty(); }));
    // Made only after the first page has reported, because that page writes its stores before it
    // reports. With a shared store this second page would find the value and send "local:kept".
    LeavingView second(QStringLiteral("chat-2"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !second.draft.text().isEmpty(); }));

    // Time for the frames' own moves, which must open nothing either.
    EXPECT_FALSE(testsupport::waitUntil([&] { return !first.opened.isEmpty() || !second.opened.isEmpty(); },
                                        std::chrono::seconds(2)));
    // Both pages get the same checks: the first shows that a fresh view starts with nothing, the
    // second that nothing came over from the first.
    for (const LeavingView* view : {&first, &second}) {
        const QString report = view->draft.text();
        // The page adds this word half a second after trying to replace the top window and open a
        // new one. Had the top navigation worked, the page would be gone and could not have sent
        // it.
        EXPECT_TRUE(report.endsWith(QStringLiteral(" standing"))) << report.toStdString();
        for (const char* store : {"local:", "session:", "cookie:"}) {
            // Either answer will do: "refused" means that touching the store threw, "empty" that
            // it held no earlier value.
            const bool keptNothing = report.contains(QLatin1String(store) + QStringLiteral("refused"))
                                     || report.contains(QLatin1String(store) + QStringLiteral("empty"));
            EXPECT_TRUE(keptNothing) << store << " in " << report.toStdString();
        }
        // The streamed text is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(view->opened.isEmpty()) << "a script opened " << view->opened.front().toString().toStdString();
        // A navigation of the top window would change this address. The page's later move of its
        // own frame would not, so that one is judged by the opened list.
        EXPECT_EQ(view->view->engineView()->url(), MCPAppWebView::hostPageURL());
    }
}

} // namespace vosk::testing::mcp_app_web_view_engine_tests
