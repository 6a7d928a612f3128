#pragma once

#include <string_view>

namespace vosk {

// Extensions that make a file text whatever the type registry says of them:
// the code languages' and Markdown's. The registry calls ".mts" (a
// TypeScript module) a video stream, and ".ts" a transport stream on some
// systems.
struct TextFileExtensions {
    static bool isMarkdown(std::u16string_view pathOrName);
    static bool isText(std::u16string_view pathOrName);
};

} // namespace vosk
