#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vosk {

// One stage's job at the 3D model service.
struct ProxyModelJob {
    enum class Stage { preview, texture, rig };
    enum class Status { pending, running, succeeded, failed };

    QString id;
    Stage stage = Stage::preview;
    Status status = Status::pending;
    qint64 progress = 0;
    // The service's failure text; never empty.
    std::optional<QString> error;

    // Reads a job answer; throws ProxyModelError::invalidResponse without a
    // non-empty "id" or a known "status".
    static ProxyModelJob fromBody(const QByteArray& body);
    static QString stageName(Stage stage);

    bool operator==(const ProxyModelJob&) const = default;
};

} // namespace vosk
