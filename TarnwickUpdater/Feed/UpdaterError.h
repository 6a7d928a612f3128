#pragma once

#include <QString>

namespace tarnwick::updater {

// An error as the plug-in reports a refused update.
struct UpdaterError {
    QString domain;
    int code = 0;
    QString description;

    bool operator==(const UpdaterError&) const = default;
};

} // namespace tarnwick::updater
