#pragma once

#include "StreamDecoding/AgentToolStreamProgress.h"

#include <QString>
#include <optional>
#include <string_view>

namespace duzudevi {

// What is known of one tool call while its arguments stream.
struct ToolStream {
    // Past this many argument bytes, path and pattern are no longer looked for
    // while streaming, so the search stays cheap however long the arguments get.
    static constexpr qint64 partialValueSearchLimit = 2048;

    QString name;
    qint64 bytes = 0;
    std::optional<QString> filePath;
    std::optional<QString> pattern;
    bool isComplete = false;

    static ToolStream named(QString name)
    {
        ToolStream stream;
        stream.name = std::move(name);
        return stream;
    }

    // Counts a piece of argument text and, while the arguments are short,
    // looks for the path and pattern in all the text received so far.
    void addArgumentPiece(std::string_view piece, std::string_view argumentText);

    AgentToolStreamProgress progress(qint64 blockIndex) const;
    // The same written over the progress kept from before, whose texts are
    // copied only where they changed: most pieces change only the byte
    // count, and copying the texts for each cost more than reading the piece.
    void writeProgress(qint64 blockIndex, std::optional<AgentToolStreamProgress>& progress) const;

    bool operator==(const ToolStream&) const = default;
};

} // namespace duzudevi
