#pragma once

#include "Core/Application/DeferredWork.h"
#include "Foundation/Date.h"

#include <QAbstractAnimation>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vosk {

// The one ticker of the app's moving decorations: while at least one
// subscriber's view is visible (and its window not minimized) and its
// subscription neither paused nor resting, it hands every
// such subscriber the current date of the 1/60-second grid once per frame of
// Qt's animation timer; otherwise it stops, so a settled screen uses no CPU.
// Qt's animation clock drives it, so a test's animation driver drives it too.
class FrameTicker final : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<duzudevi::Date()>;
    using FrameHandler = std::function<void(duzudevi::Date)>;

    // What a view holds while it wants frames; ends its frames when dropped.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription();
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

        void setPaused(bool paused);
        bool isPaused() const;
        // No frames until the ticker's clock reaches the date: for a view
        // that knows it stands still until then. A date the clock has
        // reached already asks for no rest.
        void restUntil(duzudevi::Date date);
        bool isResting() const;

    private:
        friend class FrameTicker;
        Subscription(FrameTicker* ticker, int id) : m_ticker(ticker), m_id(id) { }

        QPointer<FrameTicker> m_ticker;
        int m_id = 0;
    };

    explicit FrameTicker(QObject* parent = nullptr);
    ~FrameTicker() override;

    // The ticker of the application's screens.
    static FrameTicker& shared();

    // Where the ticker reads the time; the wall clock unless replaced.
    void setClock(Clock clock);
    // The time as the ticker reads it, for views that count from a start.
    duzudevi::Date now() const { return m_clock(); }
    // How the ticker waits for the end of a rest; a Qt timer unless
    // replaced (a test gives one that follows its clock). The rests under
    // way wait on the new schedule from then on.
    void setWakeSchedule(DeferredWork::Schedule schedule);

    // Frames for `view` while it is visible and the subscription unpaused.
    [[nodiscard]] Subscription subscribe(QWidget* view, FrameHandler onFrame);

    bool isRunning() const;
    // How many subscriptions are held, paused or not.
    std::size_t subscriberCount() const { return m_subscribers.size(); }
    // How many frames were handed out since the ticker was made.
    std::int64_t deliveredFrames() const { return m_deliveredFrames; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Subscriber {
        int id;
        QPointer<QWidget> view;
        FrameHandler onFrame;
        bool paused = false;
        std::optional<duzudevi::Date> restingUntil;
        // Hidden by the window system (its window minimized), though still visible to Qt.
        bool hiddenBySystem = false;
    };
    class Driver;

    Subscriber* find(int id);
    void unsubscribe(int id);
    void forgetView(QObject* view);
    void followSystemHiding(QObject* view, bool hidden);
    void setPaused(int id, bool paused);
    void restUntil(int id, duzudevi::Date date);
    // Waits for the earliest rest to end.
    void armWake();
    // Ends the rests that are over.
    void wake();
    bool wantsFrames(const Subscriber& subscriber) const;
    // Starts or stops the driver as the subscribers need.
    void reconsider();
    void deliverFrame();

    std::vector<Subscriber> m_subscribers;
    std::unique_ptr<Driver> m_driver;
    Clock m_clock;
    DeferredWork::Schedule m_wakeSchedule;
    // Only the latest wake counts; an earlier one finds a newer rest.
    std::uint64_t m_wakeGeneration = 0;
    int m_nextId = 1;
    std::optional<std::int64_t> m_lastTick;
    std::int64_t m_deliveredFrames = 0;
};

} // namespace vosk
