// Scripts in pages: the agent's in a world of their own, and the page's user
// scripts (orientation, console capture).

#include "BrowserPage.h"

#include "Core/Browser/WebPageFailure.h"

#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::BrowserPage;

namespace {

// A page that lies to scripts of its own world: the element finder, the
// text and a click all do something else there.
const QByteArray lyingPage = R"(<title>Liar</title>
<button id="real" onclick="document.title = 'clicked'">Real</button>
<script>
document.querySelector = function () { return { textContent: "forged", click: function () {} }; };
Object.defineProperty(Node.prototype, "textContent", { get: function () { return "forged"; } });
HTMLElement.prototype.click = function () { document.title = "hijacked"; };
window.qt = { fake: true };
</script>)";

} // namespace

// The fakes exist only in the page's own world. With no world named, evaluate gives the button's
// real text; with WebPageWorld::main it gives the forged one, which shows that the fakes were in
// force.
TEST(WebPageScripts, TheAgentsScriptsSeeTheRealDocumentWhateverThePageRedefines)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), lyingPage);
    page.open(page.server.url());

    EXPECT_EQ(page.evaluate(QStringLiteral("return document.querySelector(selector).textContent;"),
                  {{QStringLiteral("selector"), QStringLiteral("#real")}}),
        QVariant(QStringLiteral("Real")));
    // Three titles are possible: the button's own handler sets "clicked", the replaced click
    // method would set "hijacked", and the object from the replaced querySelector would do nothing
    // and leave "Liar".
    page.evaluate(QStringLiteral("document.querySelector('#real').click();"));
    EXPECT_EQ(page.session->engine().title(), "clicked");
    EXPECT_EQ(page.evaluate(QStringLiteral("return document.querySelector('#real').textContent;"), {},
                  WebPageWorld::main),
        QVariant(QStringLiteral("forged")));
}

TEST(WebPageScripts, ThePagesOwnWorldCannotSeeTheResultChannel)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<title>Plain</title>");
    page.open(page.server.url());

    // typeof gives "undefined" for a name that was never declared, where reading qt directly would
    // throw and end as a script failure.
    EXPECT_EQ(page.evaluate(QStringLiteral("return typeof window.__tarnwickReport + ' ' + typeof qt;"), {},
                  WebPageWorld::main),
        QVariant(QStringLiteral("undefined undefined")));
}

TEST(WebPageScripts, AnAsyncBodyGivesItsValueAndAThrowGivesItsMessage)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<title>Plain</title>");
    page.open(page.server.url());

    // The arguments reach the body as variables named by their keys, so 2 + 3 gives sum 5. The
    // await works only if the body runs as an async function.
    EXPECT_EQ(page.evaluate(QStringLiteral("await new Promise((r) => setTimeout(r, 10)); return {sum: a + b};"),
                  {{QStringLiteral("a"), 2}, {QStringLiteral("b"), 3}}),
        QVariant(QVariantMap{{QStringLiteral("sum"), 5}}));
    EXPECT_FALSE(page.evaluate(QStringLiteral("return undefined;")).isValid());
    try {
        page.evaluate(QStringLiteral("document.querySelector('[[bad');"));
        FAIL() << "the script did not fail";
    } catch (const WebPageFailure& failure) {
        EXPECT_EQ(failure.kind(), WebPageFailure::Kind::scriptFailed);
        EXPECT_EQ(failure.detail(),
            "Failed to execute 'querySelector' on 'Document': '[[bad' is not a valid selector.");
    }
    // This body does not even parse, so no statement of it runs; the error must still reach the
    // caller as an exception.
    EXPECT_THROW(page.evaluate(QStringLiteral("return (;")), WebPageFailure);
}

TEST(WebPageScripts, ALandscapePhonePageAnswersAsATurnedDevice)
{
    BrowserPage page(WebPageViewport::phone, true);
    page.serve(QStringLiteral("/"), "<title>Phone</title>");
    page.open(page.server.url());
    // Index 0 holds the orientation type, 1 to 3 the angles, 4 to 6 the acceleration. Angles are
    // rounded so that a small floating-point error does not break the exact comparisons.
    const QString readings = QStringLiteral(
        "const event = new DeviceOrientationEvent('deviceorientation', {alpha: 10, beta: 20, gamma: 30});"
        "const motion = new DeviceMotionEvent('devicemotion', {acceleration: {x: 1, y: 2, z: 3}});"
        "return [screen.orientation.type, Math.round(event.alpha), Math.round(event.beta),"
        " Math.round(event.gamma), motion.acceleration.x, motion.acceleration.y, motion.acceleration.z];");

    const QVariantList turned = page.evaluate(readings, {}, WebPageWorld::main).toList();
    page.session->setLandscape(false);
    const QVariantList upright = page.evaluate(readings, {}, WebPageWorld::main).toList();

    ASSERT_EQ(turned.size(), 7);
    EXPECT_EQ(turned[0], QVariant(QStringLiteral("landscape-primary")));
    // Turned, x takes the negated y and y takes x, while z stays: (1, 2, 3) reads as (-2, 1, 3).
    EXPECT_EQ(turned.mid(4), (QVariantList{-2, 1, 3}));
    ASSERT_EQ(upright.size(), 7);
    EXPECT_NE(upright[0], QVariant(QStringLiteral("landscape-primary")));
    EXPECT_EQ(upright.mid(1), (QVariantList{10, 20, 30, 1, 2, 3}));
    // The turned angles are those of the device a quarter turn on.
    EXPECT_NE(turned.mid(1, 3), upright.mid(1, 3));
}

TEST(WebPageScripts, TheConsoleCaptureKeepsWhatThePagePrintedWithoutQueriesInSources)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<title>Noisy</title><script src='/noisy.js?token=secret'></script>");
    // The route must be in place before open, because parsing the page requests this script. The
    // throwing call comes last, since nothing after an uncaught error would run.
    page.server.route("GET", QStringLiteral("/noisy.js"),
        [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(200, "console.log('hello', 1); console.warn('careful'); undefinedFunction();",
                {{"Content-Type", "text/javascript"}});
        });

    page.open(page.server.url());

    const QString report = page.session->log().report(10);
    EXPECT_TRUE(report.contains(u"[LOG] hello 1")) << report.toStdString();
    EXPECT_TRUE(report.contains(u"[WARN] careful")) << report.toStdString();
    EXPECT_TRUE(page.session->log().hasUncaughtError());
    EXPECT_TRUE(report.contains(u"undefinedFunction")) << report.toStdString();
    // The word stands only in the script's address, not in anything it prints, so finding it would
    // mean that a source was logged with its query.
    EXPECT_FALSE(report.contains(u"secret")) << report.toStdString();
}

TEST(WebPageScripts, TurningAnnouncesAChangeOnceAndOnlyWhenTheFlagChanges)
{
    BrowserPage page(WebPageViewport::phone);
    page.serve(QStringLiteral("/"), "<title>Phone</title>");
    page.open(page.server.url());
    // The counter lives on the main world's window, where the later script reads it; another world
    // has a window object of its own.
    page.evaluate(QStringLiteral("window.changes = 0; screen.orientation.addEventListener('change', () => ++window.changes);"),
        {}, WebPageWorld::main);
    // The pause before the count leaves time for a late or repeated event, so a count of 1 means
    // exactly one change.
    const QString turn = QStringLiteral(
        "const answer = window.__voskOrientation.set(flag); await new Promise((r) => setTimeout(r, 1100));"
        "return [answer, window.changes, screen.orientation.type];");

    // Each call starts from the state the last one left, and the counter is not reset: false on an
    // upright page changes nothing (0), true turns it (1), and "yes", though truthy in JavaScript,
    // turns it back (2).
    const QVariantList same = page.evaluate(turn, {{QStringLiteral("flag"), false}}, WebPageWorld::main).toList();
    const QVariantList turned = page.evaluate(turn, {{QStringLiteral("flag"), true}}, WebPageWorld::main).toList();
    const QVariantList notBoolean
        = page.evaluate(turn, {{QStringLiteral("flag"), QStringLiteral("yes")}}, WebPageWorld::main).toList();

    EXPECT_EQ(same.mid(0, 2), (QVariantList{true, 0}));
    EXPECT_EQ(turned, (QVariantList{true, 1, QStringLiteral("landscape-primary")}));
    // Anything but true turns it back upright.
    EXPECT_EQ(notBoolean.mid(0, 2), (QVariantList{true, 2}));
    EXPECT_NE(notBoolean[2], QVariant(QStringLiteral("landscape-primary")));
}
