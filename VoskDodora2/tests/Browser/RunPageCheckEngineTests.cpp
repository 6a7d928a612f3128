// The page check of a local web run on the real web engine: a repository of
// plain files served by the app's own web server, loaded in a hidden page.

#include "Core/Browser/WebPageCapture.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/LocalRuns/RunAppTool.h"
#include "Screens/Browser/BrowserPages.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"

#include "RunTask.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// The title and the console error are the two things looked for in the check's text. The error
// message stands only inside the script, so it isn't part of what the page displays.
const QByteArray page = R"(<!doctype html>
<html><head><title>Garden shop</title></head>
<body><h1>Seeds</h1>
<script>console.error("price list failed to load");</script></body></html>)";

} // namespace

TEST(RunPageCheckOnTheEngine, aServedRunsPageLoadsInAHiddenPageWithItsTitleAndConsole)
{
    QTemporaryDir repository;
    ASSERT_TRUE(repository.isValid());
    QFile index(repository.filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(page);
    // Closing flushes the buffered write, so the server finds the whole page on disk.
    index.close();

    QtWebPageEngineFactory engines;
    // The capture is shared by the whole process, and this maker holds a reference to the local
    // factory, so it must be taken out again before the factory goes.
    WebPageCapture::shared().setSessionMaker(
        [&engines](WebPageViewport viewport, bool landscape) { return BrowserPages::make(engines, viewport, landscape); });
    LocalRuns runs{LocalRuns::Services{}};
    const ScopedRepository site{QStringLiteral("."), repository.path(), repository.path(), QStringLiteral(".")};
    const RunOutcome outcome = testsupport::runTask(runs.start(site, QStringLiteral("chat"), true, false));
    // Null when the start ended in any other outcome; the address below is read only from a run
    // that is up.
    const auto* up = std::get_if<RunUp>(&outcome.value);
    ASSERT_TRUE(up);

    RunAppTool checking(runs, RunAppTool::capturedPage);
    const RunAppTool::PageCheck check = testsupport::runTask(
        checking.checkPage(up->url, ToolCallContext{std::nullopt, QStringLiteral("chat"), QStringLiteral("chat")}, {}));
    // Drops the lambda that refers to the local factory.
    WebPageCapture::shared().setSessionMaker({});
    // Stops the server before the temporary directory it serves is deleted at the end of the test.
    runs.stopRunsInside(repository.path());

    EXPECT_TRUE(check.loaded) << check.text.toStdString();
    // The address comes from the run itself, so the expected opening follows whatever address the
    // server was given.
    EXPECT_TRUE(check.text.startsWith(QStringLiteral("Loaded ") + up->url.toString()
                                      + QStringLiteral(" in a hidden page. Title: Garden shop.\n\n")))
        << check.text.toStdString();
    EXPECT_TRUE(check.text.contains(QStringLiteral("price list failed to load"))) << check.text.toStdString();
}
