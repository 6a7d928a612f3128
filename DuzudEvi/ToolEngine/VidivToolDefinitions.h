#pragma once

#include "Json/Json.h"

#include <vector>

namespace duzudevi {

// The catalogue of the agent library's tools as the model sees them: for each
// tool its name, the description the model reads as instructions, and the JSON
// Schema of its input, in the tool form of the Anthropic Messages format
// ({"name", "description", "input_schema"}). The agent loop converts them for
// the other wire formats.
namespace VidivToolDefinitions {

// All 27 tool definitions, in the order the model is shown them. `ask_user`,
// the entry before the last, carries "cache_control" {"type": "ephemeral"};
// the last is `compact_context`.
//
// The same list answers every scope and every tool-loading mode: the only
// input is Vidiv::projectsAnywhere(), read on each call, which switches the
// path and repository wordings between project-relative paths and any path on
// the computer. Builds a new list on every call and cannot fail.
std::vector<Json> all();

} // namespace VidivToolDefinitions
} // namespace duzudevi
