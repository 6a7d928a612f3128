// Pictures of pages on the real web engine, and the settle before one.

#include "BrowserPage.h"

#include "Core/Browser/WebPageFailure.h"

#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::BrowserPage;

namespace {

// Takes pictures of a page whose colours are known and samples single pixels, then checks that a
// parked page refuses to be pictured. The page is red with a blue box of 100 by 50 in its top left
// corner, so a few points show both position and scale. Without margins the box starts at the very
// first pixel.
const QByteArray redPageWithBlueCorner
    = "<style>html, body { margin: 0; background: #ff0000; }"
      "#corner { position: absolute; left: 0; top: 0; width: 100px; height: 50px; background: #0000ff; }</style>"
      "<div id='corner'></div>";

} // namespace

TEST(WebPagePictures, APictureShowsThePageAtItsSizeTimesTheScale)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), redPageWithBlueCorner);
    page.open(page.server.url());
    testsupport::runTask(page.session->settle());

    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage picture = testsupport::runTask(page.session->snapshot(scale));

        EXPECT_EQ(picture.size(), QSize(1280, 800) * scale);
        // At scale 2 this samples pixel (20, 20), inside a box that is then 200 by 100 pixels.
        EXPECT_EQ(picture.pixelColor(QPoint(10, 10) * scale), QColor(0, 0, 255));
        EXPECT_EQ(picture.pixelColor(QPoint(640, 400) * scale), QColor(255, 0, 0));
        // The corner keeps its size in the page: 100 points wide at any scale.
        EXPECT_EQ(picture.pixelColor(QPoint(110, 10) * scale), QColor(255, 0, 0));
    }
}

TEST(WebPagePictures, AParkedPageCannotBePicturedAndSaysItIsStatic)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), redPageWithBlueCorner);
    page.open(page.server.url());

    page.engine->park();

    EXPECT_EQ(page.session->mode(), WebPageMode::staticPage);
    try {
        testsupport::runTask(page.session->snapshot(1));
        FAIL() << "a parked page was pictured";
    } catch (const WebPageFailure& failure) {
        EXPECT_EQ(failure.kind(), WebPageFailure::Kind::snapshotFailed);
        EXPECT_EQ(failure.mode(), WebPageMode::staticPage);
    }
    // Parking can be undone: back in the stage at the session's page size, the same page reports
    // full mode again.
    page.engine->placeInStage(page.session->pageSize());
    EXPECT_EQ(page.session->mode(), WebPageMode::full);
}
