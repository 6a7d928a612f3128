/*
 * Decides from a file's extension alone whether it is Markdown or text. Text is Markdown plus
 * every name for which CodeLanguage finds a language.
 */
#include "Core/CodeEditor/TextFileExtensions.h"

#include "Core/CodeEditor/CodeLanguage.h"
#include "Core/CodeEditor/FileNameExtension.h"

#include <array>
#include <string>

namespace vosk {
namespace {

constexpr std::array<std::u16string_view, 5> markdownExtensions{u"md", u"markdown", u"mdown", u"mkd", u"mkdn"};

bool isMarkdownExtension(std::u16string_view extension)
{
    for (const std::u16string_view markdown : markdownExtensions) {
        if (extension == markdown)
            return true;
    }
    return false;
}

} // namespace

bool TextFileExtensions::isMarkdown(std::u16string_view pathOrName)
{
    return isMarkdownExtension(FileNameExtension::lowerCased(pathOrName));
}

bool TextFileExtensions::isText(std::u16string_view pathOrName)
{
    const std::u16string extension = FileNameExtension::lowerCased(pathOrName);
    // The Markdown list is compared with the lower-cased extension without its dot, while the
    // language lookup gets the whole name.
    return isMarkdownExtension(extension) || CodeLanguage::forFileName(pathOrName) != nullptr;
}

} // namespace vosk
