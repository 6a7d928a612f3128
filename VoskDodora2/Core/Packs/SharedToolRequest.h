#pragma once

#include "Core/Packs/SharedTool.h"

#include <QStringList>

namespace vosk {

// A pack's wish that a shared tool be offered for some of its repositories.
struct SharedToolRequest {
    SharedTool tool = SharedTool::haptics;
    // Keys of the repositories (as the tool schemas offer them) the tool is wanted for.
    QStringList repositories;
    // Whether the tool's prompt section comes with it (only the run check has one).
    bool bringsPromptSection = false;

    bool operator==(const SharedToolRequest&) const = default;
};

} // namespace vosk
