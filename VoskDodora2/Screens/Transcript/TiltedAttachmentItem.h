#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace vosk {

// One attachment drawn as a tilted paper item (a thumbnail or a document
// chip): the body turned about its centre, see-through when read-only, and
// in the composer a remove button in the top-trailing corner.
//
// The item takes the room of its untilted body (plus the button's corner
// when editable), but its widget reaches beyond that by bleed() on every
// side, so the tilt and the shadow are not cut off; rows place it by
// layoutSize() and let neighbours overlap in the bleed.
class TiltedAttachmentItem : public QWidget {
    Q_OBJECT

public:
    static constexpr int bleed = 24;
    static constexpr int editableCornerPadding = 10;
    static constexpr int removeButtonSide = 30;

    bool isEditable() const { return m_isEditable; }
    double rotationAngle() const { return m_rotationAngle; }
    // The untilted body, without the remove button's corner.
    virtual QSizeF bodySize() const = 0;
    // The room the item takes in a row.
    QSize layoutSize() const;
    // The body in the widget's coordinates, before the tilt.
    QRectF bodyRect() const;
    // Present only when editable with a remove callback.
    QAbstractButton* removeButton() const { return m_removeButton; }

    QSize sizeHint() const override;

protected:
    TiltedAttachmentItem(bool isEditable, std::function<void()> onRemove, double rotationAngle,
                         const QString& removeLabel, QWidget* parent);

    // Draws the body into the untilted rectangle; the painter is already
    // turned by the item's angle.
    virtual void paintBody(QPainter& painter, const QRectF& body) = 0;
    // The opacity of the body: 0.85 in the composer, 0.5 read-only.
    double bodyOpacity() const { return m_isEditable ? 0.85 : 0.5; }
    // Places the remove button after the body's size changed.
    void placeRemoveButton();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_isEditable;
    double m_rotationAngle;
    QAbstractButton* m_removeButton = nullptr;
};

} // namespace vosk
