/*
 * Builds one tilted thumbnail per picture and hands them to a single row widget, which lives in
 * one of two places: directly in this view or inside a scroll area. The constructor fills the row
 * once; after that arrange() runs on each resize and moves the row between the two homes.
 * m_isScrolling records which one holds the row, so it must change together with the row's parent.
 */
#include "Screens/Transcript/AttachmentThumbnailsView.h"

#include "Screens/Transcript/AttachmentThumbnailView.h"
#include "Screens/Transcript/ThumbnailRotation.h"
#include "Screens/Transcript/TiltedItemRow.h"

#include <QScrollArea>
#include <QScrollBar>

namespace vosk {

AttachmentThumbnailsView::AttachmentThumbnailsView(QList<QImage> images, bool isEditable, RemoveCallback onRemove,
                                                   QWidget* parent)
    : QWidget(parent), m_isEditable(isEditable), m_row(new TiltedItemRow(0, this)), m_scroll(new QScrollArea(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->hide();

    const QList<double> angles = thumbnailRotationAngleList();
    QList<TiltedAttachmentItem*> items;
    for (qsizetype position = 0; position < images.size(); ++position) {
        std::function<void()> remove;
        // The position is copied into the closure: it is the picture's index in the list this view
        // was built from and is not renumbered later.
        if (isEditable && onRemove)
            remove = [onRemove, position] { onRemove(position); };
        items.append(new AttachmentThumbnailView(std::move(images[position]), isEditable, std::move(remove),
                                                 rotationAngleAt(angles, position)));
    }
    m_row->setItems(items);
    // Starting at the row's own size lets the first arrange() find that it fits.
    resize(sizeHint());
    arrange();
}

QList<AttachmentThumbnailView*> AttachmentThumbnailsView::thumbnails() const
{
    QList<AttachmentThumbnailView*> thumbnails;
    // The cast holds because the row gets its items in the constructor, which puts in nothing but
    // AttachmentThumbnailView.
    for (TiltedAttachmentItem* item : m_row->items())
        thumbnails.append(static_cast<AttachmentThumbnailView*>(item));
    return thumbnails;
}

QRect AttachmentThumbnailsView::rowFrame() const
{
    return m_isScrolling ? m_scroll->geometry() : m_row->geometry();
}

QSize AttachmentThumbnailsView::sizeHint() const
{
    return m_row->sizeHint();
}

QSize AttachmentThumbnailsView::minimumSizeHint() const
{
    // Width 0 lets a parent make the view narrower than the row, which is when the scroll area
    // comes into use.
    return {0, m_row->sizeHint().height()};
}

void AttachmentThumbnailsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void AttachmentThumbnailsView::arrange()
{
    const QSize row = m_row->sizeHint();
    const bool fits = row.width() <= width();
    if (fits) {
        if (m_isScrolling) {
            // takeWidget() gives the row back without deleting it. Changing the parent hides a
            // widget, hence the show() below.
            m_scroll->takeWidget();
            m_row->setParent(this);
            m_scroll->hide();
            m_isScrolling = false;
        }
        // The row as it is, at the leading edge in the composer and the
        // trailing edge in a sent prompt.
        const int x = m_isEditable ? 0 : width() - row.width();
        m_row->setGeometry(QRect(QPoint(x, 0), row));
        m_row->show();
        return;
    }
    if (!m_isScrolling) {
        m_scroll->setWidget(m_row);
        // The scroll area fills its content's background; the row stays see-through.
        m_row->setAutoFillBackground(false);
        m_isScrolling = true;
    }
    m_row->resize(row);
    // A sent prompt 600 wide with a row of 900 gets a scroll area of 400 at x 200; at a width of
    // 300 it gets 300 at x 0.
    const int scrollWidth = m_isEditable ? width() : std::min(readOnlyScrollWidth, width());
    const int x = m_isEditable ? 0 : width() - scrollWidth;
    m_scroll->setGeometry(x, 0, scrollWidth, row.height());
    m_scroll->show();
    m_row->show();
}

} // namespace vosk
