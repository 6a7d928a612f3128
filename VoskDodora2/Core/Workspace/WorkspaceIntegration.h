#pragma once

#include <QString>

namespace vosk {

// What the workspace's bars read of one connected integration.
struct WorkspaceIntegration {
    // How the integration stands now, as the integrations model last found it.
    enum class State {
        needsSignIn,
        unreachable,
        ready,
        keyRefused,
    };

    QString id;
    QString name;
    bool isOn = false;

    bool operator==(const WorkspaceIntegration&) const = default;
};

} // namespace vosk
