/*
 * Runs install and linkIcons on throwaway site folders and reads the files back afterwards. A test
 * lays out a page, makes one call and compares the returned Installation (the folder the icons
 * went to, the page that was linked) with what is on disk. Pages are mostly compared as whole
 * texts, so a change in indentation or line breaks fails a test just as a wrong link does.
 */
#include "CapturingLogger.h"
#include "Support/FakeImageService.h"
#include "TemporaryFolder.h"
#include "Core/WebsiteIcon/WebsiteIconInstall.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vosk::WebsiteIcon {
namespace {

// Bytes that don't decode as PNG give a null image of size 0x0, so a missing or broken icon fails
// the size comparison.
QSize imageSize(const QByteArray& png)
{
    return QImage::fromData(png, "PNG").size();
}

// Twice as wide as high, to show that the longer side is fitted and the shape kept: 400x200
// becomes 192x96 and 180x90.
const QByteArray drawing = testing::pngOfSize(400, 200);

TEST(WebsiteIconInstallTests, PublicFolderTakesTheIconsAndTheRootPageLinksThemFromTheSiteRoot)
{
    testsupport::TemporaryFolder site;
    site.makeFolder(QStringLiteral("public"));
    site.writeFile(QStringLiteral("index.html"),
                   "<html>\n  <head>\n    <title>Bakery</title>\n    <link rel=\"icon\" href=\"/logo.svg\">\n"
                   "    <link rel=\"stylesheet\" href=\"/site.css\">\n  </head>\n</html>\n");

    EXPECT_EQ(install(drawing, site.path()), (Installation{QStringLiteral("public/"), QStringLiteral("index.html")}));
    EXPECT_EQ(imageSize(site.readFile(QStringLiteral("public/favicon.png"))), QSize(192, 96));
    EXPECT_EQ(imageSize(site.readFile(QStringLiteral("public/apple-touch-icon.png"))), QSize(180, 90));
    EXPECT_FALSE(site.exists(QStringLiteral("favicon.png")));
    // The old icon link goes with its whole line. The new links go in directly before the closing
    // tag, after its two spaces of indentation, so the first one ends up with six spaces and the
    // tag with none.
    EXPECT_EQ(site.readFile(QStringLiteral("index.html")),
              "<html>\n  <head>\n    <title>Bakery</title>\n    <link rel=\"stylesheet\" href=\"/site.css\">\n"
              "      <link rel=\"icon\" type=\"image/png\" href=\"/favicon.png\">\n"
              "    <link rel=\"apple-touch-icon\" href=\"/apple-touch-icon.png\">\n</head>\n</html>\n");
}

TEST(WebsiteIconInstallTests, PlainSiteGetsTopLevelIconsWithRelativeLinks)
{
    testsupport::TemporaryFolder site;
    site.writeFile(QStringLiteral("index.html"), "<HEAD></HEAD>");
    // Both sides are below 192, so the favicon keeps 64x80: a small drawing isn't enlarged.
    const QByteArray small = testing::pngOfSize(64, 80);
    EXPECT_EQ(install(small, site.path()), (Installation{QString(), QStringLiteral("index.html")}));
    EXPECT_EQ(imageSize(site.readFile(QStringLiteral("favicon.png"))), QSize(64, 80));
    EXPECT_EQ(site.readFile(QStringLiteral("index.html")),
              "<HEAD>    <link rel=\"icon\" type=\"image/png\" href=\"favicon.png\">\n"
              "    <link rel=\"apple-touch-icon\" href=\"apple-touch-icon.png\">\n</HEAD>");
}

TEST(WebsiteIconInstallTests, OnlyAPublicPageIsLinkedWithRelativeLinks)
{
    testsupport::TemporaryFolder site;
    site.writeFile(QStringLiteral("public/index.html"), "<head></head>");
    // The page lies beside the icons in public/, so its links need no leading slash.
    EXPECT_EQ(install(drawing, site.path()), (Installation{QStringLiteral("public/"), QStringLiteral("public/index.html")}));
    EXPECT_TRUE(site.readFile(QStringLiteral("public/index.html")).contains("href=\"favicon.png\""));
}

TEST(WebsiteIconInstallTests, PageWithoutHeadEndKeepsItsTextAndTheIconsStay)
{
    testsupport::TemporaryFolder site;
    // Without a closing head tag there is no place for new links, so the old icon link has to
    // survive too. The icons are written all the same, and the page in the result is nullopt.
    const QByteArray page = "<link rel=\"icon\" href=\"a.ico\">\n<body>no head</body>";
    site.writeFile(QStringLiteral("index.html"), page);
    EXPECT_EQ(install(drawing, site.path()), (Installation{QString(), std::nullopt}));
    EXPECT_EQ(site.readFile(QStringLiteral("index.html")), page);
    EXPECT_TRUE(site.exists(QStringLiteral("favicon.png")));
    EXPECT_TRUE(site.exists(QStringLiteral("apple-touch-icon.png")));
}

TEST(WebsiteIconInstallTests, EveryKindOfIconLinkGoesAndOtherLinksStay)
{
    testsupport::TemporaryFolder site;
    // Covers capitals, a two-word rel, single quotes, href before rel, no quotes, and blanks after
    // the tag. "iconic" stays because rel is compared by whole words.
    site.writeFile(
        QStringLiteral("index.html"),
        "<head>\n\t<LINK REL=\"Shortcut Icon\" HREF=\"/favicon.ico\">  \n"
        "  <link href='/t.png' rel='apple-touch-icon-precomposed' sizes=\"57x57\" />\n"
        "  <link rel=icon href=/x.png>\n  <link rel=\"iconic\" href=\"/keep\">\n  <link rel=\"stylesheet\" href=\"/s.css\">\n</head>");
    ASSERT_TRUE(linkIcons(site.path(), QStringLiteral("index.html"), QString()));
    EXPECT_EQ(site.readFile(QStringLiteral("index.html")),
              "<head>\n  <link rel=\"iconic\" href=\"/keep\">\n  <link rel=\"stylesheet\" href=\"/s.css\">\n"
              "    <link rel=\"icon\" type=\"image/png\" href=\"favicon.png\">\n"
              "    <link rel=\"apple-touch-icon\" href=\"apple-touch-icon.png\">\n</head>");
    EXPECT_FALSE(linkIcons(site.path(), QStringLiteral("missing.html"), QString()));
}

TEST(WebsiteIconInstallTests, UndecodableDrawingWritesNothing)
{
    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder site;
    site.writeFile(QStringLiteral("index.html"), "<head></head>");
    // The drawing is decoded before anything is written, so a failure leaves no icon behind and
    // one log line.
    EXPECT_FALSE(install("not an image", site.path()));
    EXPECT_FALSE(site.exists(QStringLiteral("favicon.png")));
    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction(QStringLiteral("install_website_icon"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, QStringLiteral("A website's icon could not be resized"));
}

} // namespace
} // namespace vosk::WebsiteIcon
