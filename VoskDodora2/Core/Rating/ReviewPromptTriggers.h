#pragma once

#include <QObject>
#include <QString>

namespace vosk {

// What the rating prompt hears from the services: the backend's switch and
// every prompt a person sends. The application's review prompt coordinator
// follows it, so the services need not know the screens. Main thread.
class ReviewPromptTriggers : public QObject {
    Q_OBJECT

public:
    static ReviewPromptTriggers& shared();

    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);
    // A person sent the prompt of that ordinal in the chat.
    void promptSent(qint64 ordinal, const QString& chatID);

signals:
    void enabledChanged(bool enabled);
    void sentPrompt(qint64 ordinal, const QString& chatID);

private:
    ReviewPromptTriggers() = default;

    bool m_isEnabled = false;
};

} // namespace vosk
