#pragma once

#include <QString>

namespace duzudevi {

// One diagnostic line of the agent loop on standard output (round starts,
// token counts, outcomes). For people reading a terminal; nothing parses it.
void writeConsoleLine(const QString& line);

} // namespace duzudevi
