/*
 * Lays attachment items side by side by their untilted rooms, while their widgets overlap in the
 * bleed. setItems() takes ownership, sizes the row and places the items; a later resize places
 * them again. sizeHint() and placeItems() must use the same rooms, spacing and padding, or items
 * would run past the row's edge.
 */
#include "Screens/Transcript/TiltedItemRow.h"

namespace vosk {

namespace {

QSize roomOf(const TiltedAttachmentItem* item)
{
    const int bleed = TiltedAttachmentItem::bleed;
    return item->sizeHint() - QSize(2 * bleed, 2 * bleed);
}

} // namespace

TiltedItemRow::TiltedItemRow(int horizontalPadding, QWidget* parent)
    : QWidget(parent), m_horizontalPadding(horizontalPadding)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TiltedItemRow::setItems(const QList<TiltedAttachmentItem*>& items)
{
    // The previous items are deleted at once, so the new list must not contain any of them.
    qDeleteAll(m_items);
    m_items = items;
    for (TiltedAttachmentItem* item : m_items) {
        item->setParent(this);
        item->show();
    }
    updateGeometry();
    resize(sizeHint());
    // Needed even after resize(), which sends no resize event when the new items happen to need
    // the same size.
    placeItems();
}

QSize TiltedItemRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const TiltedAttachmentItem* item : m_items) {
        const QSize room = roomOf(item);
        width += room.width();
        height = std::max(height, room.height());
    }
    // Gaps lie only between items: rooms of 60 and 80 without padding give 60 + 80 + 8 + 48 = 196.
    // An empty row still has its padding and bleed.
    if (m_items.size() > 1)
        width += spacing * int(m_items.size() - 1);
    const int bleed = TiltedAttachmentItem::bleed;
    return {width + 2 * m_horizontalPadding + 2 * bleed, height + 2 * bleed};
}

void TiltedItemRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeItems();
}

void TiltedItemRow::placeItems()
{
    const int bleed = TiltedAttachmentItem::bleed;
    const int rowHeight = sizeHint().height() - 2 * bleed;
    int x = bleed + m_horizontalPadding;
    for (TiltedAttachmentItem* item : m_items) {
        const QSize room = roomOf(item);
        // Lower items are centred against the tallest: a room 40 high in a row 60 high starts 10
        // below the bleed.
        const int y = bleed + (rowHeight - room.height()) / 2;
        // The item's widget reaches beyond its room by the bleed.
        item->setGeometry(x - bleed, y - bleed, room.width() + 2 * bleed, room.height() + 2 * bleed);
        x += room.width() + spacing;
    }
}

} // namespace vosk
