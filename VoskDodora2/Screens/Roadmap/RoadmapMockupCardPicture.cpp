/*
 * Paints up to two tilted mockup cards and opens the viewer on a click. The constructor derives
 * the content from the mockups and status, then starts one thumbnail load for each card that
 * exists; a result lands in m_front or m_back and triggers a repaint. Both cards are painted in
 * the same untilted box, and only the painter's transform sets them apart.
 */
#include "Screens/Roadmap/RoadmapMockupCardPicture.h"

#include "Screens/Roadmap/RoadmapMockupImages.h"
#include "Screens/Roadmap/RoadmapMockupLoader.h"
#include "Screens/Roadmap/RoadmapMockupThumbnail.h"
#include "Screens/Roadmap/RoadmapMockupViewer.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vosk {
namespace {

// A widget's painting is cut off at its edges, so this padding must hold the tilted corners, the
// shadows, the raised back card and the paperclip.
constexpr int paddingTop = 20;
constexpr int paddingLeading = 12;
constexpr int paddingBottom = 24;
constexpr int paddingTrailing = 12;
constexpr int paperclipSide = 26;

// Turns the painter about the box's centre.
void turnAbout(QPainter& painter, const QRectF& box, double degrees)
{
    // The painter applies the last transform first: the centre moves to the origin, the turn
    // happens there, and the first translation moves it back. A lone rotate would swing the box
    // about the painter's origin.
    painter.translate(box.center());
    painter.rotate(degrees);
    painter.translate(-box.center());
}

} // namespace

RoadmapMockupCardPicture::RoadmapMockupCardPicture(QString projectLocation, std::vector<RoadmapMockup> mockups,
                                                   RoadmapItemStatus status, QWidget* parent)
    : RoadmapMockupCardPicture(std::move(projectLocation), std::move(mockups), status, RoadmapMockupImages::shared(),
                               parent)
{
}

RoadmapMockupCardPicture::RoadmapMockupCardPicture(QString projectLocation, std::vector<RoadmapMockup> mockups,
                                                   RoadmapItemStatus status, RoadmapMockupImages& images,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_projectLocation(std::move(projectLocation))
    , m_mockups(std::move(mockups))
    , m_content(RoadmapMockupCardContent::of(m_mockups, status))
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_content.accessibilityLabel);
    setAccessibleDescription(tr("Opens the mockup"));
    loaderFor(m_content.front, m_front, images);
    loaderFor(m_content.back, m_back, images);
}

// Starts the load for one card and writes its result into the given optional. The connection keeps
// a reference to that optional, so it must be a member that lives as long as the widget, not a
// local.
RoadmapMockupLoader* RoadmapMockupCardPicture::loaderFor(const std::optional<RoadmapMockup>& mockup,
                                                         std::optional<QImage>& image, RoadmapMockupImages& images)
{
    if (!mockup)
        return nullptr;
    auto* loader = new RoadmapMockupLoader(RoadmapMockupLoader::Size::thumbnail, m_projectLocation, images, this);
    connect(loader, &RoadmapMockupLoader::loaded, this, [this, &image](const QString&, const std::optional<QImage>& loaded) {
        image = loaded;
        update();
        // Sent once for each card's result, also when the load failed and the placeholder stays.
        emit picturesLoaded();
    });
    // The content fills a card only for a mockup with an image id, so there is one to read here.
    loader->load(*mockup->imageID);
    return loader;
}

void RoadmapMockupCardPicture::setStatus(RoadmapItemStatus status)
{
    // Only the border depends on the status, so the cards and their loaded pictures stay as they
    // are.
    m_content.isBorderHighlighted = RoadmapMockupCardContent::of(m_mockups, status).isBorderHighlighted;
    update();
}

QRectF RoadmapMockupCardPicture::cardBox() const
{
    return {QPointF(paddingLeading, paddingTop), QSizeF(RoadmapMockupThumbnail::widthFor(cardHeight), cardHeight)};
}

QSize RoadmapMockupCardPicture::sizeHint() const
{
    // This gives 12 + 112 + 12 = 136 by 20 + 208 + 24 = 252. The frame is 16 wider than the 96
    // wide card, which leaves room for the back card's shift of 10.
    return {paddingLeading + frameWidth + paddingTrailing, paddingTop + cardHeight + paddingBottom};
}

void RoadmapMockupCardPicture::paintCard(QPainter& painter, const std::optional<QImage>& image) const
{
    const QRectF box = cardBox();
    painter.setPen(Qt::NoPen);
    // The two soft shadows beneath the card.
    for (const auto& [alpha, drop] : {std::pair{0.10, 8.0}, std::pair{0.06, 1.0}}) {
        QPainterPath shadow;
        shadow.addRoundedRect(box.translated(0, drop), cardCornerRadius, cardCornerRadius);
        painter.fillPath(shadow, QColor::fromRgbF(0, 0, 0, float(alpha)));
    }
    QColor faint = palette().color(QPalette::WindowText);
    faint.setAlphaF(0.18f);
    const bool highlighted = m_content.isBorderHighlighted;
    RoadmapMockupThumbnail::paint(painter, box, cardCornerRadius, image,
                                  highlighted ? standardColor(StandardColor::orange, palette()) : faint,
                                  highlighted ? 2 : 1, palette());
}

void RoadmapMockupCardPicture::paintPaperclip(QPainter& painter) const
{
    // The clip starts 12 above the card's top edge and ends 14 below it. It is painted under the
    // front card's transform, so it tilts with the card, by -4 - 45 = -49 degrees in all.
    const QRectF clip(cardBox().topLeft() + QPointF(2, -12), QSizeF(paperclipSide, paperclipSide));
    painter.save();
    turnAbout(painter, clip, -45);
    SystemSymbols::icon(QStringLiteral("paperclip"), Qt::gray).paint(&painter, clip.toRect());
    painter.restore();
}

void RoadmapMockupCardPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_content.back) {
        painter.save();
        // Shifting before turning keeps the shift along the untilted axes: the box goes from (12,
        // 20) to (22, 12) and then turns about its own shifted centre.
        painter.translate(backShift);
        turnAbout(painter, cardBox(), backTurn);
        paintCard(painter, m_back);
        painter.restore();
    }
    if (m_content.front) {
        painter.save();
        turnAbout(painter, cardBox(), frontTurn);
        paintCard(painter, m_front);
        paintPaperclip(painter);
        painter.restore();
    }
}

void RoadmapMockupCardPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // The widget that was pressed also gets the release when the pointer has left it, so letting
    // go outside cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || !m_content.opens)
        return QWidget::mouseReleaseEvent(event);
    m_viewer = RoadmapMockupViewer::present(this, m_projectLocation, *m_content.opens);
}

RoadmapMockupViewer* RoadmapMockupCardPicture::viewer() const
{
    // Null before the first click and again once the viewer is deleted, because the QPointer
    // clears itself.
    return m_viewer;
}

} // namespace vosk
