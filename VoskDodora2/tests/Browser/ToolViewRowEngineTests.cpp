// A tool view row's page on the real web engine: it has a web view only
// while the row shows in its scroll area.

#include "Screens/ToolViews/ToolViewRow.h"

#include "Screens/ToolViews/MCPAppPageFrame.h"
#include "Screens/ToolViews/MCPAppWebView.h"
#include "Screens/ToolViews/ToolViewPages.h"
#include "Screens/ToolViews/NotesIntegration.h"

#include "RunTask.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::tool_view_row_engine_tests {
namespace {

// Initialises and answers each delivery of the call's input by asking the
// app to open an address, which the test's opener records.
const char* const countingPageHTML = R"HTML(<!doctype html><html><body style="height:100px"><script>
window.addEventListener("message", (event) => {
  const message = event.data;
  if (message.id === 1) parent.postMessage({jsonrpc: "2.0", method: "ui/notifications/initialized"}, "*");
  if (message.method === "ui/notifications/tool-input")
    parent.postMessage({jsonrpc: "2.0", id: 2, method: "ui/open-link", params: {url: "https://example.com/input"}}, "*");
});
parent.postMessage({jsonrpc: "2.0", id: 1, method: "ui/initialize", params: {}}, "*");
</script></body></html>)HTML";

} // namespace

// The page asks to open an address once per tool input it receives, so the size of opened counts
// page starts that got their input: 1 after the row first shows, 2 after it was scrolled away and
// back.
TEST(ToolViewRowEngine, ARowHoldsAWebViewOnlyWhileItIsOnScreenAndItsPageStartsAgainWhenItReturns)
{
    // The single resources/read expected at the end needs a start without a page kept from an
    // earlier test. The same call at the end keeps this test's page from the next one.
    ToolViewPages::resetForTesting();
    NotesIntegration notes;
    notes.pageHTML = countingPageHTML;
    duzudevi::ToolViewRecord record;
    record.viewID = QStringLiteral("view-1");
    record.integrationID = notes.integration.id;
    record.resourceURI = NotesIntegration::pageAddress;
    record.tool = duzudevi::JSONValue::object({{QStringLiteral("name"), QStringLiteral("read_notes")}});
    record.arguments = duzudevi::JSONValue::object({});
    record.status = duzudevi::ToolViewRecord::Status::running;
    // The row is given just the view's ID, the chat and the root folder, so the record must
    // already be saved under the same three when the row is built.
    duzudevi::ToolViewRecord::save(record, QStringLiteral("chat-1"), notes.chatsRoot());

    QList<QUrl> opened;
    ToolViewRow::Environment environment;
    environment.integrations = notes.services.get();
    environment.chatsRoot = notes.chatsRoot();
    // The opener notes each address in the list instead of handing it to the system's browser.
    environment.bridge = MCPAppBridge::Services{SystemLinkOpener([&opened](const QUrl& address) { opened.append(address); }),
                                                {}, {}, notes.services.get(), &notes.approvals};

    QScrollArea area;
    area.resize(400, 300);
    // The raw pointers have owners: the layout makes the row and the spacer children of content,
    // and setWidget() gives content to the area, which deletes them all when the test ends.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* row = new ToolViewRow({record.viewID, QStringLiteral("Notes"), QStringLiteral("Read")}, QStringLiteral("chat-1"),
                                environment);
    column->addWidget(row);
    auto* spacer = new QWidget;
    // At 2000 high against a viewport of at most 300, the spacer gives the scroll bar a range of
    // at least 1700, so the value 1500 below is reached and not clamped.
    spacer->setFixedHeight(2000);
    column->addWidget(spacer);
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.show();

    // The frame may not exist yet, hence the null check; the later waits use the frame directly
    // because this assertion has ended the test otherwise.
    ASSERT_TRUE(testsupport::waitUntil([&] { return row->pageFrame() && row->pageFrame()->webView(); }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return opened.size() == 1; })) << "the page heard no input";
    EXPECT_TRUE(row->bridge().isInitialized());

    area.verticalScrollBar()->setValue(1500);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !row->pageFrame()->webView(); })) << "off screen, the view stays";
    EXPECT_EQ(row->pageFrame()->height(), MCPAppPageFrame::defaultHeight) << "its place is kept";

    area.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return row->pageFrame()->webView() != nullptr; }));
    // The old web view was gone before the row came back, so a second address can only come from a
    // page that was loaded anew and given the input again.
    ASSERT_TRUE(testsupport::waitUntil([&] { return opened.size() == 2; })) << "the new page heard the input again";
    EXPECT_EQ(notes.server->calls(QStringLiteral("resources/read")).size(), 1) << "the page came from the cache";
    ToolViewPages::resetForTesting();
}

} // namespace vosk::testing::tool_view_row_engine_tests
