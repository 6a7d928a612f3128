/*
 * Paints an image as a rounded card with a shadow, a thin border and a tilted paperclip. The
 * card's size is settled once, in the constructor, from the image's proportions and the metrics
 * for editable or read-only use. paintBody() works from back to front: shadow, picture, border,
 * clip.
 */
#include "Screens/Transcript/AttachmentThumbnailView.h"

#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Transcript/BlurredShadow.h"

#include <QEvent>
#include <QPainter>

namespace vosk {

namespace {

struct ThumbnailMetrics {
    double baseHeight;
    double widestWidth;
    // The width over height beyond which the width sets the scale instead of the height. In both
    // sets it equals widestWidth / baseHeight, so the size does not jump where the rules meet;
    // keep that when changing one of them.
    double aspectLimit;
    double clipSize;
    // How far the clip's square starts above the top of the body.
    double clipLift;
};

ThumbnailMetrics metrics(bool isEditable)
{
    if (isEditable)
        return {80, 100, 1.25, 16, 6};
    return {120, 180, 1.5, 22, 10};
}

// The image's size in points, whatever its pixel density.
QSizeF pointSize(const QImage& image)
{
    // The default size is invalid, with negative sides, which thumbnailSize() answers with the
    // full placeholder size.
    if (image.isNull())
        return {};
    return QSizeF(image.size()) / image.devicePixelRatio();
}

} // namespace

// The size is measured from m_image because the parameter has been moved from by then; this relies
// on m_image being declared before m_size.
AttachmentThumbnailView::AttachmentThumbnailView(QImage image, bool isEditable, std::function<void()> onRemove,
                                                 double rotationAngle, QWidget* parent)
    : TiltedAttachmentItem(isEditable, std::move(onRemove), rotationAngle, tr("Remove image"), parent),
      m_image(std::move(image)), m_size(thumbnailSize(pointSize(m_image), isEditable))
{
    resize(sizeHint());
    placeRemoveButton();
}

QSizeF AttachmentThumbnailView::thumbnailSize(QSizeF imageSize, bool isEditable)
{
    const ThumbnailMetrics m = metrics(isEditable);
    const double w = imageSize.width();
    const double h = imageSize.height();
    const bool positive = w > 0 && h > 0;
    const double aspect = positive ? w / h : 0;
    if (!positive)
        return {m.widestWidth, m.baseHeight};
    // Read-only, a 400 by 200 image has aspect 2, above 1.5, and becomes 180 by 90; a 200 by 400
    // one has aspect 0.5 and becomes 60 by 120.
    if (aspect > m.aspectLimit)
        return {m.widestWidth, m.widestWidth / aspect};
    return {aspect * m.baseHeight, m.baseHeight};
}

QSizeF AttachmentThumbnailView::bodySize() const
{
    return m_size;
}

QColor AttachmentThumbnailView::borderColor(ColorScheme scheme)
{
    QColor color = scheme == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black);
    color.setAlphaF(scheme == ColorScheme::dark ? 0.38f : 0.18f);
    return color;
}

void AttachmentThumbnailView::paintBody(QPainter& painter, const QRectF& body)
{
    const QPainterPath outline = ContinuousRoundedRect::path(body, cornerRadius);
    painter.save();
    painter.setOpacity(bodyOpacity());
    BlurredShadow::paint(painter, body, cornerRadius, 0.15, 6, QPointF(2, 3));
    // Set after the shadow, which reaches beyond the outline and would be cut off by it.
    painter.setClipPath(outline);
    if (m_image.isNull())
        painter.fillRect(body, palette().color(QPalette::Mid));
    else
        painter.drawImage(body, m_image);
    painter.restore();

    // The border and the clip keep full opacity.
    painter.save();
    painter.setPen(QPen(borderColor(colorSchemeOf(palette())), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a point inwards, the one-point line stays within the body.
    painter.drawPath(ContinuousRoundedRect::path(body.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5));
    painter.restore();

    const ThumbnailMetrics m = metrics(isEditable());
    const QRectF clip(body.topLeft() + QPointF(2, -m.clipLift), QSizeF(m.clipSize, m.clipSize));
    const int pixels = int(m.clipSize);
    const QPixmap shadow = SystemSymbols::icon(QStringLiteral("paperclip"), QColor(0, 0, 0))
                               .pixmap(QSize(pixels, pixels), devicePixelRatioF());
    const QPixmap symbol = SystemSymbols::icon(QStringLiteral("paperclip"), QColor(Qt::gray))
                               .pixmap(QSize(pixels, pixels), devicePixelRatioF());
    painter.save();
    // With the origin at the clip's centre, the rotation turns it in place.
    painter.translate(clip.center());
    painter.rotate(-45);
    const QRectF centred(QPointF(-m.clipSize / 2, -m.clipSize / 2), clip.size());
    painter.setOpacity(0.2);
    // The offset is turned with the clip: right and down by 0.5 comes out as about 0.7 straight to
    // the right.
    painter.drawPixmap(centred.translated(0.5, 0.5), shadow, QRectF(shadow.rect()));
    painter.setOpacity(1);
    painter.drawPixmap(centred, symbol, QRectF(symbol.rect()));
    painter.restore();
}

void AttachmentThumbnailView::changeEvent(QEvent* event)
{
    TiltedAttachmentItem::changeEvent(event);
    // The border and the placeholder fill read the palette while painting, so a repaint is enough.
    if (event->type() == QEvent::PaletteChange)
        update();
}

} // namespace vosk
