/*
 * Draws and drives the floating handle and its row of actions, with a spring between the states.
 * Mouse moves past a threshold become dragChanged calls, and a release goes to released, which
 * settles a drag or treats the touch as a tap. Corner, drag and expansion decide
 * targetControlRect, while m_shownRect is what gets painted and trails it during a motion. Hit
 * tests and the mask use the target. Layout is done in the controls' own space, and toScreen maps
 * it to the widget.
 */
#include "Screens/FullScreen/FullScreenFloatingControls.h"

#include "Views/Animation/SpringAnimation.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace vosk {

namespace Layout = FloatingControlsLayout;

namespace {

constexpr double collapsedRadius = 22;
constexpr double expandedRadius = 26;
constexpr double rowPadding = 8;
constexpr double handleSymbolSide = 20;
constexpr double actionSymbolSide = 22;
constexpr double actionSpacing = 6;

// Expanding and collapsing, and settling into a corner after a drag.
constexpr double toggleResponse = 0.35;
constexpr double toggleDamping = 0.7;
constexpr double settleResponse = 0.38;
constexpr double settleDamping = 0.78;

// Qt reports no predicted end of a drag: the release speed carried on for
// a quarter of a second stands in for it.
constexpr double flickProjectionSeconds = 0.25;

QRectF centredRect(const QPointF& centre, const QSizeF& size)
{
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

FullScreenFloatingControls::FullScreenFloatingControls(QList<FullScreenControlAction> actions, bool isQuarterTurned, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_isQuarterTurned(isQuarterTurned)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(handleAccessibilityLabel());
    // Starts on the target with no motion; resizeEvent places it again whenever the pane's size
    // changes.
    m_shownRect = targetControlRect();
}

FullScreenFloatingControls::~FullScreenFloatingControls() = default;

FloatingControlsLayout::Corner FullScreenFloatingControls::corner() const
{
    return m_corner;
}

std::optional<QPointF> FullScreenFloatingControls::dragTranslation() const
{
    return m_dragTranslation;
}

bool FullScreenFloatingControls::isExpanded() const
{
    return m_isExpanded;
}

QString FullScreenFloatingControls::handleSymbol() const
{
    // A single action lends the handle its own symbol because a tap performs it directly; none or
    // several show the ellipsis.
    return m_actions.size() == 1 ? m_actions.first().systemImage : QStringLiteral("ellipsis");
}

QString FullScreenFloatingControls::handleAccessibilityLabel() const
{
    if (m_actions.isEmpty())
        return {};
    return m_actions.size() == 1 ? m_actions.first().accessibilityLabel : tr("Full screen controls");
}

QSizeF FullScreenFloatingControls::space() const
{
    const QSizeF own = size();
    // A turned widget of 400 × 800 is laid out as 800 × 400.
    return m_isQuarterTurned ? own.transposed() : own;
}

// Turned content is laid out in a box of swapped measures, turned a quarter
// clockwise about the widget's centre.
QTransform FullScreenFloatingControls::toScreen() const
{
    if (!m_isQuarterTurned)
        return {};
    const QSizeF turned = space();
    QTransform transform;
    // QTransform applies the last call to a point first: the box's centre moves to the origin, the
    // box is turned, then moved to the widget's centre. In a 400 × 800 widget the box's (0, 0)
    // becomes (-400, -200), then (200, -400), then (400, 0), the top right corner.
    transform.translate(width() / 2.0, height() / 2.0);
    transform.rotate(90);
    transform.translate(-turned.width() / 2, -turned.height() / 2);
    return transform;
}

QRectF FullScreenFloatingControls::targetControlRect() const
{
    if (m_isExpanded) {
        const QSizeF panel(Layout::panelWidth(static_cast<int>(m_actions.size())), Layout::panelHeight);
        return centredRect(Layout::expandedCentre(m_corner, space(), static_cast<int>(m_actions.size())), panel);
    }
    const QSizeF handle(Layout::collapsedSide, Layout::collapsedSide);
    return centredRect(Layout::collapsedCentre(m_corner, space(), m_dragTranslation), handle);
}

QRectF FullScreenFloatingControls::targetControlRectOnScreen() const
{
    return toScreen().mapRect(targetControlRect());
}

QRectF FullScreenFloatingControls::actionRect(int index, const QRectF& panel) const
{
    // The row keeps its full size whatever the panel's, so while m_shownRect is still growing the
    // cells reach outside it and the clip in paintEvent cuts them. In the full panel, centring
    // leaves 8 points on each side.
    const double rowWidth = static_cast<double>(m_actions.size()) * Layout::actionWidth;
    const QPointF rowOrigin(panel.center().x() - rowWidth / 2, panel.center().y() - Layout::actionHeight / 2);
    return QRectF(rowOrigin + QPointF(index * Layout::actionWidth, 0), QSizeF(Layout::actionWidth, Layout::actionHeight));
}

QRectF FullScreenFloatingControls::actionRectOnScreen(int index) const
{
    return toScreen().mapRect(actionRect(index, targetControlRect()));
}

int FullScreenFloatingControls::actionAt(const QPointF& point) const
{
    // With fewer than two actions no row is painted, so there is no button to hit.
    if (!m_isExpanded || m_actions.size() < 2)
        return -1;
    const QRectF panel = targetControlRect();
    for (int index = 0; index < m_actions.size(); ++index) {
        if (actionRect(index, panel).contains(point))
            return index;
    }
    return -1;
}

void FullScreenFloatingControls::handleTapped()
{
    // Without actions a tap does nothing.
    if (m_actions.size() >= 2)
        setExpanded(true);
    else if (m_actions.size() == 1 && m_actions.first().perform)
        m_actions.first().perform();
}

void FullScreenFloatingControls::setExpanded(bool expanded)
{
    if (expanded == m_isExpanded)
        return;
    // Set before moveTo, since both the target rectangle and the mask are derived from it.
    m_isExpanded = expanded;
    moveTo(targetControlRect(), toggleResponse, toggleDamping);
}

void FullScreenFloatingControls::perform(int index)
{
    // The index must be valid, as actionAt supplies it. The collapse begins before the action
    // runs, so an action that asks isExpanded already gets false.
    const std::function<void()> action = m_actions.at(index).perform;
    setExpanded(false);
    if (action)
        action();
}

void FullScreenFloatingControls::dragChanged(const QPointF& translation)
{
    m_dragTranslation = Layout::turnedTranslation(translation, m_isQuarterTurned);
    // A spring still running would overwrite m_shownRect at its next step and pull the handle away
    // from the pointer.
    if (m_motion)
        m_motion->stop();
    m_shownRect = targetControlRect();
    // The mask has to follow the handle, because whatever lies outside it is neither drawn nor
    // clickable.
    updateMask();
    update();
}

void FullScreenFloatingControls::dragEnded(const QPointF& predictedEndTranslation)
{
    // settledCorner measures from the corner the drag began in, so m_corner is replaced only with
    // its result. The translation is dropped before the new target is read, or the target would
    // still include it; m_shownRect keeps the dragged position as the spring's start.
    m_corner = Layout::settledCorner(m_corner, space(), Layout::turnedTranslation(predictedEndTranslation, m_isQuarterTurned));
    m_dragTranslation.reset();
    moveTo(targetControlRect(), settleResponse, settleDamping);
}

void FullScreenFloatingControls::moveTo(const QRectF& target, double response, double dampingFraction)
{
    if (m_motion)
        m_motion->stop();
    auto* motion = new SpringAnimation(response, dampingFraction, this);
    // Starting from what is shown lets a new motion take over where the last one stopped, without
    // a jump.
    motion->setStartValue(m_shownRect);
    motion->setEndValue(target);
    connect(motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownRect = value.toRectF();
        update();
    });
    m_motion = motion;
    updateMask();
    // The animation deletes itself once stopped; m_motion is a QPointer, so it then turns null and
    // the checks before stop() stay valid.
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

// Collapsed, only the control takes clicks and the pane's content beneath
// gets the rest; expanded, the whole pane catches the tap that collapses.
void FullScreenFloatingControls::updateMask()
{
    if (m_isExpanded) {
        clearMask();
        return;
    }
    QPainterPath handle;
    handle.addEllipse(targetControlRect());
    // A mask is in widget coordinates, so the circle is mapped through toScreen first.
    setMask(QRegion(toScreen().map(handle).toFillPolygon().toPolygon()));
}

void FullScreenFloatingControls::resizeEvent(QResizeEvent*)
{
    // A running spring would still aim at a rectangle for the old size, so the controls jump to
    // the new target instead.
    if (m_motion)
        m_motion->stop();
    m_shownRect = targetControlRect();
    updateMask();
}

void FullScreenFloatingControls::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(toScreen());
    const double radius = m_isExpanded ? expandedRadius : collapsedRadius;
    QPainterPath shape;
    // The radius is capped at half the shown height: a panel just starting to open is 44 high and
    // gets 22, not 26.
    shape.addRoundedRect(m_shownRect, std::min(radius, m_shownRect.height() / 2), std::min(radius, m_shownRect.height() / 2));
    // Always the dark glass: white symbols over whatever the pane shows.
    GlassPanel::paint(painter, shape, ColorScheme::dark);
    painter.setClipPath(shape);
    if (m_isExpanded && m_actions.size() >= 2)
        paintActions(painter, m_shownRect);
    else
        paintHandle(painter, m_shownRect);
}

void FullScreenFloatingControls::paintHandle(QPainter& painter, const QRectF& control) const
{
    const QRectF symbol = centredRect(control.center(), QSizeF(handleSymbolSide, handleSymbolSide));
    SystemSymbols::icon(handleSymbol(), QColor(Qt::white)).paint(&painter, symbol.toRect());
}

void FullScreenFloatingControls::paintActions(QPainter& painter, const QRectF& panel) const
{
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.8);
    caption.setWeight(QFont::Medium);
    painter.setFont(caption);
    painter.setPen(Qt::white);
    for (int index = 0; index < m_actions.size(); ++index) {
        const QRectF cell = actionRect(index, panel);
        const QRectF symbol(cell.center().x() - actionSymbolSide / 2, cell.top() + rowPadding, actionSymbolSide, actionSymbolSide);
        SystemSymbols::icon(m_actions.at(index).systemImage, QColor(Qt::white)).paint(&painter, symbol.toRect());
        // In a cell 72 high the symbol spans 8 to 30, and the title gets the 36 points left below
        // the spacing.
        const QRectF title(cell.left() + 2, symbol.bottom() + actionSpacing, cell.width() - 4, cell.bottom() - symbol.bottom() - actionSpacing);
        painter.drawText(title, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_actions.at(index).title);
    }
}

void FullScreenFloatingControls::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Holding a value marks a touch in progress; moves and releases without one are ignored.
    m_pressPosition = event->position();
    m_lastPosition = event->position();
    m_isDragging = false;
    m_velocity = {};
    m_sinceLastMove.start();
}

void FullScreenFloatingControls::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressPosition)
        return;
    const QPointF translation = event->position() - *m_pressPosition;
    // A move of (2, 3) is about 3.6 points and still a tap. Once a drag has begun, coming back
    // within the threshold does not make it a tap again.
    if (!m_isDragging && std::hypot(translation.x(), translation.y()) < Layout::dragThreshold)
        return;
    // Open, a drag is no tap either, but moves nothing.
    m_isDragging = true;
    if (m_isExpanded)
        return;
    // At least 1 ms is assumed so that two moves in the same millisecond don't divide by zero; 12
    // points in 8 ms give 1500 a second. Moves under the threshold don't restart the timer, so the
    // first step is measured from the press.
    const double seconds = std::max<qint64>(m_sinceLastMove.restart(), 1) / 1000.0;
    m_velocity = (event->position() - m_lastPosition) / seconds;
    m_lastPosition = event->position();
    dragChanged(translation);
}

void FullScreenFloatingControls::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressPosition)
        return;
    // Runs before the reset because it reads both m_pressPosition and m_isDragging.
    released(event->position());
    m_pressPosition.reset();
    m_isDragging = false;
}

void FullScreenFloatingControls::released(const QPointF& position)
{
    if (m_isDragging) {
        // A release at 400 points a second is projected 100 points further.
        if (!m_isExpanded)
            dragEnded(position - *m_pressPosition + m_velocity * flickProjectionSeconds);
        return;
    }
    const QPointF own = toScreen().inverted().map(position);
    if (!m_isExpanded) {
        handleTapped();
        return;
    }
    // While open, a tap on a button performs it, one outside the panel collapses it, and one on
    // the panel's margin does nothing.
    const int action = actionAt(own);
    if (action >= 0)
        perform(action);
    else if (!targetControlRect().contains(own))
        setExpanded(false);
}

} // namespace vosk
