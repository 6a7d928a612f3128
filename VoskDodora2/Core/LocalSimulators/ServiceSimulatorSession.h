#pragma once

#include "Core/Simulators/LocalSimulatorSession.h"
#include "Core/Xcode/XcodeInstall.h"

#include <memory>

namespace servicewire {
class SharedSurface;
}

namespace vosk {

class SimulatorServiceClient;

// A simulator attached through the simulator service: its commands go to
// the service over the client's connection, its appearance and erase go to
// simctl. Made and updated only by SimulatorServiceClient. Main thread.
class ServiceSimulatorSession final : public LocalSimulatorSession {
    Q_OBJECT

public:
    static inline const QString notAttachedText = QStringLiteral("The simulator is not attached.");

    ServiceSimulatorSession(QString device, SimulatorPick pick, XcodeInstall install, SimulatorServiceClient& client);

    SimulatorPick pick() const override { return m_pick; }
    // The Xcode the session was first attached with; a re-attach uses it again.
    const XcodeInstall& install() const { return m_install; }
    // The shared screen, kept alive while any image of it is.
    void showSurface(std::shared_ptr<const servicewire::SharedSurface> surface);

    int doorbell() const override;
    std::optional<QImage> wholeFrame(QSize atMost) const override;

    void key(quint32 usage, bool isDown) override;
    void press(const QString& button) override;
    QCoro::Task<> paste(QString text) override;
    void shake() override;
    // A quarter turn: "landscapeRight", "portraitUpsideDown", "landscapeLeft", "portrait" in turn.
    QCoro::Task<std::optional<QString>> rotate() override;
    QCoro::Task<std::optional<QImage>> snapshot() override;
    QCoro::Task<> erase() override;
    bool isDark() const override { return m_isDark; }
    QCoro::Task<> setDark(bool dark) override;
    // Reads which appearance the simulator shows.
    QCoro::Task<> readAppearance();

    // The screen's pixels turned upright for the rotation the service reported.
    static QImage upright(const QImage& frame, const QString& rotation);

private:
    SimulatorPick m_pick;
    XcodeInstall m_install;
    SimulatorServiceClient& m_client;
    std::shared_ptr<const servicewire::SharedSurface> m_sharedSurface;
    int m_orientation = 0;
    bool m_isDark = false;
};

} // namespace vosk
