#pragma once

#include "AppShell/LaunchSteps.h"

#include <QMetaObject>
#include <QObject>

#include <optional>

namespace vosk {

// Runs the launch sequence once when the application starts: the folders
// and the library's configuration first, then everything that reads chats
// or projects, with the tools installed before any agent request. Main thread.
class VoskAppDelegate : public QObject {
    Q_OBJECT

public:
    static inline const QString directoriesFailure = QStringLiteral("Failed to initialize app directories");

    explicit VoskAppDelegate(QObject* parent = nullptr);
    ~VoskAppDelegate() override;

    // False only when a folder could not be made; the failure is written to
    // standard error and the application must stop.
    bool launch(LaunchSteps steps);

    // Adopts the earlier app's sign-in once protected data becomes available.
    void waitForProtectedData();
    void protectedDataBecameAvailable();
    bool isWaitingForProtectedData() const { return m_protectedDataObserver.has_value(); }
    // The integration services the launch made for the windows; none before it or where a test made none.
    IntegrationServices* integrations() const { return m_integrations; }

private:
    LaunchSteps m_steps;
    IntegrationServices* m_integrations = nullptr;
    std::optional<QMetaObject::Connection> m_protectedDataObserver;
};

} // namespace vosk
