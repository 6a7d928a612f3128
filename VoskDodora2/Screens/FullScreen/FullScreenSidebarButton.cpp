/*
 * Paints a round glass button and runs the given action on a left click, Space or Return. The
 * action may be empty, in which case clicks do nothing and keys go to the base class.
 */
#include "Screens/FullScreen/FullScreenSidebarButton.h"

#include "Views/Style/GlassPanel.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vosk {
namespace {

constexpr int side = 44;
constexpr int fullScreenSymbolSide = 20;

} // namespace

FullScreenSidebarButton::FullScreenSidebarButton(std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setFixedSize(side, side);
    setAccessibleName(tr("Show Sidebar"));
    setToolTip(tr("Show Sidebar"));
    // Reachable with Tab, while a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void FullScreenSidebarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    GlassPanel::paint(painter, circle, ColorScheme::dark);
    // (44 - 20) / 2 = 12 points on each side centre the symbol.
    const int inset = (side - fullScreenSymbolSide) / 2;
    const QRect symbol(inset, inset, fullScreenSymbolSide, fullScreenSymbolSide);
    SystemSymbols::icon(QStringLiteral("sidebar.left"), QColor(Qt::white)).paint(&painter, symbol);
}

void FullScreenSidebarButton::mousePressEvent(QMouseEvent* event)
{
    // An ignored press would pass to the parent widget; accepting it keeps the click here, release
    // included.
    event->accept();
}

void FullScreenSidebarButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the button cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}

void FullScreenSidebarButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && m_action) {
        m_action();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vosk
