#pragma once

#include "Screens/Transcript/TiltedAttachmentItem.h"

#include <QList>
#include <QWidget>

namespace vosk {

// A horizontal row of tilted attachment items, centred on one line, each
// taking its untilted room; the row keeps TiltedAttachmentItem::bleed free
// around them for their tilt and shadow.
class TiltedItemRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 8;

    explicit TiltedItemRow(int horizontalPadding = 0, QWidget* parent = nullptr);

    // Takes the items, replacing the ones it had.
    void setItems(const QList<TiltedAttachmentItem*>& items);
    const QList<TiltedAttachmentItem*>& items() const { return m_items; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeItems();

    int m_horizontalPadding;
    QList<TiltedAttachmentItem*> m_items;
};

} // namespace vosk
