#pragma once

#include <QString>

#include <optional>

namespace vosk {

// What one browse action did, in a sentence, and for read the part of the
// page's text that follows the page's description.
struct BrowseStep {
    QString note;
    std::optional<QString> details;

    bool operator==(const BrowseStep&) const = default;
};

} // namespace vosk
