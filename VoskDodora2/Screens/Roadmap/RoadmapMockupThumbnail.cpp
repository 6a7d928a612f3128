/*
 * Shows one mockup picture in a rounded portrait box. The widget starts loading in its constructor
 * and repaints when the loader reports. All drawing sits in the static paint(), which works from
 * its arguments alone, so the card picture can use it on its own turned painter.
 */
#include "Screens/Roadmap/RoadmapMockupThumbnail.h"

#include "Screens/Roadmap/AspectFilled.h"
#include "Screens/Roadmap/RoadmapMockupImages.h"
#include "Screens/Roadmap/RoadmapMockupLoader.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vosk {
RoadmapMockupThumbnail::RoadmapMockupThumbnail(QString projectLocation, QString imageID, int height,
                                               double cornerRadius, QWidget* parent)
    : RoadmapMockupThumbnail(std::move(projectLocation), std::move(imageID), height, cornerRadius,
                             RoadmapMockupImages::shared(), parent)
{
}

RoadmapMockupThumbnail::RoadmapMockupThumbnail(QString projectLocation, QString imageID, int height,
                                               double cornerRadius, RoadmapMockupImages& images, QWidget* parent)
    : QWidget(parent)
    , m_imageID(std::move(imageID))
    , m_cornerRadius(cornerRadius)
    , m_loader(new RoadmapMockupLoader(RoadmapMockupLoader::Size::thumbnail, std::move(projectLocation), images, this))
{
    setFixedSize(widthFor(height), height);
    // Lets clicks through to the widget beneath, such as the strip's button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_loader, &RoadmapMockupLoader::loaded, this, [this](const QString&, const std::optional<QImage>& image) {
        // A failed load stores none, so the placeholder comes back even if an earlier picture was
        // showing.
        m_thumbnail = image;
        update();
        emit thumbnailLoaded();
    });
    m_loader->load(m_imageID);
}

int RoadmapMockupThumbnail::widthFor(int height)
{
    // Rounds to whole pixels: 208 gives exactly 96, and 220 gives 102.
    return int(std::lround(height * aspectRatio));
}

void RoadmapMockupThumbnail::setBorder(QColor color, double width)
{
    m_borderColor = color;
    m_borderWidth = width;
    update();
}

void RoadmapMockupThumbnail::setImageID(QString imageID)
{
    m_imageID = std::move(imageID);
    // The loader is reused, so a result still on its way for a different, earlier id is dropped.
    m_loader->load(m_imageID);
}

void RoadmapMockupThumbnail::paint(QPainter& painter, const QRectF& box, double cornerRadius,
                                   const std::optional<QImage>& image, const QColor& borderColor, double borderWidth,
                                   const QPalette& palette)
{
    // Callers go on using the painter, so the clip, pen and hints set here must not leak out.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, HierarchicalColor::quaternary(palette));
    // Intersecting keeps any clip the caller has already set.
    painter.setClipPath(shape, Qt::IntersectClip);
    if (image) {
        painter.drawImage(aspectFilled(image->size(), box), *image);
    } else {
        // The placeholder is as high as a line of the painter's font, whatever the size of the
        // box.
        const int side = QFontMetrics(painter.font()).height();
        const QRect symbol(QPoint(int(box.center().x()) - side / 2, int(box.center().y()) - side / 2), QSize(side, side));
        SystemSymbols::icon(QStringLiteral("rectangle.portrait.on.rectangle.portrait"), HierarchicalColor::tertiary(palette))
            .paint(&painter, symbol);
    }
    if (borderWidth > 0) {
        // A pen is centred on its path, so the path moves in by half the width. A width of 2 with
        // radius 14 gives an inset of 1 and a radius of 13, which keeps the stroke inside the box;
        // otherwise the clip would cut off its outer half.
        const double inset = borderWidth / 2;
        QPainterPath edge;
        edge.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);
        painter.setPen(QPen(borderColor, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(edge);
    }
    painter.restore();
}

void RoadmapMockupThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_cornerRadius, m_thumbnail, m_borderColor, m_borderWidth, palette());
}

} // namespace vosk
