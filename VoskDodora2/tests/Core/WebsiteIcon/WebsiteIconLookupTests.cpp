/*
 * Checks the search for a site's icon at three levels: link reads one tag, candidates turns an
 * href into the paths worth trying, and iconURL picks a file from a folder on disk. The fixture
 * keeps the site in a subfolder of its temporary folder, and paths are compared as text.
 */
#include "Core/WebsiteIcon/WebsiteIconLookup.h"

#include "TemporaryFolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vosk {
namespace {

class WebsiteIconLookupTest : public ::testing::Test {
protected:
    QString site() const { return folder.filePath("site"); }
    // The default content is no image at all: these lookups go by name and place, without decoding
    // the file.
    void write(const QString& path, const QByteArray& bytes = "icon") const { folder.writeFile("site/" + path, bytes); }

    testsupport::TemporaryFolder folder;
};

TEST_F(WebsiteIconLookupTest, TouchIconsComeFirstThenTheLargest)
{
    write("public/touch.png");
    write("public/small.png");
    write("big.png");
    // The touch icon wins although it comes second and states no size. Its "/touch.png" is found
    // under public/.
    write("index.html", R"(<link rel="icon" sizes="16x16" href="/small.png"><LINK REL='apple-touch-icon' HREF=/touch.png>)");
    EXPECT_EQ(WebsiteIcon::iconURL(site()), site() + "/public/touch.png");

    // Several sizes count as the largest one, so big.png stands at 32 against 16.
    write("index.html", R"(<link rel="icon" sizes="16x16" href="small.png"><link rel="shortcut icon" sizes="32x32 16x16" href="big.png">)");
    EXPECT_EQ(WebsiteIcon::iconURL(site()), site() + "/big.png");
}

TEST_F(WebsiteIconLookupTest, SkippedLinksFallBackToTheUsualFiles)
{
    write("favicon.svg");
    write("public/favicon.ico");
    // Neither link gives an icon: one points to an SVG, the other is a stylesheet. The SVG isn't
    // taken in the fallback either.
    write("index.html", R"(<link rel="icon" href="favicon.svg"><link rel="stylesheet" href="public/favicon.ico">)");
    EXPECT_EQ(WebsiteIcon::iconURL(site()), site() + "/public/favicon.ico");
    write("assets/icon.png");
    write("static/apple-icon.png");
    EXPECT_EQ(WebsiteIcon::iconURL(site()), site() + "/public/favicon.ico");
    EXPECT_EQ(WebsiteIcon::iconURL(folder.makeFolder("empty")), std::nullopt);
}

TEST_F(WebsiteIconLookupTest, APublicPageFindsItsIconThroughThePublicUrlMarker)
{
    write("public/favicon.ico");
    write("public/index.html", R"(<link rel="icon" href="%PUBLIC_URL%/favicon.ico?v=2">)");
    EXPECT_EQ(WebsiteIcon::iconURL(site()), site() + "/public/favicon.ico");
    // The marker stands for the site's root and the path is tried in three folders, in this order.
    // Only the second exists here.
    EXPECT_EQ(WebsiteIcon::candidates("%PUBLIC_URL%/favicon.ico", site() + "/public/index.html", site()),
              (QStringList{site() + "/favicon.ico", site() + "/public/favicon.ico", site() + "/static/favicon.ico"}));
}

TEST_F(WebsiteIconLookupTest, CandidatesNeverLeaveTheRepository)
{
    // This page is never created: candidates works on the paths alone.
    const QString page = site() + "/pages/index.html";
    struct Case {
        const char* href;
        QStringList expected;
    };
    // The "icon%20one" case loses its fragment, is decoded, and is resolved from pages/ and from
    // public/. Both lead to the same file, which is listed twice. A single leading slash means the
    // site's root, not the disk's, so "/etc/passwd" stays inside the site.
    const Case cases[] = {
        {"https://cdn.example.com/i.png", {}},
        {"data:image/png;base64,AAAA", {}},
        {"//cdn.example.com/i.png", {}},
        {"", {}},
        {"../../outside.png", {}},
        {"../icon%20one.png#x", {site() + "/icon one.png", site() + "/public/../icon one.png"}},
        {"img/i.png", {site() + "/pages/img/i.png", site() + "/public/img/i.png"}},
        {"///etc/passwd", {}},
        {"/etc/passwd", {site() + "/etc/passwd", site() + "/public/etc/passwd", site() + "/static/etc/passwd"}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const QString& path : c.expected)
            expected.append(QDir::cleanPath(path));
        EXPECT_EQ(WebsiteIcon::candidates(c.href, page, site()), expected) << c.href;
    }
}

TEST_F(WebsiteIconLookupTest, LinkTagsReadTheirRelHrefAndSizes)
{
    using WebsiteIcon::Link;
    struct Case {
        const char* tag;
        std::optional<Link> expected;
    };
    // The last value is the largest size given, 48 for "16x16 48X48 32x32", and 0 for "any" or no
    // sizes. The flag before it marks touch icons.
    const Case cases[] = {
        {R"(<link rel="apple-touch-icon-precomposed" href=" a.png ">)", Link{"a.png", true, 0}},
        {R"(<link rel="Shortcut Icon" sizes="any" href='b.ico'>)", Link{"b.ico", false, 0}},
        {R"(<link rel=icon sizes="16x16 48X48 32x32" href=c.png>)", Link{"c.png", false, 48}},
        {R"(<link rel="stylesheet" href="d.css">)", std::nullopt},
        {R"(<link rel="icon" href="">)", std::nullopt},
        {R"(<link href="e.png">)", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebsiteIcon::link(c.tag), c.expected) << c.tag;
}

} // namespace
} // namespace vosk
