#pragma once

#include "Screens/Rating/RatingSheet.h"
#include "Foundation/Date.h"
#include "Logging/VidivLogger.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;

namespace vosk {

class AppState;
enum class AnalyticsEvent;

// Decides when the application asks the person for a rating, shows the
// rating sheet over the front window, moves the schedule by the answer and
// reports each step as a log line and an analytics event. While the backend
// has not switched the prompt on, no prompt is shown. Main thread.
class ReviewPromptCoordinator : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)

public:
    // What the coordinator needs of the world; the shared one uses the real
    // application, tests pass fakes.
    struct Environment {
        AppState* appState = nullptr;
        std::function<duzudevi::Date()> now;
        // The window the sheet is shown over; none when no window is active.
        std::function<QWidget*()> frontWindow;
        std::function<void(const QUrl&)> openURL;
        // The page where the person writes a review; empty when the build has none.
        QUrl writeReviewURL;
    };

    static Environment applicationEnvironment();
    static ReviewPromptCoordinator& shared();

    explicit ReviewPromptCoordinator(Environment environment, QObject* parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }
    // The backend's switch, from its configuration answer.
    void setEnabled(bool enabled);

    // A prompt was added to a chat; the ordinal counts the account's prompts
    // on this computer, this one included (0 without an account).
    void considerPrompt(qint64 ordinal, std::optional<QString> chatID);

    // The sheet's answers.
    void rateTapped();
    void writeReviewTapped();
    void sendFeedbackTapped();
    void closeTapped();

    bool isWaitingForForeground() const { return m_isWaitingForForeground; }
    // The sheet on screen; none while no ask is shown.
    RatingSheet* sheet() const { return m_sheet; }

signals:
    void isEnabledChanged();

private:
    ReviewPromptCoordinator();

    void presentSheet();
    void sheetDismissed();
    void appDidBecomeActive();
    void report(AnalyticsEvent event, const QString& message, QVariantMap fields,
                duzudevi::VidivLogLevel level = duzudevi::VidivLogLevel::info,
                std::optional<QString> chatID = std::nullopt);
    void reportNoForegroundWindow();

    Environment m_environment;
    bool m_isEnabled = false;
    std::optional<QString> m_chatID;
    qint64 m_promptOrdinal = 0;
    bool m_isWaitingForForeground = false;
    QPointer<RatingSheet> m_sheet;
    // The window the ask is shown in; the system's review request (none on
    // this platform) would be tied to it.
    QPointer<QWidget> m_askWindow;
    bool m_didRate = false;
    bool m_didSendFeedback = false;
    QString m_closedVia;
};

} // namespace vosk
