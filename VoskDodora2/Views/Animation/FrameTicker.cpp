#include "Views/Animation/FrameTicker.h"

#include "Views/Animation/AmbientSchedule.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace vosk {

using duzudevi::Date;

// An animation without end whose every frame is a tick.
class FrameTicker::Driver final : public QAbstractAnimation {
public:
    explicit Driver(FrameTicker& ticker) : m_ticker(ticker) { }
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { m_ticker.deliverFrame(); }

private:
    FrameTicker& m_ticker;
};

FrameTicker::Subscription::~Subscription()
{
    if (m_ticker)
        m_ticker->unsubscribe(m_id);
}

FrameTicker::Subscription::Subscription(Subscription&& other) noexcept
    : m_ticker(std::exchange(other.m_ticker, nullptr)), m_id(std::exchange(other.m_id, 0))
{
}

FrameTicker::Subscription& FrameTicker::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        if (m_ticker)
            m_ticker->unsubscribe(m_id);
        m_ticker = std::exchange(other.m_ticker, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void FrameTicker::Subscription::setPaused(bool paused)
{
    if (m_ticker)
        m_ticker->setPaused(m_id, paused);
}

bool FrameTicker::Subscription::isPaused() const
{
    if (!m_ticker)
        return true;
    const Subscriber* subscriber = m_ticker->find(m_id);
    return !subscriber || subscriber->paused;
}

void FrameTicker::Subscription::restUntil(Date date)
{
    if (m_ticker)
        m_ticker->restUntil(m_id, date);
}

bool FrameTicker::Subscription::isResting() const
{
    if (!m_ticker)
        return false;
    const Subscriber* subscriber = m_ticker->find(m_id);
    return subscriber && subscriber->restingUntil.has_value();
}

FrameTicker::FrameTicker(QObject* parent)
    : QObject(parent), m_driver(std::make_unique<Driver>(*this)), m_clock([] { return Date::now(); })
{
}

FrameTicker::~FrameTicker() = default;

FrameTicker& FrameTicker::shared()
{
    // Never destroyed: it would stop its animation after Qt's timers are gone.
    static auto* ticker = new FrameTicker;
    return *ticker;
}

void FrameTicker::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_lastTick.reset();
}

void FrameTicker::setWakeSchedule(DeferredWork::Schedule schedule)
{
    m_wakeSchedule = std::move(schedule);
    // A wait given to the old schedule may never end (a test's clock that
    // is gone): the earliest rest is waited for again.
    armWake();
}

FrameTicker::Subscription FrameTicker::subscribe(QWidget* view, FrameHandler onFrame)
{
    const int id = m_nextId++;
    m_subscribers.push_back({id, view, std::move(onFrame), false, std::nullopt});
    view->installEventFilter(this);
    // A widget tells of its end before its guards are cleared, while it
    // still counts as visible.
    connect(view, &QObject::destroyed, this, &FrameTicker::forgetView, Qt::UniqueConnection);
    reconsider();
    return Subscription(this, id);
}

bool FrameTicker::isRunning() const
{
    return m_driver->state() == QAbstractAnimation::Running;
}

bool FrameTicker::eventFilter(QObject* watched, QEvent* event)
{
    // A minimized window's widgets get a hide from the window system and stay
    // visible to Qt; nothing of them is on screen, so they take no frames.
    if (event->type() == QEvent::Hide && event->spontaneous())
        followSystemHiding(watched, true);
    else if (event->type() == QEvent::Show)
        followSystemHiding(watched, false);
    else if (event->type() == QEvent::Hide)
        reconsider();
    return QObject::eventFilter(watched, event);
}

FrameTicker::Subscriber* FrameTicker::find(int id)
{
    auto found = std::find_if(m_subscribers.begin(), m_subscribers.end(),
                              [id](const Subscriber& subscriber) { return subscriber.id == id; });
    return found == m_subscribers.end() ? nullptr : &*found;
}

void FrameTicker::unsubscribe(int id)
{
    std::erase_if(m_subscribers, [id](const Subscriber& subscriber) { return subscriber.id == id; });
    reconsider();
}

void FrameTicker::forgetView(QObject* view)
{
    for (Subscriber& subscriber : m_subscribers) {
        if (subscriber.view == view)
            subscriber.view = nullptr;
    }
    reconsider();
}

void FrameTicker::followSystemHiding(QObject* view, bool hidden)
{
    for (Subscriber& subscriber : m_subscribers) {
        if (subscriber.view == view)
            subscriber.hiddenBySystem = hidden;
    }
    reconsider();
}

void FrameTicker::setPaused(int id, bool paused)
{
    if (Subscriber* subscriber = find(id)) {
        subscriber->paused = paused;
        reconsider();
    }
}

void FrameTicker::restUntil(int id, Date date)
{
    Subscriber* subscriber = find(id);
    // A frame's date lies on the grid, at or before the clock: a rest that
    // ends before the clock's moment has nothing left to wait for.
    if (!subscriber || !(m_clock() < date))
        return;
    subscriber->restingUntil = date;
    reconsider();
    armWake();
}

void FrameTicker::armWake()
{
    std::optional<Date> earliest;
    for (const Subscriber& subscriber : m_subscribers) {
        if (subscriber.restingUntil && (!earliest || *subscriber.restingUntil < *earliest))
            earliest = subscriber.restingUntil;
    }
    if (!earliest)
        return;
    const double seconds = std::max(0.0, earliest->secondsSince(m_clock()));
    const auto delay = std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
    const std::uint64_t generation = ++m_wakeGeneration;
    DeferredWork::runAfter(this, m_wakeSchedule, delay, [this, generation] {
        if (generation == m_wakeGeneration)
            wake();
    });
}

void FrameTicker::wake()
{
    const Date now = m_clock();
    for (Subscriber& subscriber : m_subscribers) {
        if (subscriber.restingUntil && !(now < *subscriber.restingUntil))
            subscriber.restingUntil.reset();
    }
    reconsider();
    armWake();
}

bool FrameTicker::wantsFrames(const Subscriber& subscriber) const
{
    return !subscriber.paused && !subscriber.restingUntil && !subscriber.hiddenBySystem && subscriber.view
        && subscriber.view->isVisible();
}

void FrameTicker::reconsider()
{
    const bool needed = std::any_of(m_subscribers.begin(), m_subscribers.end(),
                                    [this](const Subscriber& subscriber) { return wantsFrames(subscriber); });
    if (needed && !isRunning()) {
        m_lastTick.reset();
        m_driver->start();
    } else if (!needed && isRunning()) {
        m_driver->stop();
    }
}

void FrameTicker::deliverFrame()
{
    const std::int64_t tick = AmbientSchedule::tickAtOrBefore(m_clock());
    if (m_lastTick == tick)
        return;
    m_lastTick = tick;
    ++m_deliveredFrames;
    const Date date = AmbientSchedule::dateOfTick(tick);
    // A handler may subscribe or unsubscribe: walk the ids as they stood.
    std::vector<int> ids;
    for (const Subscriber& subscriber : m_subscribers)
        ids.push_back(subscriber.id);
    for (int id : ids) {
        Subscriber* subscriber = find(id);
        if (subscriber && wantsFrames(*subscriber)) {
            FrameHandler handler = subscriber->onFrame;
            handler(date);
        }
    }
}

} // namespace vosk
