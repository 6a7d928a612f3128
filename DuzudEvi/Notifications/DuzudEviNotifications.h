#pragma once

#include <QObject>
#include <QString>

namespace duzudevi {

// The library's process-wide announcements: one signal per notification
// name. The hub lives on the application's main thread, and every signal is
// emitted there, so observers may touch screens directly.
class DuzudEviNotifications : public QObject {
    Q_OBJECT

public:
    static inline const QString chatGPTAuthDidChangeName = QStringLiteral("DuzudEvi.ChatGPTAuthDidChange");
    static inline const QString gitHubAuthDidChangeName = QStringLiteral("DuzudEvi.GitHubAuthDidChange");
    static inline const QString gitHubDidRequestSignInName = QStringLiteral("DuzudEvi.GitHubDidRequestSignIn");
    static inline const QString integrationStoreDidChangeName = QStringLiteral("IntegrationStoreDidChange");
    static inline const QString toolViewsDidChangeName = QStringLiteral("ToolViewsDidChange");

    static DuzudEviNotifications& shared();

    // Emits the signal on the main thread, without waiting for it.
    void postChatGPTAuthDidChange();
    // Emits integrationStoreDidChange on the main thread later, never at once. Any thread.
    void postIntegrationStoreDidChange();
    void postToolViewsDidChange(const QString& viewID);

signals:
    // "DuzudEvi.ChatGPTAuthDidChange": a ChatGPT sign-in completed or the
    // person signed out.
    void chatGPTAuthDidChange();
    // "DuzudEvi.GitHubAuthDidChange": the GitHub sign-in or one of its flags
    // changed.
    void gitHubAuthDidChange();
    // "DuzudEvi.GitHubDidRequestSignIn": an operation started waiting for the
    // person to sign in to GitHub.
    void gitHubDidRequestSignIn();
    // "IntegrationStoreDidChange": the connected integrations, one of their
    // catalogs, or the readability of their list changed.
    void integrationStoreDidChange();
    // "ToolViewsDidChange": a saved view of a tool's page was written (or
    // its write failed); the view's id.
    void toolViewsDidChange(const QString& viewID);

private:
    DuzudEviNotifications();
};

} // namespace duzudevi
