/*
 * Lays a PDF's pages out as rectangles in one tall column and renders just those that cross the
 * viewport. Setting a document or resizing rebuilds the rectangles; scrolling and showing the view
 * then request whichever visible pages lack a rendering at the current width. Requests run as
 * coroutines that carry the generation they began under, and a result is stored only while that
 * generation still holds. Painting never starts a rendering: it draws white pages and whatever
 * images are stored.
 */
#include "Screens/FilePreview/PdfPagesView.h"

#include "Foundation/TaskLauncher.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace vosk {

PdfPagesView::PdfPagesView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
}

void PdfPagesView::setPages(std::shared_ptr<PdfPages> pages)
{
    m_pages = std::move(pages);
    ++m_generation;
    m_rendered.clear();
    m_requested.clear();
    // Zero is below the smallest width targetWidthInPixels returns, so relayout treats the width
    // as changed for a new document even if the view kept its size.
    m_targetWidth = 0;
    verticalScrollBar()->setValue(0);
    relayout();
    viewport()->update();
}

// The index must be below the page count of the last layout; at() throws otherwise.
QRect PdfPagesView::pageRect(int index) const
{
    return m_pageRects.at(std::size_t(index));
}

int PdfPagesView::renderedPageCount() const
{
    return int(std::count_if(m_rendered.cbegin(), m_rendered.cend(),
                             [this](const Rendered& rendered) { return rendered.width == m_targetWidth; }));
}

void PdfPagesView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Mid));
    if (!m_pages)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int offset = verticalScrollBar()->value();
    const auto [first, last] = pagesBetween(offset, offset + viewport()->height());
    for (int index = first; index <= last; ++index) {
        const QRect place = pageRect(index).translated(0, -offset);
        // The white sheet is all that shows until an image arrives, or when the rendering came
        // back null.
        painter.fillRect(place, Qt::white);
        const auto rendered = m_rendered.constFind(index);
        // A rendering for another width stands in until the new one comes.
        if (rendered != m_rendered.cend() && !rendered->image.isNull())
            painter.drawImage(place, rendered->image);
    }
}

void PdfPagesView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// Requests are refused while the view is hidden, so a document set before the first show gets its
// renderings started here.
void PdfPagesView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    requestVisiblePages();
}

void PdfPagesView::scrollContentsBy(int, int)
{
    viewport()->update();
    requestVisiblePages();
}

void PdfPagesView::relayout()
{
    m_pageRects.clear();
    if (!m_pages) {
        verticalScrollBar()->setRange(0, 0);
        return;
    }
    // With a viewport 424 wide, pages are 400 wide. A 200x300 page becomes 600 high, so the first
    // page starts at 12 and the second at 12 + 600 + 12 = 624.
    const int width = std::max(1, viewport()->width() - 2 * margin);
    int top = margin;
    for (int index = 0; index < m_pages->pageCount(); ++index) {
        const QSizeF size = m_pages->pageSize(index);
        // A page without a usable width is laid out as a square, which avoids dividing by zero.
        const int height = size.width() > 0 ? std::max(1, int(std::lround(width * size.height() / size.width()))) : width;
        m_pageRects.emplace_back(margin, top, width, height);
        top += height + gap;
    }
    // The loop leaves one gap too many after the last page; it is taken off and the bottom margin
    // put in its place.
    const int columnHeight = top - gap + margin;
    verticalScrollBar()->setRange(0, std::max(0, columnHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());

    const int target = targetWidthInPixels();
    if (target != m_targetWidth) {
        // Renderings under way are for the old width.
        m_targetWidth = target;
        ++m_generation;
        m_requested.clear();
    }
    // Needed even at an unchanged width, since a taller viewport can uncover further pages.
    requestVisiblePages();
}

// Layout works in device independent pixels, rendering in physical ones: a 400 wide page at a
// ratio of 1.5 is rendered 600 pixels wide.
int PdfPagesView::targetWidthInPixels() const
{
    const int width = std::max(1, viewport()->width() - 2 * margin);
    return std::max(1, int(std::lround(width * devicePixelRatioF())));
}

std::pair<int, int> PdfPagesView::pagesBetween(int top, int bottom) const
{
    const auto firstBelow = std::find_if(m_pageRects.begin(), m_pageRects.end(),
                                         [top](const QRect& page) { return page.bottom() >= top; });
    // An empty column, or a band below the last page, gives last < first, which makes the callers'
    // loops run zero times.
    if (firstBelow == m_pageRects.end())
        return {0, -1};
    int last = int(firstBelow - m_pageRects.begin());
    while (last + 1 < int(m_pageRects.size()) && m_pageRects[std::size_t(last + 1)].top() < bottom)
        ++last;
    return {int(firstBelow - m_pageRects.begin()), last};
}

void PdfPagesView::requestVisiblePages()
{
    if (!m_pages || !isVisible())
        return;
    const int offset = verticalScrollBar()->value();
    const auto [first, last] = pagesBetween(offset, offset + viewport()->height());
    if (last < first)
        return;
    // Far pages are let go.
    for (auto rendered = m_rendered.begin(); rendered != m_rendered.end();) {
        // With pages 5 and 6 in view, renderings of pages 3 to 8 stay and the others are dropped.
        if (rendered.key() < first - keptAround || rendered.key() > last + keptAround)
            rendered = m_rendered.erase(rendered);
        else
            ++rendered;
    }
    for (int index = first; index <= last; ++index) {
        const auto rendered = m_rendered.constFind(index);
        // Skips pages already being rendered or up to date, so repeated scroll events don't start
        // the same work twice.
        if (m_requested.contains(index) || (rendered != m_rendered.cend() && rendered->width == m_targetWidth))
            continue;
        m_requested.insert(index);
        duzudevi::launchTask(this, QStringLiteral("render_pdf_page"),
                             [view = QPointer<PdfPagesView>(this), pages = m_pages, index, width = m_targetWidth,
                              generation = m_generation] { return renderPage(view, pages, index, width, generation); });
    }
}

// Static, with all it needs passed in, because the view may be destroyed while the coroutine is
// suspended; the shared pointer keeps the document alive until then.
QCoro::Task<> PdfPagesView::renderPage(QPointer<PdfPagesView> view, std::shared_ptr<PdfPages> pages, int index,
                                       int widthInPixels, quint64 generation)
{
    QImage image = co_await PdfPages::render(std::move(pages), index, widthInPixels);
    // An outdated result must also leave m_requested alone, as the same index may by now stand for
    // a newer request.
    if (!view || view->m_generation != generation)
        co_return;
    view->m_requested.remove(index);
    // A null image is stored too, so a page that yields none is not requested again at this width
    // while its entry is kept.
    view->m_rendered.insert(index, {std::move(image), widthInPixels});
    view->viewport()->update();
    emit view->pageRendered(index);
}

} // namespace vosk
