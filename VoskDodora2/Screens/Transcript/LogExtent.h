#pragma once

#include "Core/ChatSession/ToolActionLine.h"

#include <cstdint>
#include <vector>

namespace vosk {

// The measure of a live log that tells that it changed: its number of lines
// and the UTF-8 length of all their texts.
struct LogExtent {
    std::int64_t lines = 0;
    std::int64_t characters = 0;

    static LogExtent of(const std::vector<ToolActionLine>& log);
    // The UTF-8 length of a text, without encoding it.
    static std::int64_t utf8Length(const QString& text);

    bool operator==(const LogExtent&) const = default;
};

} // namespace vosk
