/*
 * Keeps the line's frame and shows the explanation for a limited time. Each show cancels the
 * earlier wait before launching its own, so a new tap extends the time.
 */
#include "Screens/HomeGreeting/HomeAllowanceNote.h"

#include "Foundation/TaskLauncher.h"

namespace vosk {

HomeAllowanceNote::HomeAllowanceNote(HomeSleep sleep, QObject* parent)
    : QObject(parent)
    , m_sleep(std::move(sleep))
{
}

HomeAllowanceNote::~HomeAllowanceNote()
{
    cancelHiding();
}

void HomeAllowanceNote::setFrame(const QRectF& frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    emit frameChanged(frame);
}

void HomeAllowanceNote::show()
{
    cancelHiding();
    setShown(true);
    const duzudevi::CancellationToken cancellation;
    m_hiding = cancellation;
    duzudevi::launchTask(this, QStringLiteral("homeAllowanceNote"), [self = QPointer(this), sleep = m_sleep, cancellation] {
        return hideAfterWait(self, sleep, cancellation);
    });
}

// Static and given copies, because the object may be gone when the wait ends; hence the test of
// `self`.
QCoro::Task<> HomeAllowanceNote::hideAfterWait(QPointer<HomeAllowanceNote> self, HomeSleep sleep,
                                               duzudevi::CancellationToken cancellation)
{
    try {
        co_await sleep(shownFor, cancellation);
    } catch (const duzudevi::CancelledError&) {
        co_return;
    }
    // Without the token check, a wait cancelled just as its sleep ended would hide a newer tap's
    // explanation.
    if (!self || cancellation.isCancelled())
        co_return;
    // Reset before the signal: a listener calling show() would otherwise lose its new token.
    self->m_hiding.reset();
    self->setShown(false);
}

void HomeAllowanceNote::setShown(bool shown)
{
    if (shown == m_isShown)
        return;
    m_isShown = shown;
    emit shownChanged(shown);
}

void HomeAllowanceNote::cancelHiding()
{
    if (m_hiding)
        m_hiding->cancel();
    m_hiding.reset();
}

} // namespace vosk
