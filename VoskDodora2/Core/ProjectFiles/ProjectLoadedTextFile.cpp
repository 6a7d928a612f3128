/*
 * Builds the editor's view of a file from its text: the last part of the path picks the language,
 * and the language's grammar drives the syntax document.
 */
#include "Core/ProjectFiles/ProjectLoadedTextFile.h"

#include "Foundation/Paths.h"

#include <QStringView>

#include <string_view>
#include <utility>

namespace vosk {

namespace {

std::u16string_view loadedTextUnits(QStringView text)
{
    // A view without a copy; the string behind it must outlive its use.
    return {text.utf16(), std::size_t(text.size())};
}

std::shared_ptr<const SyntaxGrammar> grammarOf(const CodeLanguage* language)
{
    return language ? language->grammar : nullptr;
}

} // namespace

ProjectLoadedTextFile ProjectLoadedTextFile::make(QString text, const QString& fileURL, ProjectFileStamp stamp)
{
    const QString fileName = duzudevi::Paths::lastComponent(fileURL);
    const CodeLanguage* language = CodeLanguage::forFileName(loadedTextUnits(fileName));
    // Built before the text is moved into the result, since the view reads that string's buffer.
    SyntaxDocument document(loadedTextUnits(text), grammarOf(language));
    return {std::move(text), language, std::move(document), stamp};
}

} // namespace vosk
