#pragma once

#include "Core/Simulators/SimulatorStreamClient.h"

#include <QImage>
#include <QSizeF>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vosk::testing {

// A stream client that records what the manager asks of it and shows what
// the test says: whether video plays, and the picture a snapshot gives.
class RecordingStreamClient final : public SimulatorStreamClient {
public:
    // What outlives the client, for a test that drops its manager.
    struct Record {
        std::vector<std::pair<QString, QString>> starts;
        int stops = 0;
        std::vector<QString> fillModes;
    };

    explicit RecordingStreamClient(std::shared_ptr<Record> record = std::make_shared<Record>())
        : m_record(std::move(record))
    {
    }

    bool isStreamActive() const override { return m_active; }
    QSizeF videoSize() const override { return {}; }
    QString status() const override { return {}; }
    std::optional<QString> unavailableReason() const override { return unavailable; }
    void startStream(const QString& url, const QString& token) override
    {
        m_record->starts.emplace_back(url, token);
        setActive(false);
    }
    void stopStream() override
    {
        ++m_record->stops;
        setActive(false);
    }
    void setVideoFillMode(const QString& mode) override { m_record->fillModes.push_back(mode); }
    std::optional<QImage> captureSnapshot() override { return picture; }
    QCoro::Task<RemoteCommandResult> runRemoteCommand(QStringList, std::chrono::milliseconds) override
    {
        throw RemoteCommandError::disconnected();
        co_return RemoteCommandResult{};
    }

    // The page reports that video plays (or stopped).
    void setActive(bool active)
    {
        if (active == m_active)
            return;
        m_active = active;
        emit streamActiveChanged();
    }
    const Record& record() const { return *m_record; }

    std::optional<QString> unavailable;
    std::optional<QImage> picture;

private:
    std::shared_ptr<Record> m_record;
    bool m_active = false;
};

} // namespace vosk::testing
