/*
 * Shows a model's rows in a pixel-scrolling list and turns clicks and activations into one signal.
 * Both paths meet in open, which passes on just the row number, so the receiver looks the entry up
 * in the model. Every resize works out the side margins again.
 */
#include "Screens/ProjectFiles/FilesList.h"

#include "Screens/ProjectFiles/RowLabelDelegate.h"
#include "Screens/Transcript/ColumnWidth.h"

namespace vosk {

FilesList::FilesList(QAbstractItemModel* model, RowLabelDelegate* delegate, QWidget* parent)
    : QListView(parent), m_delegate(delegate)
{
    delegate->setParent(this);
    setModel(model);
    setItemDelegate(delegate);
    setFrameShape(QFrame::NoFrame);
    // Stops selection by the user only; code can still select a row through selectionModel().
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    connect(this, &QListView::clicked, this, &FilesList::open);
    connect(this, &QListView::activated, this, &FilesList::open);
}

void FilesList::centreOn(int row)
{
    if (row >= 0 && row < model()->rowCount())
        scrollTo(model()->index(row, 0), QAbstractItemView::PositionAtCenter);
}

void FilesList::resizeEvent(QResizeEvent* event)
{
    // The size class comes from the whole window's width, the margin from this list's own width.
    const int margin = scrollColumnMargin(width(), horizontalSizeClassFor(window()->width()));
    setViewportMargins(margin, 0, margin, 0);
    QListView::resizeEvent(event);
}

void FilesList::open(const QModelIndex& index)
{
    if (index.isValid() && (index.flags() & Qt::ItemIsSelectable))
        emit rowOpened(index.row());
}

} // namespace vosk
