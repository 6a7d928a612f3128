/*
 * Cuts a path down to its last component before looking for a dot, so "a.b/Makefile" has no
 * extension, and lowers what follows the last dot: "x.tar.GZ" gives "gz".
 */
#include "Core/CodeEditor/FileNameExtension.h"

#include "Core/CodeEditor/SyntaxCodeUnits.h"

#include <algorithm>

namespace vosk {

std::u16string FileNameExtension::lowerCased(std::u16string_view pathOrName)
{
    const std::size_t slash = pathOrName.find_last_of(u'/');
    const std::u16string_view name = slash == std::u16string_view::npos ? pathOrName : pathOrName.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string_view::npos || dot == 0)
        return {};
    // After a final dot this is empty, the same answer as for no dot.
    std::u16string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(), syntax_units::asciiLowered);
    return extension;
}

} // namespace vosk
