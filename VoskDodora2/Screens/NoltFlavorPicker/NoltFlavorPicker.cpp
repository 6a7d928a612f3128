/*
 * Runs the picker through its phases, with a spring moving the presented values toward the
 * targets. open() needs a known bottle frame, and the end of its spring admits step, turnTo and
 * choose, which act only in the open phase. choose saves the flavour at once, but the tint follows
 * in finishClosing, when the dish has gone.
 */
#include "Screens/NoltFlavorPicker/NoltFlavorPicker.h"

#include "Screens/NoltBottle/NoltFlavorMotions.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Views/Animation/SpringAnimation.h"
#include "Views/Style/NoltTint.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vosk {
namespace {

constexpr double turnResponse = 0.45;
constexpr double turnDamping = 0.86;
constexpr std::chrono::milliseconds openingDelay{35};

int indexOf(NoltFlavor flavor)
{
    const auto& all = NoltFlavors::allCases;
    return int(std::find(all.begin(), all.end(), flavor) - all.begin());
}

} // namespace

NoltFlavorPicker::NoltFlavorPicker(NoltTint& tint, DeferredWork::Schedule schedule, QObject* parent)
    : QObject(parent)
    , m_tint(tint)
    , m_schedule(std::move(schedule))
    , m_flavor(NoltFlavors::stored())
    , m_hero(NoltFlavors::stored())
{
}

NoltFlavorPicker::~NoltFlavorPicker()
{
    // A spring cut short still ends what it was animating.
    if (m_spring)
        m_spring->stop();
}

long long NoltFlavorPicker::wholeStep(double focus)
{
    // llround has no defined result for NaN or infinity, so those count as step 0.
    return std::llround(std::isfinite(focus) ? focus : 0.0);
}

NoltFlavor NoltFlavorPicker::flavorAt(double focus)
{
    // The focus runs on past a full turn in both directions, and the mask wraps it: 9 gives index
    // 1 and -1 gives 7, where % would leave -1.
    return NoltFlavors::allCases[std::size_t(wholeStep(focus) & 7)];
}

void NoltFlavorPicker::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit changed();
}

void NoltFlavorPicker::setFocus(double focus)
{
    if (!std::isfinite(focus))
        return;
    const bool moved = focus != m_focus;
    m_focus = focus;
    m_presentedFocus = focus;
    // While the dish opens or closes nothing new is poured; open() has already entered the flavour
    // in use as filled.
    if (m_phase == Phase::open)
        pourIfNew(focusedFlavor());
    if (moved)
        emit changed();
}

void NoltFlavorPicker::pourIfNew(NoltFlavor flavor)
{
    // insert reports false for a flavour already poured in this presentation, so its bottle is
    // released just once.
    if (!m_filled.insert(flavor).second)
        return;
    NoltFlavorMotions::motion(flavor).releaseHeldEmpty();
}

void NoltFlavorPicker::emptyAllBut(NoltFlavor kept)
{
    for (const NoltFlavor flavor : NoltFlavors::allCases) {
        if (flavor != kept)
            NoltFlavorMotions::motion(flavor).holdEmpty();
    }
}

void NoltFlavorPicker::open()
{
    // Written as a negated comparison, the width test also refuses NaN.
    if (m_phase != Phase::closed || !(m_homeBottleFrame.width() > 0))
        return;
    const int index = indexOf(m_flavor);
    m_hero = m_flavor;
    m_filled = {m_flavor};
    emptyAllBut(m_flavor);
    // The dish starts half a step short of its place.
    m_focus = m_presentedFocus = index - 0.5;
    // With index 3 the dish starts at focus 2.5, and the delayed spring carries it to 3 while
    // appear goes from 0 to 1.
    m_appear = m_presentedAppear = 0;
    m_phase = Phase::opening;
    m_isPresented = true;
    emit changed();
    NoltFlavorMotions::motion(m_flavor).kick(0.45);
    DeferredWork::runAfter(this, m_schedule, openingDelay, [this, index] {
        animateTo(index, 1, 0.62, 0.84, [this] {
            // A spring stopped early runs its completion too, so the phase is checked before it
            // advances.
            if (m_phase == Phase::opening)
                setPhase(Phase::open);
        });
    });
}

void NoltFlavorPicker::step(int delta)
{
    if (m_phase != Phase::open)
        return;
    // Steps count from the target, not from the presented value: two quick steps from 3 reach 5
    // even if the dish has only got to 3.4.
    animateTo(double(wholeStep(m_focus) + delta), m_appear, turnResponse, turnDamping, {});
}

void NoltFlavorPicker::turnTo(NoltFlavor flavor)
{
    if (m_phase != Phase::open)
        return;
    const long long from = wholeStep(m_focus);
    // Takes the shorter way round: from step 7 to index 0 the remainder is -7, which becomes 1, so
    // the dish goes on to step 8. A distance of exactly 4 keeps its sign.
    long long distance = (indexOf(flavor) - from) % 8;
    if (distance > 4)
        distance -= 8;
    if (distance < -4)
        distance += 8;
    animateTo(double(from + distance), m_appear, turnResponse, turnDamping, {});
}

void NoltFlavorPicker::choose()
{
    if (m_phase != Phase::open)
        return;
    const NoltFlavor chosen = focusedFlavor();
    const NoltFlavor previous = m_flavor;
    // Flavour and hero are set before setPhase emits changed, so observers of the closing phase
    // already read the new choice.
    m_flavor = chosen;
    m_hero = chosen;
    NoltFlavors::save(chosen);
    if (chosen != previous)
        emit themeSelected(chosen, previous);
    setPhase(Phase::closing);
    NoltFlavorMotions::motion(chosen).kick(0.35);
    animateTo(double(wholeStep(m_focus)), 0, 0.55, 0.9, [this] { finishClosing(); });
    // The overlay must not keep covering the home screen if the spring never ends.
    DeferredWork::runAfter(this, m_schedule, longestClose, [this] { finishClosing(); });
}

void NoltFlavorPicker::finishClosing()
{
    // The closing spring and the deadline both call this; once the picker is closed, the second
    // call does nothing.
    if (m_phase != Phase::closing)
        return;
    m_phase = Phase::closed;
    m_isPresented = false;
    m_presentedFocus = m_focus;
    m_presentedAppear = m_appear;
    emptyAllBut(m_flavor);
    m_filled.clear();
    emit changed();
    m_tint.setFlavor(m_flavor);
}

void NoltFlavorPicker::noteHomeBottleFrame(const QRectF& frame)
{
    // The frame is frozen while the picker is presented, which keeps the flying bottle's home end
    // in place.
    if (m_phase != Phase::closed || frame == m_homeBottleFrame)
        return;
    m_homeBottleFrame = frame;
    emit changed();
}

void NoltFlavorPicker::animateTo(double focus, double appear, double response, double dampingFraction,
                                 std::function<void()> completion)
{
    if (m_spring)
        m_spring->stop();
    const double focusFrom = m_presentedFocus;
    const double appearFrom = m_presentedAppear;
    m_appear = appear;
    // Stored at once: a turn pours its target as soon as it begins.
    setFocus(focus);
    // setFocus has also put the presented focus on the target; without its start value back, the
    // first frame would show the turn as finished.
    m_presentedFocus = focusFrom;
    auto* spring = new SpringAnimation(response, dampingFraction, this);
    m_spring = spring;
    spring->setStartValue(0.0);
    spring->setEndValue(1.0);
    spring->setDuration(SpringAnimation::settlingMilliseconds(response, dampingFraction));
    connect(spring, &QVariantAnimation::valueChanged, this, [this, focusFrom, appearFrom, focus, appear](const QVariant& value) {
        const double progress = value.toDouble();
        m_presentedFocus = focusFrom + (focus - focusFrom) * progress;
        m_presentedAppear = appearFrom + (appear - appearFrom) * progress;
        emit changed();
    });
    // Stopped early or settled, the spring ends what it animated.
    connect(spring, &QAbstractAnimation::stateChanged, this, [this, spring, focus, appear, completion](QAbstractAnimation::State state) {
        if (state != QAbstractAnimation::Stopped)
            return;
        m_presentedFocus = focus;
        m_presentedAppear = appear;
        // The spring is still emitting this signal, so it can't be deleted on the spot.
        spring->deleteLater();
        if (completion)
            completion();
    });
    spring->start();
}

} // namespace vosk
