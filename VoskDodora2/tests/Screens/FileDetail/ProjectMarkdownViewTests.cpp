/*
 * Checks a Markdown page view against a real project on disk: which pictures it draws, where a
 * clicked link goes, and when a text is rendered or shown as its source. Each test builds its own
 * temporary Project and gives the view the project root and the README path, from which relative
 * addresses are resolved. The picture test then looks for one colour per picture in a grab of the
 * viewport, while the link tests watch a signal spy or the OpenedLinks list that takes the place
 * of the system's opener.
 */
#include "Screens/FileDetail/ProjectMarkdownView.h"

#include "Foundation/Paths.h"
#include "Support/PinnedFont.h"

#include "LoopbackHttpServer.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_markdown_view_tests {
namespace {

using testing::PinnedFont;
// Only guards against a hang.
constexpr int patience = 60000;

// A project with its README in docs/, and pictures beside the project.
struct Project {
    Project()
    {
        // Later checks compare whole path strings with what the view reports, so symbolic links in
        // the temporary path are resolved first.
        const QString top = *duzudevi::Paths::canonical(temporary.path());
        root = top + "/project";
        docs = root + "/docs";
        outside = top + "/outside";
        QDir().mkpath(docs);
        QDir().mkpath(root + "/src");
        QDir().mkpath(outside);
        writePicture(docs + "/green.png", Qt::green);
        writePicture(top + "/red.png", Qt::red);
        writePicture(outside + "/blue.png", Qt::blue);
        writePicture(outside + "/yellow.png", Qt::yellow);
        // The link itself lies in docs/ while its target lies outside the project, so looking at
        // the path's text alone would let it through.
        QFile::link(outside + "/yellow.png", docs + "/linked.png");
        // A drawing can name other files for itself to draw.
        QFile drawing(docs + "/drawing.svg");
        // A constructor cannot hold ASSERT macros, which return from the function, so a failed
        // open is recorded with EXPECT. The bytes reach the disk when the file object is destroyed
        // at the constructor's end, before a view can read them.
        EXPECT_TRUE(drawing.open(QIODevice::WriteOnly));
        drawing.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                      "<rect width=\"40\" height=\"40\" fill=\"#ff00ff\"/></svg>");
    }

    static void writePicture(const QString& path, Qt::GlobalColor color)
    {
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(color);
        ASSERT_TRUE(picture.save(path));
    }

    QString readme() const { return docs + "/README.md"; }

    // Deletes the whole tree when it is destroyed, so the Project has to outlive the views that
    // read from it. The tests declare it before the view for that reason.
    QTemporaryDir temporary;
    QString root;
    QString docs;
    QString outside;
};

// Records links instead of opening them. The opener captures this object's address, so the object
// must stay where it is and be declared before the view that receives the opener.
struct OpenedLinks {
    SystemLinkOpener opener() { return SystemLinkOpener([this](const QUrl& link) { links.append(link); }); }
    QList<QUrl> links;
};

// One pixel of exactly this colour is enough. That works because the test pictures are flat fills
// and the grab is converted to RGB32, so the colours compare opaque with opaque.
bool showsColour(const QImage& shot, const QColor& colour)
{
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

QImage shotOf(ProjectMarkdownView& view)
{
    // The height leaves room for the five rows of 40-pixel pictures, 200 pixels plus the text
    // spacing, so a colour that is missing was not drawn rather than scrolled out of view.
    view.resize(500, 700);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Waits until a request of the test's own has come through, so that any
// request the page had sent before it has come too.
void waitForSentinel(testsupport::LoopbackHttpServer& server)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(patience));
    socket.write("GET /sentinel HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // Polls while events keep being processed. A failed ASSERT leaves only this helper, so the
    // caller still has to check the request list itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests("/sentinel").isEmpty(); }, patience));
}

TEST(ProjectMarkdownView, ARenderedReadmeSendsNoRequestForItsPicturesOrLinks)
{
    PinnedFont font;
    Project project;
    testsupport::LoopbackHttpServer server;
    server.setFallback([](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, QByteArray());
    });
    // Without its last slash the address can be joined to paths such as /picture.png without
    // doubling the slash.
    const QString base = server.url().toString(QUrl::StripTrailingSlash);
    // Names a remote address in four ways: an inline picture, a link, a raw HTML image and a
    // picture by reference. Each has its own path, so a failure shows which one was asked for.
    const QString readme = "# Read me\n\n![remote](" + base + "/picture.png)\n\n[site](" + base +
                           "/page)\n\n<img src=\"" + base + "/inline.png\">\n\n![by reference][shot]\n\n[shot]: " +
                           base + "/reference.png\n";
    OpenedLinks opened;
    ProjectMarkdownView view(project.root, project.readme(), opened.opener());
    view.showMarkdown(readme);
    shotOf(view);
    // Gives work that was queued during layout and painting a chance to run before the sentinel is
    // sent.
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();

    waitForSentinel(server);
    // A count of one, with the sentinel as that one, leaves no room for a request from the page.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().path, "/sentinel");
    EXPECT_TRUE(view.isRendered());
    EXPECT_TRUE(view.toPlainText().contains("<img src=")) << "HTML shows as its text";
    EXPECT_TRUE(opened.links.isEmpty());
}

TEST(ProjectMarkdownView, ShowsPicturesFromInsideTheProjectOnly)
{
    PinnedFont font;
    Project project;
    ProjectMarkdownView view(project.root, project.readme());
    // Seen from docs/, ../../red.png climbs to the folder above the project. The drawing lies
    // inside the project and is still refused, because of its kind and not its place.
    view.showMarkdown("Inside ![green](green.png)\n\nUp and out ![red](../../red.png)\n\nAbsolute ![blue](" +
                      project.outside + "/blue.png)\n\nThrough a link ![yellow](linked.png)\n\n" +
                      "A drawing ![magenta](drawing.svg)\n");
    const QImage shot = shotOf(view);

    // The green picture proves that pictures are drawn at all; without it the four checks for
    // missing colours would pass on a blank page.
    EXPECT_TRUE(showsColour(shot, Qt::green));
    EXPECT_FALSE(showsColour(shot, Qt::red));
    EXPECT_FALSE(showsColour(shot, Qt::blue));
    EXPECT_FALSE(showsColour(shot, Qt::yellow));
    EXPECT_FALSE(showsColour(shot, Qt::magenta));
}

TEST(ProjectMarkdownView, CutsALargePictureDownToItsSideLimit)
{
    Project project;
    // Both sides shrink by the same ratio, so the height becomes 9 × limit ÷ (limit + 808). That
    // comes to 8 only while the limit is several times 808, so another limit may need other
    // numbers here.
    QImage wide(ProjectMarkdownView::maximumImageSide + 808, 9, QImage::Format_RGB32);
    wide.fill(Qt::green);
    ASSERT_TRUE(wide.save(project.docs + "/wide.png"));
    ProjectMarkdownView view(project.root, project.readme());

    // Asks for the resource directly, without a page or a window. An image that failed to load
    // would have no size and so fail the comparison.
    const QImage shown = qvariant_cast<QImage>(
        view.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(project.docs + "/wide.png")));
    EXPECT_EQ(shown.size(), QSize(ProjectMarkdownView::maximumImageSide, 8));
}

TEST(ProjectMarkdownView, RoutesAClickedLinkByWhereItLeads)
{
    Project project;
    // At most one of the two targets is filled in; when both are empty the click must lead
    // nowhere.
    struct Row {
        QString link;
        QString webPage;
        QString projectFile;
    };
    // The files named here are not created, so a reported path says nothing about a file being
    // there. A fragment is dropped from the reported path, a bare fragment is ignored, and an
    // address with a host but no scheme counts neither as a web page nor as a local file.
    const QList<Row> rows{
        {"https://example.com/guide", "https://example.com/guide", {}},
        {"http://example.com/", "http://example.com/", {}},
        {"mailto:someone@example.com", {}, {}},
        {"javascript:alert(1)", {}, {}},
        {"file://" + project.docs + "/guide.md", {}, project.docs + "/guide.md"},
        {"file://" + project.outside + "/secret.md", {}, {}},
        {"guide.md#setup", {}, project.docs + "/guide.md"},
        {"../src/main.cpp", {}, project.root + "/src/main.cpp"},
        {"../../outside/secret.md", {}, {}},
        {"//example.com/share/file.md", {}, {}},
        {"#setup", {}, {}},
    };
    for (const Row& row : rows) {
        OpenedLinks opened;
        ProjectMarkdownView view(project.root, project.readme(), opened.opener());
        QSignalSpy files(&view, &ProjectMarkdownView::projectFileLinkActivated);
        // Emits the signal by hand, which leaves out the mouse and the search for a link under it;
        // the next test covers those.
        emit view.anchorClicked(QUrl(row.link));

        const QList<QUrl> expectedLinks = row.webPage.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(row.webPage)};
        EXPECT_EQ(opened.links, expectedLinks) << row.link.toStdString();
        // Stops the test on a wrong count, since reading the first entry of an empty spy would
        // fail.
        ASSERT_EQ(files.size(), row.projectFile.isEmpty() ? 0 : 1) << row.link.toStdString();
        if (!row.projectFile.isEmpty()) {
            EXPECT_EQ(files.first().first().toString(), row.projectFile) << row.link.toStdString();
        }
    }
}

TEST(ProjectMarkdownView, AClickOnALinkIsReportedAndLeavesThePageAsItIs)
{
    PinnedFont font;
    Project project;
    // The target exists here, so a view that followed the link by itself would have a page to
    // load, and the text and source checks at the end would notice.
    QFile guide(project.docs + "/guide.md");
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.write("# Another page\n");
    guide.close();
    ProjectMarkdownView view(project.root, project.readme());
    QSignalSpy files(&view, &ProjectMarkdownView::projectFileLinkActivated);
    view.showMarkdown("[The guide](guide.md)\n");
    shotOf(view);

    const QRectF line = view.document()->documentLayout()->blockBoundingRect(view.document()->firstBlock());
    // Block positions are in document coordinates. They serve as viewport coordinates here because
    // the page has not been scrolled.
    const QPoint onLink = QPoint(int(line.left()) + 8, int(line.center().y()));
    // Makes sure the point is on the link, so that a missed click is not mistaken for a link that
    // was not reported.
    ASSERT_EQ(view.anchorAt(onLink), "guide.md");
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onLink);

    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().first().toString(), project.docs + "/guide.md");
    EXPECT_EQ(view.toPlainText(), "The guide");
    EXPECT_TRUE(view.source().isEmpty());
}

TEST(ProjectMarkdownView, RendersTextsUpToItsLimitAndShowsLargerOnesAsTheyStand)
{
    const QString heading = "# Title\n";
    struct Row {
        QString text;
        bool rendersWhole;
    };
    // The heading's own 8 characters count towards the limit. The first row therefore lands
    // exactly on it and still renders, and the second is one byte over.
    const QList<Row> rows{
        {heading + QString(ProjectMarkdownView::maximumRenderedBytes - heading.size(), u'a'), true},
        {heading + QString(ProjectMarkdownView::maximumRenderedBytes - heading.size() + 1, u'a'), false},
        // Two bytes each in UTF-8: 40,000 characters are 80,000 bytes.
        {heading + QString(40000, QChar(0x00E9)), false},
    };
    Project project;
    for (const Row& row : rows) {
        EXPECT_EQ(ProjectMarkdownView::rendersWhole(row.text), row.rendersWhole) << row.text.size();
        ProjectMarkdownView view(project.root, project.readme());
        view.showMarkdown(row.text);
        EXPECT_EQ(view.isRendered(), row.rendersWhole);
        // Rendering turns the heading's marker into formatting, so plain text that still starts
        // with it is the source shown as it stands.
        EXPECT_EQ(view.toPlainText().startsWith("# Title"), !row.rendersWhole) << row.text.size();
    }
}

TEST(ProjectMarkdownView, PadsTheTextAndKeepsItSelectable)
{
    Project project;
    ProjectMarkdownView view(project.root, project.readme());
    view.showMarkdown("Some *text*\n");
    const QTextFrameFormat frame = view.document()->rootFrame()->frameFormat();
    EXPECT_EQ(frame.leftMargin(), 16);
    EXPECT_EQ(frame.rightMargin(), 16);
    EXPECT_EQ(frame.topMargin(), 14);
    EXPECT_EQ(frame.bottomMargin(), 14);
    EXPECT_TRUE(view.textInteractionFlags() & Qt::TextSelectableByMouse);
    // With this off, QTextBrowser does not follow a link by itself but still emits anchorClicked,
    // which the link handling relies on.
    EXPECT_FALSE(view.openLinks());
}

} // namespace
} // namespace vosk::project_markdown_view_tests
