/*
 * Fits a simulator's screen into the widget, clips it to the device's rounded corners and paints
 * the bezel behind it. The setters for size, family, full screen and padding store a changed value
 * and call place(), as a resize does. place() asks currentGeometry() for the layout, then moves
 * and masks the content and lays the red border over the same rectangle. paintEvent() works the
 * layout out afresh from the same fields, so no stored copy can fall behind them.
 */
#include "Screens/WorkspaceRuntime/SimulatorScreenFrame.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>

namespace vosk {

namespace {

QPainterPath roundedPath(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// The red border of annotation mode, over the screen and its drawing.
class SimulatorScreenFrame::AnnotationBorder final : public QWidget {
public:
    explicit AnnotationBorder(QWidget* parent)
        : QWidget(parent)
    {
        // The border covers the whole screen, so the mouse has to pass through it to the content
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

    void setRadius(double radius)
    {
        m_radius = radius;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is drawn centred on its path, so the path moves in by half the width, 1.25, to
        // keep the whole line inside the widget. The radius shrinks by as much, so that the line's
        // outer edge follows the content's rounded corner; square corners stay at 0.
        const double half = annotationBorderWidth / 2;
        painter.setPen(QPen(QColor(255, 59, 48), annotationBorderWidth));
        painter.setBrush(Qt::NoBrush);
        const QRectF inside = QRectF(rect()).adjusted(half, half, -half, -half);
        painter.drawRoundedRect(inside, std::max(m_radius - half, 0.0), std::max(m_radius - half, 0.0));
    }

private:
    double m_radius = 0;
};

// A room of 428 by 628 leaves 400 by 600 inside the bezel of 14. A screen of 400 by 800 is then
// scaled by 0.75, the smaller ratio, to 300 by 600 and placed at (64, 14). Off the iPad its
// corners get 300 * 0.137 = 41.1 and the bezel's outer edge 55.1.
SimulatorScreenFrame::Geometry SimulatorScreenFrame::geometry(QSizeF room, QSizeF screen, SimulatorFamily family,
                                                              bool fullScreen)
{
    Geometry geometry;
    geometry.bezel = fullScreen ? 0 : bezelWidth;
    double width = room.width() - 2 * geometry.bezel;
    double height = room.height() - 2 * geometry.bezel;
    // A screen size not yet known is zero: scaling is skipped, which avoids a division by zero,
    // and the screen fills the space inside the bezel.
    if (screen.width() > 0 && screen.height() > 0 && width > 0 && height > 0) {
        const double scale = std::min(height / screen.height(), width / screen.width());
        width = screen.width() * scale;
        height = screen.height() * scale;
    }
    // A room narrower than both bezels gives a negative size, such as 20 - 28 = -8, which becomes
    // 0.
    width = std::max(width, 0.0);
    height = std::max(height, 0.0);
    const double share = family == SimulatorFamily::iPad ? 0.022 : 0.137;
    // Taken from the shorter side, so turning the device leaves the share's base the same.
    geometry.cornerRadius = fullScreen ? 0 : std::min(width, height) * share;
    const QPointF centre(room.width() / 2, room.height() / 2);
    geometry.screen = QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
    geometry.outer = geometry.screen.adjusted(-geometry.bezel, -geometry.bezel, geometry.bezel, geometry.bezel);
    geometry.outerRadius = geometry.cornerRadius + geometry.bezel;
    return geometry;
}

QMarginsF SimulatorScreenFrame::padding(bool fullScreen, double bottomPadding)
{
    return fullScreen ? QMarginsF() : QMarginsF(16, 12, 16, bottomPadding);
}

SimulatorScreenFrame::SimulatorScreenFrame(QWidget* content, SimulatorFamily family, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_border(new AnnotationBorder(this))
    , m_family(family)
{
    // setParent() hides a widget, hence the show(). The border was made first, in the initialiser
    // list, so it must be raised above the content.
    m_content->setParent(this);
    m_content->show();
    m_border->raise();
}

void SimulatorScreenFrame::setScreenSize(QSizeF screen)
{
    if (m_screen == screen)
        return;
    m_screen = screen;
    place();
}

void SimulatorScreenFrame::setFamily(SimulatorFamily family)
{
    if (m_family == family)
        return;
    m_family = family;
    place();
}

void SimulatorScreenFrame::setFullScreen(bool fullScreen)
{
    if (m_fullScreen == fullScreen)
        return;
    m_fullScreen = fullScreen;
    place();
}

void SimulatorScreenFrame::setBottomPadding(double bottomPadding)
{
    if (m_bottomPadding == bottomPadding)
        return;
    m_bottomPadding = bottomPadding;
    place();
}

void SimulatorScreenFrame::setAnnotationMode(bool annotating)
{
    // No place() is needed: the border is kept on the screen's rectangle even while hidden.
    m_annotating = annotating;
    m_border->setVisible(annotating);
    m_border->raise();
}

SimulatorScreenFrame::Geometry SimulatorScreenFrame::currentGeometry() const
{
    const QRectF room = QRectF(rect()).marginsRemoved(padding(m_fullScreen, m_bottomPadding));
    Geometry placed = geometry(room.size(), m_screen, m_family, m_fullScreen);
    // geometry() counts from the room's own corner, so both rectangles move by the padding to be
    // in the frame's coordinates.
    placed.screen.translate(room.topLeft());
    placed.outer.translate(room.topLeft());
    return placed;
}

void SimulatorScreenFrame::resizeEvent(QResizeEvent*)
{
    place();
}

// Whole pixels for the screen, so the picture maps onto them without a seam.
void SimulatorScreenFrame::place()
{
    const Geometry placed = currentGeometry();
    const QRect screen = placed.screen.toRect();
    const QRect before = m_content->geometry();
    m_content->setGeometry(screen);
    if (placed.cornerRadius > 0)
        m_content->setMask(QRegion(roundedPath(QRectF(QPointF(), screen.size()), placed.cornerRadius).toFillPolygon().toPolygon()));
    else
        m_content->clearMask();
    m_border->setGeometry(screen);
    m_border->setRadius(placed.cornerRadius);
    update();
    // Sent last, when mask and border fit the new rectangle too. A change of family alters the
    // corners only and so sends nothing.
    if (screen != before)
        emit screenPlaced();
}

void SimulatorScreenFrame::paintEvent(QPaintEvent*)
{
    if (m_fullScreen)
        return;
    const Geometry placed = currentGeometry();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The platform has no glass here: a translucent pane of the window's colour stands for it.
    QColor glass = palette().color(QPalette::Window).lighter(112);
    glass.setAlphaF(0.72f);
    QColor separator = palette().color(QPalette::Mid);
    separator.setAlphaF(0.6f);
    painter.setPen(QPen(separator, 0.5));
    painter.setBrush(glass);
    painter.drawPath(roundedPath(placed.outer, placed.outerRadius));
}

} // namespace vosk
