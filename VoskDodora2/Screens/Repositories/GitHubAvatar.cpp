/*
 * Draws an owner's picture and repaints it when the picture arrives. The constructor subscribes to
 * the loader, takes a picture the loader already has, and requests one only if that gave nothing.
 * takePicture() stores the image and schedules a repaint, and paintEvent() passes it to the static
 * paint(), which works from its arguments alone. shape() supplies both the clip and the border's
 * outline.
 */
#include "Screens/Repositories/GitHubAvatar.h"

#include "Core/Repositories/GitHubAvatarLoader.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Style/HierarchicalColor.h"

#include <QPainter>

namespace vosk {

namespace {

constexpr qreal organizationCornerShare = 0.22;
constexpr qreal borderWidth = 0.5;

// The part of the picture that fills a square, cropped to its middle.
QRectF squareCrop(const QImage& picture)
{
    // The shorter side sets the edge, so a 300 × 200 picture gives a 200 square starting at x 50,
    // y 0.
    const qreal edge = qMin(picture.width(), picture.height());
    return QRectF((picture.width() - edge) / 2, (picture.height() - edge) / 2, edge, edge);
}

} // namespace

GitHubAvatar::GitHubAvatar(std::optional<QUrl> address, bool isOrganization, int side, GitHubAvatarLoader* loader,
                           QWidget* parent)
    : QWidget(parent)
    , m_address(std::move(address))
    , m_isOrganization(isOrganization)
    , m_loader(loader)
{
    setFixedSize(side, side);
    hideFromAccessibility(this);
    if (!m_address || !m_loader)
        return;
    // Connected before the first look at the loader, so a picture that arrives later still reaches
    // takePicture().
    connect(m_loader, &GitHubAvatarLoader::pictureArrived, this, &GitHubAvatar::takePicture);
    takePicture(*m_address);
    if (m_picture.isNull())
        m_loader->request(*m_address);
}

QPainterPath GitHubAvatar::shape(const QRectF& square, bool isOrganization)
{
    // Half the width as radius gives a circle: 18 for a side of 36, against 7.92 for an
    // organisation.
    const qreal radius = square.width() * (isOrganization ? organizationCornerShare : 0.5);
    QPainterPath path;
    path.addRoundedRect(square, radius, radius);
    return path;
}

void GitHubAvatar::paint(QPainter& painter, const QRectF& square, const QImage& picture, bool isOrganization,
                         const QPalette& palette)
{
    const QPainterPath clip = shape(square, isOrganization);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(clip);
    if (picture.isNull())
        painter.fillPath(clip, HierarchicalColor::quaternary(palette));
    else
        painter.drawImage(square, picture, squareCrop(picture));
    // A pen is centred on its path, so moving in by half its width keeps the whole stroke inside
    // the clip.
    const qreal inset = borderWidth / 2;
    painter.setPen(QPen(HierarchicalColor::tertiary(palette), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape(square.adjusted(inset, inset, -inset, -inset), isOrganization));
    painter.restore();
}

void GitHubAvatar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_picture, m_isOrganization, palette());
}

void GitHubAvatar::takePicture(const QUrl& address)
{
    // The signal names the address it is for; one that belongs to another avatar is ignored.
    if (!m_address || address != *m_address || !m_loader)
        return;
    if (const std::optional<QImage> picture = m_loader->picture(address)) {
        m_picture = *picture;
        update();
    }
}

} // namespace vosk
