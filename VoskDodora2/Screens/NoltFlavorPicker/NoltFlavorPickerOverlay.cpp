/*
 * Turns mouse, wheel, key and accessibility input into calls on the picker, and hands the picker's
 * values to the scene again on each changed signal. A press that moves four points becomes a drag,
 * a shorter one a tap. A drag sets the focus directly, and its release turns to the whole step
 * predicted from the last speed. The gesture handlers check for the open phase before they kick
 * the bottles, since the picker would refuse the turn but the drinks would still slosh.
 */
#include "Screens/NoltFlavorPicker/NoltFlavorPickerOverlay.h"

#include "Core/Accounts/FreeSips.h"
#include "Screens/HomeGreeting/HomeBottleFill.h"
#include "Screens/NoltBottle/NoltFlavorMotions.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltFlavorPicker/DishScene.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPicker.h"
#include "Views/Animation/Motion.h"
#include "Views/Controls/AccessibleFactoryTargets.h"

#include <QAccessibleWidget>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vosk {
namespace {

constexpr double dragThreshold = 4;
// A flick carries on for about this long after the finger lets go.
constexpr double flickSeconds = 0.25;
constexpr int backdropBlur = 18;
// A wheel gap this long without scroll phases starts a new gesture.
constexpr qint64 newScrollAfterMs = 250;

// The whole picker as one element: its value is the front flavour; turning
// it steps the dish, and pressing it chooses the front flavour (Escape does too).
class PickerOverlayAccessible final : public QAccessibleWidget {
public:
    explicit PickerOverlayAccessible(NoltFlavorPickerOverlay* overlay)
        : QAccessibleWidget(overlay, QAccessible::Dialog)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return overlay()->frontName();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return {increaseAction(), decreaseAction(), pressAction()};
    }

    void doAction(const QString& name) override
    {
        // These are the same calls the keys make, and the picker drops them outside its open
        // phase.
        if (name == increaseAction())
            overlay()->stepBy(1);
        else if (name == decreaseAction())
            overlay()->stepBy(-1);
        else if (name == pressAction())
            overlay()->chooseFront();
    }

private:
    NoltFlavorPickerOverlay* overlay() const { return static_cast<NoltFlavorPickerOverlay*>(widget()); }
};

QAccessibleInterface* accessibleOverlay(const QString& className, QObject* object)
{
    if (auto* overlay = askedAboutClass<NoltFlavorPickerOverlay>(className, object))
        return new PickerOverlayAccessible(overlay);
    return nullptr;
}

} // namespace

QString NoltFlavorPickerOverlay::frontName() const
{
    return NoltFlavors::displayName(m_picker.focusedFlavor());
}

void NoltFlavorPickerOverlay::stepBy(int delta)
{
    m_picker.step(delta);
}

void NoltFlavorPickerOverlay::chooseFront()
{
    m_picker.choose();
}

double NoltFlavorPickerOverlay::stepWidth(double width)
{
    // One step is an eighth of the dish's circumference times 0.7. A width of 400 gives radius 200
    // and about 110 points; from 430 up the radius stays at 215, about 118 points. The floor of 1
    // keeps the result usable as a divisor at zero width.
    const double radius = std::min(width / 2, 215.0);
    return std::max(radius * 2 * std::numbers::pi / 8 * 0.7, 1.0);
}

long long NoltFlavorPickerOverlay::dragTarget(double start, double predictedTranslation, double width, double focus)
{
    // Leftward movement is negative and raises the focus. At width 400, a start of 3 and a
    // predicted -440 points land on 7; if the finger let go at focus 4, the clamp to 2 through 6
    // returns 6.
    const long long landing = NoltFlavorPicker::wholeStep(start - predictedTranslation / stepWidth(width));
    const long long here = NoltFlavorPicker::wholeStep(focus);
    return std::clamp(landing, here - 2, here + 2);
}

NoltFlavorPickerOverlay::NoltFlavorPickerOverlay(NoltFlavorPicker& picker, FreeSips& sips, QWidget* parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_sips(sips)
    , m_scene(new DishScene(this))
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleOverlay);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Nolt Flavor"));
    setAccessibleDescription(tr("Swipe up or down to change it, double-tap to select it as the theme."));
    m_scene->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    connect(m_scene, &DishScene::chooseRequested, &m_picker, &NoltFlavorPicker::choose);
    connect(&m_picker, &NoltFlavorPicker::changed, this, &NoltFlavorPickerOverlay::showPicker);
    connect(&m_sips, &FreeSips::balanceChanged, this, &NoltFlavorPickerOverlay::showPicker);
    // The picker is usually presented before the overlay exists, so its current state is drawn
    // without waiting for a signal.
    showPicker();
}

void NoltFlavorPickerOverlay::grabBackdrop(QWidget* behind)
{
    const QImage shot = behind->grab().toImage();
    // Blurred at half size: the frost needs no detail.
    const QImage small = shot.scaled(shot.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The radius is halved with the image: 9 on the half-size shot spreads as far as 18 on the
    // full one.
    m_scene->setBackdrop(Motion::boxBlurred(small, backdropBlur / 2));
}

void NoltFlavorPickerOverlay::kickAllBottles(double amount)
{
    const double kick = std::clamp(amount, -0.6, 0.6);
    for (const NoltFlavor flavor : NoltFlavors::allCases)
        NoltFlavorMotions::motion(flavor).kick(kick);
}

bool NoltFlavorPickerOverlay::isOpen() const
{
    return m_picker.phase() == NoltFlavorPicker::Phase::open;
}

void NoltFlavorPickerOverlay::showPicker()
{
    // The bottle's frame is held in global coordinates, so its corner is mapped anew each time;
    // its size needs no mapping.
    m_scene->present(m_picker.presentedFocus(), m_picker.presentedAppear(), m_picker.hero(),
                  QRectF(mapFromGlobal(m_picker.homeBottleFrame().topLeft()), m_picker.homeBottleFrame().size()),
                  homeBottleFillLevel(m_sips.balance()));
}

void NoltFlavorPickerOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scene->setGeometry(rect());
    showPicker();
}

void NoltFlavorPickerOverlay::mousePressEvent(QMouseEvent* event)
{
    m_pressedAt = event->position();
    m_isDragging = false;
    m_lastPoint = event->position();
    m_velocity = 0;
    m_sinceMove.start();
    event->accept();
}

void NoltFlavorPickerOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt)
        return;
    const QPointF moved = event->position() - *m_pressedAt;
    // The threshold only decides when a drag starts; once started, moving back near the press
    // point keeps it a drag.
    if (!m_isDragging && std::hypot(moved.x(), moved.y()) < dragThreshold)
        return;
    m_isDragging = true;
    // Two moves can fall within the same millisecond; the floor keeps the speed from being divided
    // by zero.
    const double seconds = std::max(m_sinceMove.restart() / 1000.0, 0.001);
    m_velocity = (event->position().x() - m_lastPoint.x()) / seconds;
    m_lastPoint = event->position();
    dragChanged(moved.x());
}

void NoltFlavorPickerOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressedAt)
        return;
    const QPointF moved = event->position() - *m_pressedAt;
    const bool wasDragging = m_isDragging;
    m_pressedAt.reset();
    m_isDragging = false;
    // At -60 points and a last speed of -400 points a second the predicted end is -160. With width
    // 400 and a start of 3 that is about 4.46, so the dish rests on step 4.
    if (wasDragging)
        dragEnded(moved.x() + m_velocity * flickSeconds);
    else
        tap(event->position());
}

void NoltFlavorPickerOverlay::dragChanged(double translation)
{
    if (!isOpen())
        return;
    if (!m_dragStart) {
        m_dragStart = m_picker.focus();
        m_lastDragFocus = m_picker.focus();
    }
    // Each move is counted from the drag's start instead of being added to the last focus, so
    // returning to the press point restores the starting focus exactly.
    const double focus = *m_dragStart - translation / stepWidth(width());
    m_picker.setFocus(focus);
    const double moved = focus - m_lastDragFocus;
    m_lastDragFocus = focus;
    // Moving 11 points left at width 400 raises the focus by 0.1 and kicks by 0.16; changes of
    // 0.01 or less are left out.
    if (std::abs(moved) > 0.01)
        kickAllBottles(moved * 1.6);
}

void NoltFlavorPickerOverlay::dragEnded(double predictedTranslation)
{
    if (!isOpen() || !m_dragStart) {
        // A drag can end after the picker has left its open phase; a start kept from it would
        // misplace the next drag.
        m_dragStart.reset();
        return;
    }
    const double start = *m_dragStart;
    m_dragStart.reset();
    const long long target = dragTarget(start, predictedTranslation, width(), m_picker.focus());
    kickAllBottles((double(target) - m_picker.focus()) * 0.5);
    // turnTo takes a flavour and finds the shorter way itself. The target lies at most two steps
    // from the focus's whole step, well under half the dish, so the way found is the one the drag
    // predicted.
    m_picker.turnTo(NoltFlavorPicker::flavorAt(double(target)));
}

void NoltFlavorPickerOverlay::tap(QPointF point)
{
    if (!isOpen())
        return;
    const DishGeometry dish = m_scene->geometry();
    const long long front = NoltFlavorPicker::wholeStep(m_picker.focus()) & 7;
    std::vector<std::pair<int, DishGeometry::Placement>> placements;
    for (int index = 0; index < 8; ++index)
        placements.emplace_back(index, dish.placement(index, m_picker.focus()));
    // Nearest bottles are tested first, so where frames overlap the tap goes to the one closer to
    // the viewer.
    std::stable_sort(placements.begin(), placements.end(),
                     [](const auto& a, const auto& b) { return a.second.nearness > b.second.nearness; });
    for (const auto& [index, placed] : placements) {
        // The front bottle is passed over here: a tap that hits no other bottle, even one beside
        // the dish, falls through to choose().
        if (index == front || !placed.frame.adjusted(-6, -6, 6, 6).contains(point))
            continue;
        kickAllBottles(0.25);
        m_picker.turnTo(NoltFlavors::allCases[std::size_t(index)]);
        return;
    }
    m_picker.choose();
}

void NoltFlavorPickerOverlay::swipe(int direction)
{
    if (!isOpen())
        return;
    // Dividing by 2.0 gives a kick of 0.5 or -0.5; integer division would give 0.
    kickAllBottles(direction / 2.0);
    m_picker.step(direction);
}

void NoltFlavorPickerOverlay::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Only trackpads report the scroll in pixels.
    if (event->pixelDelta().isNull())
        return;
    // Devices with scroll phases announce a beginning. Without phases, the first event or a long
    // pause counts as one: events 16 ms apart stay in one gesture, a gap of 300 ms starts the
    // next.
    const bool startsGesture = event->phase() == Qt::ScrollBegin
        || (event->phase() == Qt::NoScrollPhase && (!m_sinceWheel.isValid() || m_sinceWheel.elapsed() > newScrollAfterMs));
    // Restarted on each scroll event after the test above has read it, so it measures the gap
    // between events and not the length of the gesture.
    m_sinceWheel.start();
    if (startsGesture)
        m_swipe.begin();
    if (const std::optional<int> turn = m_swipe.move(QPointF(event->pixelDelta())))
        swipe(*turn);
}

void NoltFlavorPickerOverlay::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        stepBy(1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        stepBy(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    // Leaving the picker makes the front flavour the theme.
    case Qt::Key_Escape:
        chooseFront();
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returning before accept() leaves an unhandled key to travel on to the parent widget.
        return;
    }
    event->accept();
}

} // namespace vosk
