// The browse tool end to end on the real web engine: fixture pages served
// on loopback, opened, looked at, clicked, typed into, scrolled, read in
// parts and gone back from, with the texts and pictures the model gets.

#include "BrowserPage.h"

#include "Core/Browser/ChatBrowseTool.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/QtWebPageEngine.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace vosk;

namespace {

// Drives ChatBrowseTool through JSON calls and checks both the outcome it returns and the state
// left in the page. BrowseFixture serves two pages from a loopback server and gives the tool
// callbacks that share one lazily made WebPageSession. Its browse() wraps the parameters in a
// call, runs the task to its outcome and hands that back. Scroll position, field values, title and
// history therefore carry over from call to call within a test, and a page has to be opened before
// a test can act on it. Each test builds its own fixture, so nothing is shared between tests.
const ToolCallContext chat{std::nullopt, QStringLiteral("run-1"), QStringLiteral("chat-1")};

// The shop page: two sign-in buttons (the exact text further down), a
// button in the corner, a link that would open a new window, a form whose
// field a page framework watches, a select, and a script that fails. Its
// own scripts replace the DOM methods an agent's click would use.
const QByteArray shopPage = R"(<!doctype html><html><head><title>Fixture shop</title>
<style>body { margin: 0; font: 16px sans-serif; } #corner { position: fixed; left: 0; top: 0; width: 120px;
height: 40px; } .tall { height: 3000px; }</style></head><body>
<button id="corner" onclick="document.title = 'corner'">Corner</button>
<div style="margin-top: 60px">
<button id="long" onclick="document.title = 'long'">Sign in with e-mail</button>
<button id="short" onclick="document.title = 'short'">Sign in</button>
<a id="away" href="/second" target="_blank">Elsewhere</a>
<form id="order" action="/second" method="get">
<label for="name">Your name</label><input id="name" name="fullname" placeholder="Jane">
<select id="colour" name="colour"><option value="r">Red</option><option value="g"> Green </option></select>
</form>
</div>
<div class="tall">Tall content</div>
<p>The end</p>
<script>
// As a page framework does: it keeps its own copy of the field's value and
// hears of a change only through the value setter of the element's prototype.
const field = document.getElementById('name');
const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
field.addEventListener('input', () => { document.title = 'typed:' + field.value; });
HTMLElement.prototype.click = function () { document.title = 'hijacked'; };
document.querySelectorAll = () => [];
document.querySelector = () => null;
setTimeout(() => { notDefinedAnywhere(); }, 0);
</script>
</body></html>)";

const QByteArray secondPage = R"(<!doctype html><html><head><title>Second</title></head>
<body><h1>Second page</h1><p>Arrived.</p></body></html>)";

// Members are destroyed in reverse order, so the tool goes first, then the session its callbacks
// point to, and the server last. Keep that order when adding members.
struct BrowseFixture {
    // The callbacks capture this, so the fixture has to stay where it was built for as long as the
    // tool lives.
    BrowseFixture()
    {
        serve(QStringLiteral("/"), shopPage);
        serve(QStringLiteral("/second"), secondPage);
        ChatBrowseTool::Services services;
        services.openSession = [this](const ToolCallContext&, std::optional<WebPageViewport> viewport,
                                   std::optional<bool> landscape) {
            // The viewport and orientation count just when the session is made; a later open gets
            // the same session whatever it asks for.
            if (!session) {
                session = std::make_unique<WebPageSession>(std::make_unique<QtWebPageEngine>(),
                    viewport.value_or(WebPageViewport::desktop), landscape.value_or(false));
            }
            return session.get();
        };
        // Gives null until the first open has made a session.
        services.existingSession = [this](const ToolCallContext&) { return session.get(); };
        // Reads partSize at the time of the call, so a test can shrink it between two reads.
        services.readLimit = [this](const std::optional<QString>&) { return partSize; };
        services.foreground = {[] { return true; }, [](const QString&) {}, {}};
        tool = std::make_unique<ChatBrowseTool>(std::move(services));
    }

    void serve(const QString& path, const QByteArray& html)
    {
        // The handler keeps its own copy of html, since it answers requests after serve() has
        // returned.
        server.route("GET", path, [html](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(200, html, {{"Content-Type", "text/html; charset=utf-8"}});
        });
    }

    // With no token passed, the call gets a fresh one that nobody cancels.
    PackToolOutcome browse(const duzudevi::Json& parameters, duzudevi::CancellationToken cancellation = {})
    {
        duzudevi::AgentTool call;
        call.name = QStringLiteral("browse");
        call.parameters = parameters;
        return testsupport::runTask(tool->run(call, chat, std::move(cancellation)));
    }

    QString address(const char* path = "/") const { return server.url(QString::fromLatin1(path)).toString(); }
    // Dereferences the session, so a page must have been opened first.
    QString title() const { return session->engine().title(); }

    testsupport::LoopbackHttpServer server;
    std::unique_ptr<WebPageSession> session;
    qint64 partSize = 96'000;
    std::unique_ptr<ChatBrowseTool> tool;
};

bool isOneJpeg(const PackToolOutcome& outcome)
{
    if (outcome.attachments.size() != 1)
        return false;
    // QBuffer needs a non-const array that outlives it, hence the local copy. QImageReader opens
    // the buffer itself and tells the format from the bytes, not from a declared type.
    QByteArray data = outcome.attachments[0].data;
    QBuffer buffer(&data);
    return QImageReader(&buffer).format() == "jpeg";
}

std::string text(const PackToolOutcome& outcome)
{
    return outcome.message.toStdString();
}

TEST(BrowseTool, OpensLooksAndClicksTheExactTextAPointAndANewWindowLinkInPlace)
{
    BrowseFixture browser;
    const PackToolOutcome opened = browser.browse({{"action", "open"}, {"url", browser.address().toStdString()}});
    ASSERT_TRUE(opened.success) << text(opened);
    // The text is checked up to the opening bracket here and from " mode" onwards below; the word
    // between them is left open.
    EXPECT_TRUE(opened.message.startsWith(QStringLiteral("Opened ") + browser.address() + QStringLiteral(".\nPage: ")
                    + browser.address() + QString::fromUtf8(" \u2014 \"Fixture shop\" (")))
        << text(opened);
    EXPECT_TRUE(opened.message.contains(QString::fromUtf8(" mode, desktop viewport, 1280\u00d7800 points).")));
    EXPECT_TRUE(isOneJpeg(opened));
    // The call has ended, so the page is no longer busy, but the agent still holds it for its next
    // call.
    EXPECT_FALSE(browser.session->isBusy());
    EXPECT_TRUE(browser.session->isHeldByAgent());

    const PackToolOutcome look = browser.browse({{"action", "look"}});
    EXPECT_TRUE(look.message.startsWith(QStringLiteral("The page as it is now; the viewport shows 0 to 800 of the page's ")))
        << text(look);
    // The error comes from the page's setTimeout script, which runs after the page's own scripts
    // and is reported by this later look.
    EXPECT_TRUE(look.message.contains(QStringLiteral("UNCAUGHT ERRORS:\n[UNCAUGHT")) && look.message.contains("notDefinedAnywhere"))
        << text(look);
    EXPECT_TRUE(isOneJpeg(look));

    // Both buttons contain "sign in", and the longer one comes first in the page. The exact text
    // wins regardless of case, so #short is clicked.
    const PackToolOutcome exact = browser.browse({{"action", "click"}, {"target", "sign in"}});
    EXPECT_TRUE(exact.message.startsWith(QStringLiteral("Clicked button#short \"Sign in\".\nPage: "))) << text(exact);
    EXPECT_EQ(browser.title(), "short") << "the page's own click and finders are not the agent's";
    // No clickable text equals "WITH", so a part of the text is enough, again regardless of case:
    // "Sign in with e-mail" matches.
    browser.browse({{"action", "click"}, {"target", "WITH"}});
    EXPECT_EQ(browser.title(), "long");
    // The point (10, 20) lies inside the corner button, which is fixed at the top left and
    // measures 120 by 40.
    const PackToolOutcome point = browser.browse({{"action", "click"}, {"x", 10}, {"y", 20}});
    EXPECT_TRUE(point.message.startsWith(QStringLiteral("Clicked button#corner \"Corner\"."))) << text(point);
    EXPECT_EQ(browser.title(), "corner");
    // The refusal lists what can be clicked, in page order, although the page's own
    // querySelectorAll returns nothing.
    const PackToolOutcome missing = browser.browse({{"action", "click"}, {"target", "Checkout"}});
    EXPECT_FALSE(missing.success);
    EXPECT_TRUE(missing.message.startsWith(QStringLiteral(
        "Nothing clickable says \"Checkout\". Clickable on this page: \"Corner\", \"Sign in with e-mail\", \"Sign in\", ")))
        << text(missing);

    // The link has target="_blank", yet the second page must load in this same session instead of
    // a new window.
    const PackToolOutcome away = browser.browse({{"action", "click"}, {"target", "Elsewhere"}});
    EXPECT_TRUE(away.message.startsWith(QStringLiteral("Clicked a#away \"Elsewhere\", following its link here.\nPage: ")
                    + browser.address("/second") + QString::fromUtf8(" \u2014 \"Second\"")))
        << text(away);
    // Depends on the click above having left the shop page in the session's history.
    const PackToolOutcome back = browser.browse({{"action", "back"}});
    EXPECT_TRUE(back.message.startsWith(QStringLiteral("Went back.\nPage: ") + browser.address())) << text(back);
    EXPECT_TRUE(isOneJpeg(back));
}

TEST(BrowseTool, TypesThroughTheValueSetterChoosesAnOptionAndSubmits)
{
    BrowseFixture browser;
    ASSERT_TRUE(browser.browse({{"action", "open"}, {"url", browser.address().toStdString()}}).success);
    // The target is the label's text, not the field's id or name. The title changes in the field's
    // input listener, so "typed:Ada" needs an input event as well as a new value.
    const PackToolOutcome typed = browser.browse({{"action", "type"}, {"target", "your name"}, {"text", "Ada"}});
    EXPECT_TRUE(typed.message.startsWith(QStringLiteral("Typed into input#name \"Ada\".\nPage: "))) << text(typed);
    EXPECT_EQ(browser.title(), "typed:Ada") << "the page heard the change";
    // The option's text is " Green ", so the match ignores both case and surrounding spaces.
    const PackToolOutcome chosen = browser.browse({{"action", "type"}, {"selector", "#colour"}, {"text", "  GREEN "}});
    EXPECT_TRUE(chosen.message.startsWith(QStringLiteral("Typed into select#colour"))) << text(chosen);
    const PackToolOutcome noOption = browser.browse({{"action", "type"}, {"selector", "#colour"}, {"text", "blue"}});
    EXPECT_EQ(noOption.message, QStringLiteral("No option \"blue\". Options: Red, Green."));

    // This time the field is found by its placeholder, "Jane". It still holds "Ada", and the query
    // below shows that typing replaces the old value instead of adding to it.
    const PackToolOutcome submitted
        = browser.browse({{"action", "type"}, {"target", "jane"}, {"text", "Grace"}, {"submit", true}});
    EXPECT_TRUE(submitted.message.startsWith(QStringLiteral("Typed into input#name \"Grace\" and submitted.\nPage: ")
                    + browser.address("/second") + QString::fromUtf8(" \u2014 \"Second\"")))
        << text(submitted) << ": the address is shown without its query";
    // colour=g also shows that the refused "blue" left the earlier choice of Green in place.
    EXPECT_EQ(browser.session->url()->query(), QStringLiteral("fullname=Grace&colour=g"));
}

TEST(BrowseTool, ScrollsAndReadsInPartsByCharacters)
{
    BrowseFixture browser;
    ASSERT_TRUE(browser.browse({{"action", "open"}, {"url", browser.address().toStdString()}}).success);
    // Zero pages still moves by one: the 800-point viewport goes from 0 to 800, and the tall block
    // leaves room below. With no direction given, the scroll goes down.
    const PackToolOutcome scrolled = browser.browse({{"action", "scroll"}, {"pages", 0}});
    EXPECT_TRUE(scrolled.message.startsWith(QStringLiteral("Scrolled down; the viewport shows 800 to 1600 of the page's ")))
        << text(scrolled);
    const PackToolOutcome top = browser.browse({{"action", "scroll"}, {"direction", "top"}});
    EXPECT_TRUE(top.message.startsWith(QStringLiteral("Scrolled to the top; the viewport shows 0 to 800"))) << text(top);

    const PackToolOutcome whole = browser.browse({{"action", "read"}});
    EXPECT_TRUE(whole.attachments.empty());
    // Takes everything after the first TEXT heading, so the page's text can be checked from its
    // first character.
    const QString body = whole.message.section(QStringLiteral("\n\nTEXT:\n"), 1);
    EXPECT_TRUE(body.startsWith(QStringLiteral("Corner\nSign in with e-mail Sign in Elsewhere"))) << text(whole);
    EXPECT_TRUE(whole.message.endsWith(QStringLiteral("LINKS:\n- Elsewhere -> ") + browser.address("/second")))
        << text(whole);

    // Far shorter than the page's text, so the next read must come in parts.
    browser.partSize = 40;
    const PackToolOutcome first = browser.browse({{"action", "read"}});
    const QString heading = first.message.section(QStringLiteral("\n\nPART: "), 1).section(u'\n', 0, 0);
    EXPECT_TRUE(heading.startsWith(QStringLiteral("characters 0 to "))) << text(first);
    // Takes the number after "offset " in the PART line, which is where the next read should
    // begin.
    const QString next = heading.section(QStringLiteral("offset "), 1).section(u' ', 0, 0);
    // An empty string would turn into offset 0 and read the first part again, so the test stops
    // here instead.
    ASSERT_FALSE(next.isEmpty()) << text(first);
    const PackToolOutcome second = browser.browse({{"action", "read"}, {"offset", next.toInt()}});
    EXPECT_TRUE(second.message.contains(QStringLiteral("\n\nPART: characters ") + next + QStringLiteral(" to ")))
        << text(second);
    EXPECT_TRUE(second.attachments.empty());
}

TEST(BrowseTool, ACallCancelledWhileThePageLoadsAnswersStoppedAndLeavesThePageFree)
{
    BrowseFixture browser;
    // The session must exist before its changed signal can be connected below.
    ASSERT_TRUE(browser.browse({{"action", "open"}, {"url", browser.address().toStdString()}}).success);
    // A page whose server never answers, so its load never ends by itself.
    browser.server.route("GET", QStringLiteral("/never"),
        [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder>) {});
    // The handler and the call each hold a copy of this token, and cancelling one copy has to
    // reach the other.
    const duzudevi::CancellationToken cancellation;
    // Cancelled as soon as the page is busy loading for the call.
    WebPageSession* page = browser.session.get();
    const QMetaObject::Connection cancelOnceLoading
        = QObject::connect(page, &WebPageSession::changed, page, [page, cancellation] {
              // The signal can come for other changes too, so both conditions are checked: a call
              // has the page, and its load has begun.
              if (page->isBusy() && page->isLoadingPage())
                  cancellation.cancel();
          });
    const PackToolOutcome stopped
        = browser.browse({{"action", "open"}, {"url", browser.address("/never").toStdString()}}, cancellation);
    QObject::disconnect(cancelOnceLoading);
    // Compares the whole outcome, not just its text.
    EXPECT_EQ(stopped, PackToolOutcome::failure("Stopped.")) << text(stopped);
    EXPECT_FALSE(browser.session->isBusy());
    // Runs with a token of its own, so the cancelled one has no effect on it.
    const PackToolOutcome look = browser.browse({{"action", "open"}, {"url", browser.address("/second").toStdString()}});
    EXPECT_TRUE(look.success) << text(look) << ": the page is free for the next call";
}

TEST(BrowseTool, RefusesOtherSchemesAndPrivateOrNumericHostsBeforeAnyPage)
{
    BrowseFixture browser;
    const std::vector<std::pair<const char*, const char*>> refusals{
        {"file:///etc/passwd", "Only https pages can be opened, not file ones."},
        {"ftp://example.com/", "Only https pages can be opened, not ftp ones."},
        {"10.0.0.5", "10.0.0.5 is a local or private network address, which the browser refuses."},
        {"http://0x7f000001/", "127.0.0.1 is a local or private network address, which the browser refuses."},
        {"[fd00::1]", "fd00::1 is a local or private network address, which the browser refuses."},
    };
    for (const auto& [url, refusal] : refusals)
        EXPECT_EQ(browser.browse({{"action", "open"}, {"url", url}}), PackToolOutcome::failure(refusal)) << url;
    // openSession is the one place that fills session, so a null pointer shows that each refusal
    // came before it was called.
    EXPECT_FALSE(browser.session) << "no page was made";
}

} // namespace
