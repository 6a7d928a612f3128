#pragma once

#include <QString>

namespace duzudevi {

// What one tool call is doing, in a line for the person.
struct AgentToolStatusLine {
    // The call the line belongs to.
    QString toolID;
    QString text;

    bool operator==(const AgentToolStatusLine&) const = default;
};

} // namespace duzudevi
