#pragma once

#include "Front/AttachedSimulator.h"
#include "Front/SimulatorClient.h"
#include "Front/SimulatorInput.h"

#include <QHash>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarnwicksimulators {

// The service object of one connection: the simulators attached through it
// by UDID (exactly as the app spelled it) and every call of the app turned
// into work on one of them. Lives on the service's thread, which the table
// is confined to.
class SimulatorService : public QObject {
    Q_OBJECT

public:
    using AttachReply = std::function<void(const riduzudidoduravavi::IOSurface& surfaceOrNull, const std::optional<QString>& error)>;
    using RotateReply = std::function<void(const std::optional<QString>& error)>;
    // How an attach failure reads to the app; by default its own sentence.
    using AttachFailureText = std::function<QString(const std::exception& failure)>;

    // No client: no callbacks are ever sent on this connection.
    explicit SimulatorService(std::shared_ptr<SimulatorClient> client, AttachFailureText failureText = {},
                              QObject* parent = nullptr);
    ~SimulatorService() override;

    void attach(QString udid, QString deviceSetPath, QString developerDirectory, AttachReply reply);
    void detach(const QString& udid);
    void input(const QString& udid, SimulatorInput input);
    void rotate(QString udid, QString orientationName, RotateReply reply);
    void shake(const QString& udid);

    // Closes every attached simulator, waiting at most the limit for them.
    QCoro::Task<> closeAll(std::chrono::milliseconds limit);

    std::shared_ptr<AttachedSimulator> attachedSimulator(const QString& udid) const;

private:
    QCoro::Task<> runAttach(QString udid, QString deviceSetPath, AttachReply reply);
    AttachedSimulator::Callbacks callbacksFor(const QString& udid) const;
    void closeLater(std::shared_ptr<AttachedSimulator> simulator);

    const std::shared_ptr<SimulatorClient> m_client;
    const AttachFailureText m_failureText;
    QHash<QString, std::shared_ptr<AttachedSimulator>> m_attached;
};

} // namespace tarnwicksimulators
