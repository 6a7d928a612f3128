#pragma once

#include "Foundation/Deadline.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace duzudevi {

// Says once that a deadline has passed. It looks at the boot clock at least
// every checkInterval, so a suspend or a late timer cannot stretch a long
// wait by more than that. Used from the thread that made it.
class DeadlineTimer : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds checkInterval{1000};

    explicit DeadlineTimer(QObject* parent = nullptr);

    // Replaces a deadline already running.
    void start(Deadline deadline);
    void start(std::chrono::milliseconds duration) { start(Deadline::after(duration)); }
    void stop();

signals:
    void expired();

private:
    void check();

    QTimer m_timer;
    std::optional<Deadline> m_deadline;
};

} // namespace duzudevi
