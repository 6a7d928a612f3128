#pragma once

#include <QObject>

namespace vosk {

// Decides when the application asks the person for a rating. While the
// backend has not switched the prompt on, no prompt is shown. Main thread.
class ReviewPromptCoordinator : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)

public:
    static ReviewPromptCoordinator& shared();

    bool isEnabled() const { return m_isEnabled; }
    // The backend's switch, from its configuration answer.
    void setEnabled(bool enabled);

signals:
    void isEnabledChanged();

private:
    ReviewPromptCoordinator();

    bool m_isEnabled = false;
};

} // namespace vosk
