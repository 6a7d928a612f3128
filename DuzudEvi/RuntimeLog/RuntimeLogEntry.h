#pragma once

#include "Foundation/Date.h"
#include "Foundation/EnumStrings.h"

#include <QString>
#include <optional>

namespace duzudevi {

// One line a page printed to its console, or one error it did not catch.
struct RuntimeLogEntry {
    // The console method, or "error" for an uncaught error.
    enum class Level { log, info, warn, error };

    Level level = Level::log;
    // An uncaught error or unhandled promise rejection, not console output.
    bool isUncaught = false;
    // The text as the page sent it.
    QString message;
    // The script's address of an uncaught error, when the page gave one.
    std::optional<QString> source;
    std::optional<qint64> line;
    // When the bridge received the message.
    Date timestamp;

    // "[LABEL] message", the label being "UNCAUGHT" or the level in capitals,
    // followed by the source without its scheme (and ":line") when there is one.
    QString formattedLine() const;

    bool operator==(const RuntimeLogEntry&) const = default;
};

template<>
struct EnumStrings<RuntimeLogEntry::Level> {
    static constexpr std::array values{std::pair{RuntimeLogEntry::Level::log, std::string_view("log")},
                                       std::pair{RuntimeLogEntry::Level::info, std::string_view("info")},
                                       std::pair{RuntimeLogEntry::Level::warn, std::string_view("warn")},
                                       std::pair{RuntimeLogEntry::Level::error, std::string_view("error")}};
};

} // namespace duzudevi
