#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"

#include <QStringList>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace standin {

// The Darwin notifications of a stand-in device's simulated system: posted
// by the test, delivered on each observer's queue. How the next
// registration completes is scripted: with a token (the default), an error,
// neither, or held until the test releases it.
class StandInDarwinNotifications : public std::enable_shared_from_this<StandInDarwinNotifications> {
public:
    enum class Completion { token, error, neither, held };

    void observe(const QString& name, std::shared_ptr<duzudevi::SerialQueue> queue, std::function<void()> handler,
                 riduzudidoduravavi::coresim::SimDarwinNotificationCompletion completion);
    void post(const QString& name);
    std::optional<quint64> state(const QString& name) const;
    void setState(const QString& name, quint64 value);

    void completeNextWith(Completion completion, QString errorText = QString());
    // Completes the held registration with a token.
    void releaseHeld();
    // Whether a registration waits for releaseHeld().
    bool holdsRegistration() const;
    // Observers whose token has not been invalidated.
    std::size_t observerCount() const;
    std::size_t invalidatedTokenCount() const;

    void invalidate(quint64 observer);

private:
    struct Observer {
        QString name;
        std::shared_ptr<duzudevi::SerialQueue> queue;
        std::function<void()> handler;
    };
    struct Held {
        quint64 observer = 0;
        std::shared_ptr<duzudevi::SerialQueue> queue;
        riduzudidoduravavi::coresim::SimDarwinNotificationCompletion completion;
    };

    std::shared_ptr<riduzudidoduravavi::coresim::SimDarwinNotificationToken> tokenFor(quint64 observer);

    mutable std::mutex m_mutex;
    std::map<quint64, Observer> m_observers;
    std::map<QString, quint64> m_states;
    quint64 m_lastObserver = 0;
    std::size_t m_invalidated = 0;
    Completion m_next = Completion::token;
    QString m_nextError;
    std::optional<Held> m_held;
};

} // namespace standin
