#pragma once

#include "Screens/Transcript/TiltedAttachmentItem.h"

#include <QFont>

namespace vosk {

// A document of a prompt as a small tilted card: the symbol of its kind and
// its name on one line, cut in the middle when the card is given less
// width than the name needs.
class DocumentChipView final : public TiltedAttachmentItem {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 8;
    static constexpr double spacing = 6;

    DocumentChipView(QString displayName, bool isEditable, std::function<void()> onRemove, double rotationAngle,
                     QWidget* parent = nullptr);

    const QString& displayName() const { return m_displayName; }
    QString symbolName() const;
    // The name as drawn at the chip's present width.
    QString shownName() const;

    QSizeF bodySize() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintBody(QPainter& painter, const QRectF& body) override;
    void changeEvent(QEvent* event) override;

private:
    QFont nameFont() const;
    double symbolSide() const;
    QSizeF padding() const;
    // The body's width when the name is drawn whole.
    double naturalBodyWidth() const;
    QSizeF naturalBodySize() const;

    QString m_displayName;
};

} // namespace vosk
