/*
 * Previews one file by filling one page of a widget stack and turning to it. An address goes
 * through reload, which clears the old content, shows the blank loading page and starts a
 * background read; content a caller already holds skips the read. Both routes end in present,
 * which picks the page by content kind and announces it. A generation number, raised by each
 * reload and each direct showing, decides whether a finished read may still be presented.
 */
#include "Screens/FilePreview/QuickLookPreview.h"

#include "Screens/FilePreview/ImagePreviewView.h"
#include "Screens/FilePreview/PdfPagesView.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/TaskLauncher.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

namespace vosk {
namespace {

using ContentKind = FilePreviewContent::Kind;

// Starts from the label's own palette and replaces one role, so its other colours stay as they
// were.
void setSecondaryColour(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, palette));
    label->setPalette(palette);
}

} // namespace

QuickLookPreview::QuickLookPreview(QWidget* parent) : QWidget(parent), m_stack(new QStackedWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_loadingPage = new QWidget(m_stack);
    m_stack->addWidget(m_loadingPage);

    m_imageView = new ImagePreviewView(m_stack);
    m_stack->addWidget(m_imageView);

    m_textPage = new QWidget(m_stack);
    auto* textColumn = new QVBoxLayout(m_textPage);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    m_textView = new QPlainTextEdit(m_textPage);
    m_textView->setReadOnly(true);
    m_textView->setUndoRedoEnabled(false);
    m_textView->setFont(TextStyles::monospacedFont(TextStyle::Body));
    m_textView->setFrameShape(QFrame::NoFrame);
    textColumn->addWidget(m_textView);
    // Whole megabytes by integer division, taken from the loader's own limit so the note follows
    // if that limit changes.
    const auto megabytes = FilePreviewContent::textByteLimit / (1024 * 1024);
    m_cutNote = plainLabel(tr("Only the first %1 MB of this file are shown.").arg(megabytes), TextStyle::Footnote,
                           m_textPage, Qt::AlignCenter);
    m_cutNote->setContentsMargins(8, 6, 8, 6);
    setSecondaryColour(m_cutNote);
    textColumn->addWidget(m_cutNote);
    m_stack->addWidget(m_textPage);

    m_pdfView = new PdfPagesView(m_stack);
    m_stack->addWidget(m_pdfView);

    m_unavailablePage = new QWidget(m_stack);
    auto* unavailableColumn = new QVBoxLayout(m_unavailablePage);
    unavailableColumn->addStretch();
    m_unavailableTitle = plainLabel(tr("No Preview Available"), TextStyle::Title3, m_unavailablePage, Qt::AlignCenter);
    setSecondaryColour(m_unavailableTitle);
    unavailableColumn->addWidget(m_unavailableTitle);
    m_unavailableDetail = plainLabel(tr("This file is too large to preview."), TextStyle::Subheadline,
                                     m_unavailablePage, Qt::AlignCenter);
    setSecondaryColour(m_unavailableDetail);
    unavailableColumn->addWidget(m_unavailableDetail);
    unavailableColumn->addStretch();
    m_stack->addWidget(m_unavailablePage);

    // The empty loading page is the state until an address or content is set.
    m_stack->setCurrentWidget(m_loadingPage);
}

// The delegated constructor has built every page by the time setUrl runs, which reload depends on.
QuickLookPreview::QuickLookPreview(const QUrl& url, QWidget* parent) : QuickLookPreview(parent)
{
    setUrl(url);
}

void QuickLookPreview::setUrl(const QUrl& url)
{
    // The load count lets the very first call through even for an empty address, which equals the
    // initial m_url. Because showContent empties m_url, setting the earlier address again
    // afterwards reads the file afresh.
    if (url == m_url && m_loadCount > 0)
        return;
    m_url = url;
    reload();
}

void QuickLookPreview::showContent(FilePreviewContent content)
{
    m_url = QUrl();
    // A read still running for an earlier address is dropped.
    ++m_generation;
    present(std::move(content));
}

void QuickLookPreview::reload()
{
    // Raised before anything else, so a read still under way no longer matches and its result is
    // dropped.
    const quint64 generation = ++m_generation;
    ++m_loadCount;
    // Stays empty until present runs, which is how callers can tell that a file is still being
    // read.
    m_shownKind.reset();
    // The previous file's pictures and text are let go at once.
    m_imageView->setImage({});
    m_textView->clear();
    m_pdfView->setPages(nullptr);
    m_stack->setCurrentWidget(m_loadingPage);
    // Only files on this computer are read; no address is ever fetched.
    if (!m_url.isLocalFile()) {
        // Presented within this same call, so for an address that is not local contentShown is
        // emitted before setUrl returns. For a local file it comes later.
        present(FilePreviewContent());
        return;
    }
    duzudevi::launchTask(this, QStringLiteral("preview_file"),
                         [preview = QPointer<QuickLookPreview>(this), path = m_url.toLocalFile(), generation] {
                             return load(preview, path, generation);
                         });
}

// Static and holding just a QPointer, so that destroying the widget during the read is harmless:
// the pointer turns null and the result is discarded.
QCoro::Task<> QuickLookPreview::load(QPointer<QuickLookPreview> preview, QString path, quint64 generation)
{
    // The work runs off the GUI thread, so it captures a copy of the path and no widget.
    std::function<FilePreviewContent()> work = [path] { return FilePreviewContent::load(path); };
    FilePreviewContent content = co_await duzudevi::runInBackground(std::move(work));
    // A newer address replaced this one meanwhile, even one set in the same
    // turn: the read's result never arrives inside the call that started it.
    if (preview && preview->m_generation == generation)
        preview->present(std::move(content));
}

// The last step for read files, refused addresses and content handed in. Each case fills its page
// before turning to it, so the stack doesn't switch to a page that still holds older content.
void QuickLookPreview::present(FilePreviewContent content)
{
    switch (content.kind) {
    case ContentKind::image:
        m_imageView->setImage(std::move(content.image));
        m_stack->setCurrentWidget(m_imageView);
        break;
    case ContentKind::text:
        m_textView->setPlainText(content.text);
        // A new file opens at its first line.
        m_textView->moveCursor(QTextCursor::Start);
        m_textView->verticalScrollBar()->setValue(0);
        m_cutNote->setVisible(content.isTextCut);
        m_stack->setCurrentWidget(m_textPage);
        break;
    case ContentKind::pdf:
        m_pdfView->setPages(std::move(content.pdf));
        m_stack->setCurrentWidget(m_pdfView);
        break;
    case ContentKind::unavailable:
        // The title is shown for every unavailable file, the line below it only when size was the
        // reason.
        m_unavailableDetail->setVisible(content.isTooLarge);
        m_stack->setCurrentWidget(m_unavailablePage);
        break;
    }
    // Set before the signal, so a slot that asks shownKind gets the new kind.
    m_shownKind = content.kind;
    emit contentShown();
}

} // namespace vosk
