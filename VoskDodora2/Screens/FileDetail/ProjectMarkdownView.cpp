/*
 * Fills the QTextBrowser's own document with a project's Markdown and answers what that document
 * then asks for. showMarkdown sets the content, pictures named in it are requested through
 * loadResource, and clicks arrive in linkClicked. Both resolve names through ProjectMarkdownLink
 * with the same m_folder and m_rootURL, so a picture and a link with the same relative name start
 * from the same place.
 */
#include "Screens/FileDetail/ProjectMarkdownView.h"

#include "Core/ProjectFiles/ProjectFileImage.h"
#include "Core/ProjectFiles/ProjectMarkdownLink.h"
#include "Foundation/Paths.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QTextFrame>

#include <utility>

namespace vosk {
namespace {

constexpr QTextDocument::MarkdownFeatures renderedFeatures =
    QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML);
constexpr int refusedPictureSide = 16;

} // namespace

ProjectMarkdownView::ProjectMarkdownView(QString rootURL, QString fileURL, QWidget* parent)
    : ProjectMarkdownView(std::move(rootURL), std::move(fileURL), SystemLinkOpener(), parent)
{
}

ProjectMarkdownView::ProjectMarkdownView(QString rootURL, QString fileURL, SystemLinkOpener linkOpener,
                                         QWidget* parent)
    : QTextBrowser(parent)
    , m_rootURL(std::move(rootURL))
    , m_fileURL(std::move(fileURL))
    , m_folder(duzudevi::Paths::parent(m_fileURL))
    , m_linkOpener(std::move(linkOpener))
{
    // With both settings off, a click only emits anchorClicked: the browser neither replaces its
    // page with the target nor passes it to the desktop, and linkClicked alone decides.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setFrameShape(QFrame::NoFrame);
    // The trailing slash makes the folder itself the base. With base /p/docs/ the name a.png
    // resolves to /p/docs/a.png; without the slash it would become /p/a.png.
    document()->setBaseUrl(QUrl::fromLocalFile(m_folder + u'/'));
    connect(this, &QTextBrowser::anchorClicked, this, &ProjectMarkdownView::linkClicked);
}

bool ProjectMarkdownView::rendersWhole(const QString& markdown)
{
    // Every UTF-16 unit takes at least one byte in UTF-8.
    if (markdown.size() > maximumRenderedBytes)
        return false;
    // The cheap count above spares huge texts the conversion, but only this one is exact: 30000
    // characters of three bytes each pass the first check and are refused here at 90000 bytes.
    return markdown.toUtf8().size() <= maximumRenderedBytes;
}

void ProjectMarkdownView::showMarkdown(const QString& markdown)
{
    m_isRendered = rendersWhole(markdown);
    if (m_isRendered)
        document()->setMarkdown(markdown, renderedFeatures);
    else
        document()->setPlainText(markdown);
    // Setting new content rebuilds the root frame with default margins, so the padding has to
    // follow each fill.
    applyPadding();
}

// The document's root frame carries the padding, so that it scrolls with
// the text on the text's own background.
void ProjectMarkdownView::applyPadding()
{
    QTextFrame* root = document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    format.setLeftMargin(sidePadding);
    format.setRightMargin(sidePadding);
    format.setTopMargin(verticalPadding);
    format.setBottomMargin(verticalPadding);
    root->setFrameFormat(format);
}

QVariant ProjectMarkdownView::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return QByteArray();
    const std::optional<QString> path = ProjectMarkdownLink::projectFilePath(name, m_folder, m_rootURL);
    QImage picture = path ? ProjectFileImage::read(m_rootURL, *path, maximumImageSide) : QImage();
    // A null picture stands for both a name that leads to no project path and a read that gave
    // nothing; either way the symbol takes its place.
    if (picture.isNull()) {
        const QColor tint = standardColor(StandardColor::secondary, palette());
        picture = SystemSymbols::icon(QStringLiteral("photo"), tint)
                      .pixmap(refusedPictureSide, refusedPictureSide)
                      .toImage();
    }
    return picture;
}

void ProjectMarkdownView::linkClicked(const QUrl& link)
{
    const ProjectMarkdownLink target = ProjectMarkdownLink::of(link, m_folder, m_rootURL);
    switch (target.kind) {
    case ProjectMarkdownLink::Kind::webPage:
        m_linkOpener.open(target.webPage);
        break;
    case ProjectMarkdownLink::Kind::projectFile:
        emit projectFileLinkActivated(target.filePath);
        break;
    case ProjectMarkdownLink::Kind::nowhere:
        break;
    }
}

} // namespace vosk
