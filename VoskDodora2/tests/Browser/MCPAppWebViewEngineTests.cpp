// A tool view's page on the real web engine, in its sandboxed frame.

#include "Screens/ToolViews/MCPAppWebView.h"

#include "Core/ChatSession/ComposerDraft.h"

#include "RunTask.h"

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

TEST(MCPAppWebView, APageInitialisesHearsItsCallOnceAndReachesOnlyWhatItDeclared)
{
    ComposerDraft draft;
    MCPAppBridge::Services services{SystemLinkOpener([](const QUrl&) {}),
                                    [&draft](const QString& chatID) { return chatID == u"chat-1" ? &draft : nullptr; }};
    MCPAppBridge bridge(std::move(services));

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
    record.status = duzudevi::ToolViewRecord::Status::completed;

    auto view = std::make_unique<MCPAppWebView>(page, record, QStringLiteral("chat-1"), bridge);
    view->resize(400, 220);
    view->show();

    ASSERT_TRUE(testsupport::waitUntil([&] { return !draft.text().isEmpty(); }));
    EXPECT_EQ(draft.text().toStdString(), "platform:dodora input:{\"q\":\"a\"} result:done refused csp:connect-src");
    EXPECT_TRUE(bridge.isInitialized());
    EXPECT_TRUE(bridge.hasSentResult());

}

} // namespace vosk::testing::mcp_app_web_view_engine_tests
