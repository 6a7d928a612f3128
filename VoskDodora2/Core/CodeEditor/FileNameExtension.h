#pragma once

#include <string>
#include <string_view>

namespace vosk {

// The extension of a file's name as the editor looks languages and kinds
// up by: what follows the last "." of the last path component, in lower
// case. A name that only starts with a "." (".gitignore") or ends with one
// has none.
struct FileNameExtension {
    static std::u16string lowerCased(std::u16string_view pathOrName);
};

} // namespace vosk
