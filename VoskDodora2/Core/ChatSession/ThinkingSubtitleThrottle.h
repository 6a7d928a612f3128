#pragma once

#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace vosk {

// Paces the line a turn's background run shows while the agent reasons or
// prepares a tool call: at most one change a second, never the same text
// twice in a row, and the newest text published once the second is up.
// A reset lets the next text through at once. Main thread.
class ThinkingSubtitleThrottle : public QObject {
    Q_OBJECT

public:
    using Publish = std::function<void(const QString& text)>;
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    static constexpr std::chrono::seconds minimumGap{1};

    // publish hands a text to the turn's background run.
    explicit ThinkingSubtitleThrottle(Publish publish, duzudevi::BootClock::Source clock = duzudevi::BootClock::now,
                                      Sleep sleep = defaultSleep(), QObject* parent = nullptr);
    ~ThinkingSubtitleThrottle() override;

    // Publishes the text now, or takes it as the newest for the publish to come.
    void schedule(const QString& text);
    // Hands the waiting text on, unless it is the one shown already.
    void publish();
    // Cancels a scheduled publish and forgets the texts and the last publish time.
    void reset();

    const std::optional<QString>& pending() const { return m_pending; }
    const std::optional<QString>& lastPublished() const { return m_lastPublished; }
    bool hasScheduledPublish() const { return m_scheduled.has_value(); }

private:
    static Sleep defaultSleep();
    static QCoro::Task<> publishAfter(QPointer<ThinkingSubtitleThrottle> self, Sleep sleep, std::chrono::milliseconds wait,
                                      duzudevi::CancellationToken cancellation);
    void cancelScheduledPublish();

    Publish m_publish;
    duzudevi::BootClock::Source m_clock;
    Sleep m_sleep;
    std::optional<QString> m_pending;
    std::optional<QString> m_lastPublished;
    // None stands for the distant past: the next text goes at once.
    std::optional<std::chrono::nanoseconds> m_lastUpdate;
    std::optional<duzudevi::CancellationToken> m_scheduled;
};

} // namespace vosk
