#pragma once

#include "Views/Style/ColorScheme.h"
#include "Screens/Transcript/TiltedAttachmentItem.h"

#include <QImage>

namespace vosk {

// A picture of a prompt as a small tilted print with a paper clip: larger
// and fainter in a sent prompt, smaller with a remove button in the
// composer. The border follows the palette's light or dark scheme.
class AttachmentThumbnailView final : public TiltedAttachmentItem {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 8;

    AttachmentThumbnailView(QImage image, bool isEditable, std::function<void()> onRemove, double rotationAngle,
                            QWidget* parent = nullptr);

    // The print's size for an image of that size in points: a base height
    // with the image's aspect, capped to the widest width past an aspect
    // limit; an image without a positive size takes the widest frame.
    static QSizeF thumbnailSize(QSizeF imageSize, bool isEditable);

    QSizeF bodySize() const override;
    // The border: white at 38 % when dark, black at 18 % when light.
    static QColor borderColor(ColorScheme scheme);

protected:
    void paintBody(QPainter& painter, const QRectF& body) override;
    void changeEvent(QEvent* event) override;

private:
    QImage m_image;
    QSizeF m_size;
};

} // namespace vosk
