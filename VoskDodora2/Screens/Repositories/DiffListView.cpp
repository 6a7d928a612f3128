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
    const QModelIndex first = indexAt(QPoint(0, 0));
    if (!first.isValid())
        return;
    const QModelIndex belowSight = indexAt(QPoint(0, 2 * viewport()->height() - 1));
    const int last = belowSight.isValid() ? belowSight.row() : m_model->rowCount() - 1;
    QList<int> unread;
    for (int position = first.row(); position <= last; ++position) {
        const DiffListModel::Item& item = m_model->item(position);
        if (item.kind == DiffListModel::Item::Kind::header && !m_model->sectionOf(item).isRead)
            unread.append(position);
    }
    if (!unread.isEmpty())
        emit unreadFilesShown(unread);
}

void DiffListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    listChanged();
}

void DiffListView::scrollContentsBy(int dx, int dy)
{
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
    if (header == top.row() && visualRect(top).top() >= 0) {
        m_pinned->showHeader(-1);
        return;
    }
    // The next file's header, coming up under the pinned one, pushes it up.
    int y = 0;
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
