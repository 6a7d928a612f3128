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

    // Forgets the stored choice; the shared object then shows sharing on
    // (later, on the main thread). Any thread.
    static void reload();
    // Turns sharing on after a sign-in by the method ("apple" or "google")
    // and reports it. Main thread.
    void autoOptIn(const QString& method);

signals:
    // Emitted at every assignment.
    void isOptedInChanged();

private:
    AITrainingSharing();
    void setOptedIn(bool optedIn);

    bool m_isOptedIn = true;
};

} // namespace vosk
