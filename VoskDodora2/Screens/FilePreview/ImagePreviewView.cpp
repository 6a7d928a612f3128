/*
 * Shows a single picture by storing it, scheduling a repaint and working out its rectangle anew on
 * each paint.
 */
#include "Screens/FilePreview/ImagePreviewView.h"

#include <QPainter>

#include <algorithm>

namespace vosk {

ImagePreviewView::ImagePreviewView(QWidget* parent) : QWidget(parent) { }

void ImagePreviewView::setImage(QImage image)
{
    m_image = std::move(image);
    update();
}

QRectF ImagePreviewView::placement(QSizeF imageSize, QSizeF view)
{
    if (imageSize.isEmpty() || view.isEmpty())
        return {};
    // The smaller ratio keeps the proportions and 1.0 stops enlargement: 400x200 in a 200x200 view
    // gives 0.5, so 100x...200 becomes 200x100 at (0, 50).
    const double scale = std::min({view.width() / imageSize.width(), view.height() / imageSize.height(), 1.0});
    const QSizeF size = imageSize * scale;
    return {QPointF((view.width() - size.width()) / 2, (view.height() - size.height()) / 2), size};
}

void ImagePreviewView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placement(m_image.deviceIndependentSize(), size()), m_image);
}

} // namespace vosk
