#pragma once

#include <QStringList>

namespace duzudevi {

// What an agent request did: the tools it ran and the files it changed.
struct AgentRunSignals {
    QStringList executedToolNames;
    QStringList changedFilePaths;

    bool operator==(const AgentRunSignals&) const = default;
};

} // namespace duzudevi
