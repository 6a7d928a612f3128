/*
 * Converts between a turn's live log lines and the form a resumable request saves, and builds the
 * log shown while a request is paused. Saving drops ids and liveness, so lines read back get new
 * ids and do not equal the originals even when their texts match. The pause line has no kind of
 * its own and is recognised by its text.
 */
#include "Core/ChatSession/ToolActionLine.h"

namespace vosk {

using duzudevi::ResumableChatProgressLine;
using duzudevi::ResumableChatProgressLineKind;

namespace {

// The inverse of savedKind; a new kind needs a case in both, or it falls through to the completed
// tool kind.
ToolActionLine::Kind lineKind(ResumableChatProgressLineKind kind)
{
    switch (kind) {
    case ResumableChatProgressLineKind::thinking:
        return ToolActionLine::Kind::thinking;
    case ResumableChatProgressLineKind::thinkingSummary:
        return ToolActionLine::Kind::thinkingSummary;
    case ResumableChatProgressLineKind::response:
        return ToolActionLine::Kind::response;
    case ResumableChatProgressLineKind::toolStarted:
        return ToolActionLine::Kind::toolStarted;
    case ResumableChatProgressLineKind::toolCompleted:
        break;
    }
    // Also the result for a value outside the named kinds.
    return ToolActionLine::Kind::toolCompleted;
}

ResumableChatProgressLineKind savedKind(ToolActionLine::Kind kind)
{
    switch (kind) {
    case ToolActionLine::Kind::thinking:
        return ResumableChatProgressLineKind::thinking;
    case ToolActionLine::Kind::thinkingSummary:
        return ResumableChatProgressLineKind::thinkingSummary;
    case ToolActionLine::Kind::response:
        return ResumableChatProgressLineKind::response;
    case ToolActionLine::Kind::toolStarted:
        return ResumableChatProgressLineKind::toolStarted;
    case ToolActionLine::Kind::toolCompleted:
        break;
    }
    return ResumableChatProgressLineKind::toolCompleted;
}

} // namespace

ToolActionLine ToolActionLine::pauseLine()
{
    // Saved as an ordinary thinking line, which is why pausedActivityLines compares the text and
    // not the kind.
    return ToolActionLine{QUuid::createUuid(), pauseText, Kind::thinking, false};
}

std::vector<ToolActionLine> progressLines(const std::optional<std::vector<ResumableChatProgressLine>>& saved)
{
    std::vector<ToolActionLine> lines;
    // No saved log and an empty one give the same empty result.
    if (!saved)
        return lines;
    lines.reserve(saved->size());
    for (const ResumableChatProgressLine& line : *saved)
        lines.push_back(ToolActionLine{QUuid::createUuid(), line.text, lineKind(line.kind), false});
    return lines;
}

std::vector<ResumableChatProgressLine> resumableProgressLines(const std::vector<ToolActionLine>& lines)
{
    std::vector<ResumableChatProgressLine> saved;
    saved.reserve(lines.size());
    for (const ToolActionLine& line : lines)
        saved.push_back(ResumableChatProgressLine{line.text, savedKind(line.kind)});
    return saved;
}

std::vector<ToolActionLine> pausedActivityLines(const std::optional<duzudevi::ResumableChatRequest>& request)
{
    if (!request)
        return {};
    std::vector<ToolActionLine> lines = progressLines(request->progressLog);
    // Keeps the pause line from doubling when the log was saved with it: "Reading", "Paused."
    // comes back as two lines, and "Reading" alone gains the second. The empty check must come
    // first, as back() on an empty vector is undefined. A request without a log gets the pause
    // line alone.
    if (!lines.empty() && lines.back().text == ToolActionLine::pauseText)
        return lines;
    lines.push_back(ToolActionLine::pauseLine());
    return lines;
}

} // namespace vosk
