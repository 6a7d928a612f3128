/*
 * Keeps two things in step with the scroll position: the pinned header and the announcement of
 * unread files. Scrolling, resizing and model changes all end in listChanged, which does both. The
 * two work from item rectangles, so model signals reach it through a zero timer and the search for
 * unread files first forces any pending layout.
 */
#include "Screens/Repositories/DiffListView.h"

#include "Screens/Repositories/DiffListModel.h"
#include "Screens/Repositories/DiffRowDelegate.h"
#include "Screens/Repositories/DiffRowPainter.h"
#include "Screens/Repositories/PinnedDiffHeader.h"

#include <QTimer>

namespace vosk {

DiffListView::DiffListView(DiffListModel* model, QWidget* parent)
    : QListView(parent)
    , m_model(model)
    , m_pinned(new PinnedDiffHeader(model, viewport()))
{
    setModel(model);
    setItemDelegate(new DiffRowDelegate(model, this));
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    setUniformItemSizes(false);
    // Item heights differ, so sizes are asked for item by item; laying out 500 at a time keeps a
    // long list from blocking the event loop.
    setLayoutMode(QListView::Batched);
    setBatchSize(500);
    connect(this, &QListView::clicked, this, &DiffListView::itemClicked);
    connect(m_pinned, &PinnedDiffHeader::tapped, this, &DiffListView::fileActivated);
    // After the view laid the new items out.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { QTimer::singleShot(0, this, &DiffListView::listChanged); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { QTimer::singleShot(0, this, &DiffListView::listChanged); });
}

void DiffListView::askForUnreadFiles()
{
    executeDelayedItemsLayout();
    const int count = m_model->rowCount();
    // Twice the viewport height covers what is in sight and one screen more. If the list ends
    // before that, the search gives the row count and qMin brings it back to the last row; an
    // empty list gives -1 and the loop does not run.
    const int last = qMin(count - 1, firstPositionReaching(2 * viewport()->height()));
    QList<int> unread;
    for (int position = firstPositionReaching(0); position <= last; ++position) {
        const DiffListModel::Item& item = m_model->item(position);
        if (item.kind == DiffListModel::Item::Kind::header && !m_model->sectionOf(item).isRead)
            unread.append(position);
    }
    if (!unread.isEmpty())
        emit unreadFilesShown(unread);
}

int DiffListView::firstPositionReaching(int y) const
{
    // Rows lie in list order from the top; those not laid out yet lie below.
    int low = 0;
    int high = m_model->rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        // Bottoms grow with the position, so the search can halve the range. An invalid rectangle
        // means not laid out, and is treated as reaching y, which sends the search upwards.
        const QRect row = visualRect(m_model->index(middle));
        if (row.isValid() && row.bottom() < y)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void DiffListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    listChanged();
}

void DiffListView::scrollContentsBy(int dx, int dy)
{
    // The base class goes first, as the pinned header is placed by where the rows are after the
    // move.
    QListView::scrollContentsBy(dx, dy);
    listChanged();
}

void DiffListView::listChanged()
{
    placePinnedHeader();
    askForUnreadFiles();
}

void DiffListView::itemClicked(const QModelIndex& index)
{
    if (index.isValid() && m_model->item(index.row()).kind == DiffListModel::Item::Kind::header)
        emit fileActivated(index.row());
}

void DiffListView::placePinnedHeader()
{
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!m_model->isExpanded() || !top.isValid()) {
        m_pinned->showHeader(-1);
        return;
    }
    const int header = m_model->item(top.row()).header;
    const int height = DiffRowPainter::headerHeight();
    // The file's own header is at the top and not cut off, so a pinned copy would only cover it.
    if (header == top.row() && visualRect(top).top() >= 0) {
        m_pinned->showHeader(-1);
        return;
    }
    // The next file's header, coming up under the pinned one, pushes it up.
    int y = 0;
    // The lowest pixel line the pinned header would cover; a header found down to here overlaps
    // it. With a height of 50 and the next header's top at 30, y becomes -20, so the pinned one
    // ends just where the next begins. If the list ends above this line, y stays 0.
    const QModelIndex below = indexAt(QPoint(0, height - 1));
    for (int position = top.row() + 1; below.isValid() && position <= below.row(); ++position)
        if (m_model->item(position).kind == DiffListModel::Item::Kind::header) {
            y = qMin(0, visualRect(m_model->index(position)).top() - height);
            break;
        }
    m_pinned->setGeometry(0, y, viewport()->width(), height);
    m_pinned->showHeader(header);
    m_pinned->raise();
}

} // namespace vosk
