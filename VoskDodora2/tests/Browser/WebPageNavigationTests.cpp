// How a page follows links, opens pop-ups and asks its questions.

#include "BrowserPage.h"

#include "RunTask.h"

#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::BrowserPage;

namespace {

// Waits until the page's address has the path.
bool reaches(BrowserPage& page, const QString& path)
{
    // The path and the loading state are checked together, because the address can already be the
    // new one while its document is still loading. A timeout comes back as false, which the caller
    // has to assert on.
    return testsupport::waitUntil([&] { return page.engine->url().path() == path && !page.engine->isLoading(); });
}

} // namespace

TEST(WebPageNavigation, AMainFrameLinkIsLoadedAfreshAndAFrameLinkAsItIs)
{
    BrowserPage page;
    // The frame comes from the same origin as the page, which is what lets the script below reach
    // its link through contentDocument.
    page.serve(QStringLiteral("/"),
        "<a id='next' href='/next'>next</a><iframe id='frame' src='/frame'></iframe>");
    page.serve(QStringLiteral("/frame"), "<a id='inner' href='/inner'>inner</a>");
    page.serve(QStringLiteral("/inner"), "inner page");
    page.serve(QStringLiteral("/next"), "<title>Next</title>");
    page.open(page.server.url());

    // The frame's link has to be clicked first: following the main link replaces the document and
    // takes the frame with it.
    page.evaluate(QStringLiteral("document.getElementById('frame').contentDocument.getElementById('inner').click();"));
    // Watches the server's request log and not the address, since a navigation inside the frame
    // leaves the page's own address at "/".
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page.server.requests(QStringLiteral("/inner")).isEmpty(); }));
    page.evaluate(QStringLiteral("document.getElementById('next').click();"));
    ASSERT_TRUE(reaches(page, QStringLiteral("/next")));

    // A fresh load carries no referrer; the frame's link went as the page sent it.
    EXPECT_TRUE(page.server.requests(QStringLiteral("/next")).first().header("referer").isEmpty());
    EXPECT_FALSE(page.server.requests(QStringLiteral("/inner")).first().header("referer").isEmpty());
}

TEST(WebPageNavigation, PopUpsOpenInTheSamePage)
{
    struct Case {
        const char* name;
        const char* script;
        const char* path;
    };
    for (const Case& example : {Case{"window.open", "window.open('/opened');", "/opened"},
             Case{"blank target", "document.getElementById('blank').click();", "/blank"}}) {
        SCOPED_TRACE(example.name);
        // A new page for each case, so the second one starts from "/" again and not from /opened.
        BrowserPage page;
        page.serve(QStringLiteral("/"), "<a id='blank' href='/blank' target='_blank'>blank</a>");
        page.serve(QStringLiteral("/opened"), "<title>Opened</title>");
        page.serve(QStringLiteral("/blank"), "<title>Blank target</title>");
        page.open(page.server.url());

        page.evaluate(QString::fromUtf8(example.script), {}, WebPageWorld::main);

        // The opened path must show up in the engine of the page that asked for it; a pop-up put
        // in another window would leave this address at "/".
        EXPECT_TRUE(reaches(page, QString::fromUtf8(example.path)));
    }
}

TEST(WebPageNavigation, DialogsAreAnsweredForTheAgentWithANoteAndShownToThePerson)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<title>Dialogs</title>");
    page.open(page.server.url());
    QStringList shown;
    // Stands in for the person. Returning false dismisses the dialog, which the page sees as false
    // from confirm() and null from prompt().
    page.engine->page()->setDialogPresenter(
        [&shown](BrowserWebPage::DialogKind, const QString& message, const QString&, QString*) {
            shown.append(message);
            return false;
        });
    const QString askAll = QStringLiteral(
        "alert('hello'); return [confirm('sure?'), prompt('name?', 'Ada')];");

    // From here until setBusy(false) the page's dialogs are answered for the agent: confirm() gets
    // true and prompt() gets its default text, "Ada".
    page.session->beginAgentAction(std::nullopt);
    const QVariant agentAnswers = page.evaluate(askAll, {}, WebPageWorld::main);
    // Ends the agent's turn, so the same script now goes to the presenter.
    page.session->setBusy(false);
    const QVariant personAnswers = page.evaluate(askAll, {}, WebPageWorld::main);

    EXPECT_EQ(agentAnswers, QVariant(QVariantList{true, QStringLiteral("Ada")}));
    ASSERT_EQ(personAnswers.toList().size(), 2);
    EXPECT_EQ(personAnswers.toList()[0], QVariant(false));
    EXPECT_TRUE(personAnswers.toList()[1].isNull());
    // Three messages after two runs of the script: the agent's run never reached the presenter.
    EXPECT_EQ(shown, (QStringList{"hello", "sure?", "name?"}));
    EXPECT_TRUE(page.session->log().report(10).contains(u"answered a page confirm (yes) for the agent: sure?"))
        << page.session->log().report(10).toStdString();
}

TEST(WebPageNavigation, ThePersonsBackFromTheFirstPageShowsTheStartPage)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<title>First</title>");
    page.session->load(page.server.url());
    ASSERT_TRUE(reaches(page, QStringLiteral("/")));

    page.session->goBack();

    // Waits for the session to be blank and the engine to be idle, so the address below is read
    // after the navigation has finished.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.session->isBlank() && !page.engine->isLoading(); }));
    EXPECT_EQ(page.engine->url(), QUrl(QStringLiteral("about:blank")));
}
