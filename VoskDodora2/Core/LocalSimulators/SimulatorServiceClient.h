#pragma once

#include "Json/Json.h"
#include "Core/Simulators/SimulatorPick.h"
#include "Core/Xcode/XcodeInstall.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace servicewire {
class SharedSurface;
struct WireMessage;
}

namespace vosk {

class ServiceSimulatorSession;
class SimulatorServiceConnection;

// The app's one client of the simulator service: it attaches simulators of
// the app's device set, keeps one session per attached device up to date
// from the service's calls back, and outlives crashes of the service by
// attaching every session again, up to three losses in a row. Main thread.
class SimulatorServiceClient final : public QObject {
    Q_OBJECT

public:
    struct Services {
        // The service program (the one installed beside the app, or a test's stand-in).
        QString serviceProgram;
        // The wait before an attach gives up.
        std::function<QCoro::Task<>(std::chrono::milliseconds)> sleep;

        static Services application();
    };

    static inline const QString stoppedText = QStringLiteral("The simulator service stopped.");
    static inline const QString unreadableScreenText = QStringLiteral("The simulator's screen could not be read.");
    static constexpr std::chrono::seconds attachLimit{30};

    static SimulatorServiceClient& shared();
    explicit SimulatorServiceClient(Services services = Services::application(), QObject* parent = nullptr);
    ~SimulatorServiceClient() override;

    // The shared client's services; the screen harness names its stand-in.
    // A running service is ended, so the next attach starts the named one.
    void setServices(Services services);

    // The device's live session, or its session attached anew; throws AttachFailure.
    QCoro::Task<std::shared_ptr<ServiceSimulatorSession>> session(QString device, SimulatorPick pick, XcodeInstall install);
    // Forgets the device's session and tells the service.
    void detach(const QString& device);
    std::shared_ptr<ServiceSimulatorSession> existingSession(const QString& device) const;
    int restarts() const { return m_restarts; }

    // The current connection, started when there is none; none when the
    // service cannot start.
    SimulatorServiceConnection* connect();
    // Sends a call without a reply, when there is a connection to be had.
    void send(const QString& selector, duzudevi::Json arguments);

private:
    QCoro::Task<std::shared_ptr<const servicewire::SharedSurface>> requestSurface(QString device, XcodeInstall install);
    void connectionLost(SimulatorServiceConnection* from);
    void reattach(std::shared_ptr<ServiceSimulatorSession> session);
    void apply(const servicewire::WireMessage& message, const QList<int>& descriptors);

    Services m_services;
    std::unique_ptr<SimulatorServiceConnection> m_connection;
    std::map<QString, std::shared_ptr<ServiceSimulatorSession>> m_sessions;
    int m_restarts = 0;
};

} // namespace vosk
