#pragma once

#include "Json/Json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace vosk::GameModelLibrary {

// One installed model.
struct Entry {
    QString name;
    QString description;
    // "4k" when asked for; absent for the default, listed as "2k".
    std::optional<QString> textureResolution;

    bool operator==(const Entry&) const = default;
};

// A model job of the 3D model service that has not ended in an installed model.
struct Job {
    QString name;
    QString description;
    // The service's id of the current stage's job.
    QString id;
    bool animated = false;
    // The id of the last finished stage, collected when a later one fails.
    std::optional<QString> fallback;
    // "preview", "texture" or "rig".
    QString stage;
    std::optional<QString> textureResolution;

    bool operator==(const Job&) const = default;
};

// The content of "models.json".
struct Manifest {
    std::vector<Entry> models;
    std::vector<Job> jobs;

    bool operator==(const Manifest&) const = default;

    // Pretty-printed, keys sorted, both lists sorted by name.
    QByteArray encoded() const;
    // None when the text is not a manifest.
    static std::optional<Manifest> decode(const QByteArray& text);
};

} // namespace vosk::GameModelLibrary
