#pragma once

#include <QString>

namespace vosk {

// What the person is asked before a tool view's page may call one of its
// integration's tools.
struct MCPAppApproval {
    QString integrationName;
    // The tool's shown title.
    QString title;
    // The call's arguments as text.
    QString summary;

    bool operator==(const MCPAppApproval&) const = default;
};

} // namespace vosk
