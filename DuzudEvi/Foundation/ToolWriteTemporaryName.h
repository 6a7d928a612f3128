#pragma once

#include <QByteArray>

// The name of the temporary file the file tools write a file's new contents
// into, beside it, before they rename it into place: hidden, and its own,
// and random, so that a record of it (ToolWriteRecords) names it alone. Git
// never takes a recorded one into a commit, and the next launch removes those
// a killed process left.
namespace duzudevi::ToolWriteTemporaryName {

// ".tarnwick-write-" and up to sixteen random hexadecimal digits; short, so
// that a long final name still fits beside it.
QByteArray make();

// Whether the file name is one that make() gives.
bool matches(const QByteArray& fileName);

} // namespace duzudevi::ToolWriteTemporaryName
