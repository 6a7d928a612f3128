#pragma once

#include <QString>

#include <chrono>

namespace duzudevi {

// The two time limits of one MCP HTTP exchange, in seconds: how long the
// server may take before the head of its answer arrives, and how long an
// answer that has started may then stay silent. Each caller chooses both;
// the values here are those of an MCP session.
struct MCPTimeouts {
    double firstByte = 60;
    double idle = 300;

    // The limits as the HTTP client counts them.
    static std::chrono::milliseconds asDuration(double seconds);

    // "a minute", "5 minutes", "a second", "90 seconds", "0.5 seconds".
    static QString durationText(double seconds);

    // "The server did not start answering within a minute."
    QString firstByteMessage() const;
    // "The server sent nothing for 5 minutes."
    QString idleMessage() const;

    bool operator==(const MCPTimeouts&) const = default;
};

} // namespace duzudevi
