/*
 * Turns requests to pour, tap, boil or resize into changes of one shared drink, and advances that
 * drink by the time between frames. Setters ignore repeated values, and changes that need motion
 * start the ticking. Frames then reach tick(), which ends the ticking once the drink is idle.
 * Pearls, ice and an empty start wait for the first configure(), because their layout needs a
 * level.
 */
#include "Screens/NoltBottle/NoltSloshMotion.h"

#include <QThread>

#include <algorithm>
#include <cmath>

namespace vosk {

NoltSloshMotion::NoltSloshMotion(QObject* parent)
    : QObject(parent)
{
}

NoltSloshMotion::~NoltSloshMotion()
{
    Q_ASSERT(QThread::currentThread() == thread());
}

void NoltSloshMotion::setStartsEmpty(bool startsEmpty)
{
    m_startsEmpty = startsEmpty;
}

void NoltSloshMotion::setHasPearls(bool hasPearls)
{
    if (hasPearls == m_hasPearls)
        return;
    m_hasPearls = hasPearls;
    if (hasPearls && m_isConfigured)
        m_drink.pearls = NoltPearls::layout(m_drink.slosh.level);
    else
        m_drink.pearls.reset();
    emit changed();
}

void NoltSloshMotion::setHasIce(bool hasIce)
{
    if (hasIce == m_hasIce)
        return;
    m_hasIce = hasIce;
    if (hasIce && m_isConfigured)
        m_drink.ice = NoltIce::layout(m_drink.slosh.level);
    else
        m_drink.ice.reset();
    emit changed();
}

void NoltSloshMotion::setPour(NoltPour pour)
{
    if (pour == m_drink.pour)
        return;
    m_drink.pour = pour;
    emit changed();
}

void NoltSloshMotion::setTarget(double target)
{
    // Replaced before the comparison: NaN equals nothing, so it would otherwise count as a new
    // target on each call.
    const double sane = std::isfinite(target) ? target : 0.0;
    if (sane == m_drink.target)
        return;
    m_drink.target = sane;
    emit changed();
    start();
}

void NoltSloshMotion::setTracking(bool tracking)
{
    if (tracking == m_drink.isTracking)
        return;
    m_drink.isTracking = tracking;
    emit changed();
    start();
}

void NoltSloshMotion::configure(double width, double height, double level, bool respondsToMotion)
{
    // At least one point, since the surface line divides by the bottle's height.
    const auto sizeOf = [](double points) { return std::isfinite(points) ? std::max(points, 1.0) : 1.0; };
    m_drink.slosh.bottleSize = {sizeOf(width), sizeOf(height)};
    m_respondsToMotion = respondsToMotion;
    if (!m_isConfigured) {
        m_drink.setUp(level, m_hasPearls, m_hasIce);
        m_isConfigured = true;
        if (m_startsEmpty) {
            m_startsEmpty = false;
            m_drink.reset();
        }
    }
    emit changed();
    start();
}

void NoltSloshMotion::start()
{
    startTicking();
}

void NoltSloshMotion::stop()
{
    stopTicking();
}

void NoltSloshMotion::startTicking()
{
    if (m_isTicking)
        return;
    m_isTicking = true;
    // Forgets the time before the pause, or the whole pause would be simulated as one step.
    m_lastTick.reset();
    emit tickingChanged(true);
}

void NoltSloshMotion::stopTicking()
{
    if (!m_isTicking)
        return;
    m_isTicking = false;
    emit tickingChanged(false);
}

void NoltSloshMotion::tick(double timestamp)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_isTicking || !std::isfinite(timestamp))
        return;
    // Frames at 2.00, 2.00 and 2.02 s note the time, do nothing, then advance by 0.02 s.
    if (!m_lastTick || timestamp <= *m_lastTick) {
        if (!m_lastTick)
            m_lastTick = timestamp;
        return;
    }
    m_drink.advance(timestamp - *m_lastTick);
    m_lastTick = timestamp;
    emit changed();
    // Checked after changed(), so the resting picture is drawn too.
    if (m_drink.isIdle())
        stopTicking();
}

void NoltSloshMotion::kick(double strength)
{
    m_drink.kick(strength);
    startTicking();
}

void NoltSloshMotion::holdEmpty()
{
    // Otherwise the first configure() would still start the pour.
    m_startsEmpty = false;
    m_drink.isHeldEmpty = true;
    if (m_isConfigured)
        m_drink.empty();
    emit changed();
}

void NoltSloshMotion::releaseHeldEmpty()
{
    m_drink.isHeldEmpty = false;
    if (m_isConfigured) {
        reset();
        start();
    } else {
        m_startsEmpty = true;
    }
}

void NoltSloshMotion::reset()
{
    m_drink.reset();
    emit changed();
}

void NoltSloshMotion::boil()
{
    m_drink.boil();
    startTicking();
}

void NoltSloshMotion::addViewer()
{
    ++m_viewers;
}

void NoltSloshMotion::removeViewer()
{
    const int before = m_viewers;
    // Never below zero, so a surplus removal can't swallow a later viewer's count.
    m_viewers = std::max(m_viewers - 1, 0);
    if (before <= 1)
        stop();
}

} // namespace vosk
