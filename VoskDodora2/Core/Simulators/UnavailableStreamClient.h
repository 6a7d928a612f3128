#pragma once

#include "Core/Simulators/SimulatorStreamClient.h"

namespace vosk {

// The stream client of a manager made where no screen can show a stream
// (a program without the screens, or before the application installed its
// clients): it says why at every start and holds no connection.
class UnavailableStreamClient final : public SimulatorStreamClient {
    Q_OBJECT

public:
    static inline const QString reason = QStringLiteral("Remote simulators can't be shown here.");

    using SimulatorStreamClient::SimulatorStreamClient;

    bool isStreamActive() const override { return false; }
    QSizeF videoSize() const override { return {}; }
    QString status() const override { return m_status; }
    std::optional<QString> unavailableReason() const override { return reason; }
    void startStream(const QString& url, const QString& token) override;
    void stopStream() override { }
    void setVideoFillMode(const QString&) override { }
    std::optional<QImage> captureSnapshot() override { return std::nullopt; }
    QCoro::Task<RemoteCommandResult> runRemoteCommand(QStringList arguments, std::chrono::milliseconds timeLimit) override;

private:
    QString m_status;
};

} // namespace vosk
