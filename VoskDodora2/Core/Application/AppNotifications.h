#pragma once

#include <QObject>
#include <QString>

namespace vosk {

// The application's process-wide announcements: one signal per notification
// name, always emitted on the main thread.
class AppNotifications : public QObject {
    Q_OBJECT

public:
    static inline const QString voskAuthDidChangeName = QStringLiteral("Tarnwick.VoskAuthDidChange");
    static inline const QString runConfigurationStoreDidChangeName = QStringLiteral("RunConfigurationStoreDidChange");
    static inline const QString projectIconStoreDidChangeName = QStringLiteral("ProjectIconStoreDidChange");
    static inline const QString macApprovalsDidChangeName = QStringLiteral("MacApprovals.didChange");
    static inline const QString roadmapStoreDidChangeName = QStringLiteral("RoadmapStoreDidChange");
    static inline const QString roadmapSwitchDidChangeName = QStringLiteral("RoadmapSwitchDidChange");
    static inline const QString apiKeyStoreDidChangeName = QStringLiteral("ApiKeyStoreDidChange");
    static inline const QString projectUseSwitchDidChangeName = QStringLiteral("ProjectUseSwitchDidChange");
    static inline const QString projectIntegrationSwitchesDidChangeName
        = QStringLiteral("ProjectIntegrationSwitchesDidChange");

    static AppNotifications& shared();

    // Emits voskAuthDidChange on the main thread later, never at once. Any thread.
    void postVoskAuthDidChange();
    // Emits runConfigurationStoreDidChange at once, on the calling thread;
    // receivers on the main thread hear it through a queued connection.
    void postRunConfigurationStoreDidChange(const QString& projectFolder);
    // Emits projectIconStoreDidChange at once, on the calling thread.
    void postProjectIconStoreDidChange(const QString& repositoryFolder);
    // Emits macApprovalsDidChange at once, on the calling thread (the main one).
    void postMacApprovalsDidChange();
    // Emits roadmapStoreDidChange on the main thread later, never at once. Any thread.
    void postRoadmapStoreDidChange(const QString& projectFolder);
    // Emits roadmapSwitchDidChange on the main thread later, never at once. Any thread.
    void postRoadmapSwitchDidChange(const QString& projectFolder);
    // Emits openAIKeyDidChange at once, on the calling thread (the main one).
    void postOpenAIKeyDidChange();
    // Emits apiKeyStoreDidChange on the main thread later, never at once. Any thread.
    void postApiKeyStoreDidChange(const QString& projectFolder);
    // Emits projectUseSwitchDidChange on the main thread later, never at once. Any thread.
    void postProjectUseSwitchDidChange(const QString& projectFolder);
    // Emits projectIntegrationSwitchesDidChange on the main thread later, never at once. Any thread.
    void postProjectIntegrationSwitchesDidChange(const QString& projectFolder);

signals:
    // "Tarnwick.VoskAuthDidChange": the backend session or the request to
    // sign in changed; observers read the current account again.
    void voskAuthDidChange();
    // "RunConfigurationStoreDidChange": a project's repository types or last
    // builds were saved; the folder is the project's, as the writer named it.
    void runConfigurationStoreDidChange(const QString& projectFolder);
    // "ProjectIconStoreDidChange": a tool wrote a new icon into the
    // repository; the project list loads that project's icon again.
    void projectIconStoreDidChange(const QString& repositoryFolder);
    // "MacApprovals.didChange": Always Allowed grants were saved, or a save
    // was tried and failed; lists of grants read them again from disk.
    void macApprovalsDidChange();
    // "RoadmapStoreDidChange": a project's roadmap file was written; the
    // folder is the project's, as the writer named it.
    void roadmapStoreDidChange(const QString& projectFolder);
    // "RoadmapSwitchDidChange": a project's roadmap was switched on or off.
    void roadmapSwitchDidChange(const QString& projectFolder);
    // The person saved or removed their OpenAI API key; observers read
    // again whether one is stored.
    void openAIKeyDidChange();
    // "ApiKeyStoreDidChange": a project's API key registrations or values
    // changed; observers read again what they show, whatever the folder.
    void apiKeyStoreDidChange(const QString& projectFolder);
    // "ProjectUseSwitchDidChange": a project's "Use Without Asking" switch was
    // set; the folder is the project's, as the writer named it.
    void projectUseSwitchDidChange(const QString& projectFolder);
    // "ProjectIntegrationSwitchesDidChange": a project's integrations were
    // switched on or off; its workspaces read the switches again. The folder
    // is the project's.
    void projectIntegrationSwitchesDidChange(const QString& projectFolder);

private:
    AppNotifications();
};

} // namespace vosk
