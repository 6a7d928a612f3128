#pragma once

#include <QObject>
#include <QString>

namespace vosk {

// Whether the person shares their chats for AI training. The choice is kept
// in the settings; without one, sharing counts as on. Lives on the main
// thread.
class AITrainingSharing : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOptedIn READ isOptedIn NOTIFY isOptedInChanged)

public:
    static inline const QString optedInKey = QStringLiteral("tarnwick.aiTrainingSharing.optedIn");

    static AITrainingSharing& shared();

    bool isOptedIn() const { return m_isOptedIn; }

    // The person's own choice from the switch: stored and reported, unless
    // it is the choice already shown. Main thread.
    void setOptedIn(bool optedIn);
    // Forgets a stored "on" at sign-out; the shared object then shows
    // sharing on (later, on the main thread). A stored "off" stays: it is
    // the person's consent, not the account's. Any thread.
    static void reload();
    // After a sign-in by the method ("apple" or "google"): turns sharing on
    // and reports it, unless the person has made a choice of their own.
    // Main thread.
    void autoOptIn(const QString& method);

signals:
    // Emitted at every assignment.
    void isOptedInChanged();

private:
    AITrainingSharing();
    void show(bool optedIn);

    bool m_isOptedIn = true;
};

} // namespace vosk
