/*
 * Chains two waits in a sequential group and calls one step as each runs out. The second wait
 * begins when the first ends, so the steps come 750 ms and 2,700 ms after start(). The group and
 * its waits are reused for later starts.
 */
#include "Screens/Welcome/WelcomeEntrySequence.h"

#include "Views/Animation/ClockWait.h"

#include <QSequentialAnimationGroup>

namespace vosk {

WelcomeEntrySequence::WelcomeEntrySequence(Steps steps, QObject* parent)
    : QObject(parent)
    , m_steps(std::move(steps))
    , m_waits(new QSequentialAnimationGroup(this))
{
    // A wait stopped early does not finish: only waits that ran out go on.
    QVariantAnimation* holding = clockWait(bottleFadeIn);
    QVariantAnimation* waitingForPanel = clockWait(panelWait);
    m_waits->addAnimation(holding);
    m_waits->addAnimation(waitingForPanel);
    connect(holding, &QAbstractAnimation::finished, this, [this] { m_steps.releaseMotion(); });
    connect(waitingForPanel, &QAbstractAnimation::finished, this, [this] { m_steps.revealPanel(); });
}

void WelcomeEntrySequence::start()
{
    // Starting a group that is already running has no effect, so it is stopped first to begin
    // again from the first wait.
    m_waits->stop();
    m_waits->start();
}

void WelcomeEntrySequence::cancel()
{
    m_waits->stop();
}

bool WelcomeEntrySequence::isRunning() const
{
    return m_waits->state() == QAbstractAnimation::Running;
}

} // namespace vosk
