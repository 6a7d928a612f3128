#pragma once

#include "Core/Simulators/SimulatorStreamClient.h"

#include <functional>
#include <memory>
#include <optional>

namespace vosk {

// A chat's stream client that makes the real one only when a stream is
// asked of it: every workspace takes its chat's simulator manager as it
// opens, and the real client comes from the web engine's module, whose
// libraries (over 20 MB resident) an idle chat then never loads. Until it is
// made, it answers as a client that shows no stream: inactive, no size, no
// status, nothing to stop or capture, and every remote command fails as
// disconnected; a fill mode set meanwhile is handed on. Asking why streams
// cannot be shown (as a start does before it asks for an instance) or
// starting a stream makes it. GUI thread only.
class DeferredStreamClient final : public SimulatorStreamClient {
    Q_OBJECT

public:
    using Maker = std::function<std::unique_ptr<SimulatorStreamClient>()>;

    // maker gives the real client; it is called at most once and never
    // gives none.
    explicit DeferredStreamClient(Maker maker, QObject* parent = nullptr);
    ~DeferredStreamClient() override;

    bool isStreamActive() const override;
    QSizeF videoSize() const override;
    QString status() const override;
    std::optional<QString> unavailableReason() const override;
    void startStream(const QString& url, const QString& token) override;
    void stopStream() override;
    void setVideoFillMode(const QString& mode) override;
    std::optional<QImage> captureSnapshot() override;
    QCoro::Task<RemoteCommandResult> runRemoteCommand(QStringList arguments,
                                                      std::chrono::milliseconds timeLimit) override;

    // The real client, made now if it was not yet.
    SimulatorStreamClient& made() const;
    bool isMade() const { return m_client != nullptr; }

private:
    Maker m_maker;
    // Made on first need, also from the answers that are const.
    mutable std::unique_ptr<SimulatorStreamClient> m_client;
    std::optional<QString> m_fillMode;
};

} // namespace vosk
