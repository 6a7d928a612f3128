#pragma once

#include <QByteArray>

// The name of the temporary file the file tools write a file's new contents
// into, beside it, before they rename it into place: hidden, and its own,
// so that the name alone tells what a killed write left. Git never takes one
// into a commit, and the next launch removes those a killed process left.
namespace duzudevi::ToolWriteTemporaryName {

// ".tarnwick-write-" and up to sixteen random hexadecimal digits; short, so
// that a long final name still fits beside it.
QByteArray make();

// Whether the file name is one that make() gives.
bool matches(const QByteArray& fileName);

// The ignore rules, in git's syntax, one a line, that match exactly the names
// make() gives, at any depth: a person's own file that merely begins alike
// stays theirs to see and commit.
const QByteArray& gitIgnoreRules();

} // namespace duzudevi::ToolWriteTemporaryName
