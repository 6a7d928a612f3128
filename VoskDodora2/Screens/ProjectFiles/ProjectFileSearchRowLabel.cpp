/*
 * Makes the row of one search match, with a second line that joins its size and its parent folder.
 */
#include "Screens/ProjectFiles/ProjectFileSearchRowLabel.h"

#include "Screens/ProjectFiles/FileEntryText.h"

#include "Foundation/Paths.h"

namespace vosk {

namespace {

// The folder part of a path below the searched folder; empty at the top.
QString parentFolder(const QString& relativePath)
{
    // "src/app/main.cpp" gives "src/app", while "main.cpp" has no slash and gives an empty string.
    const qsizetype slash = relativePath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const QString parent = relativePath.left(slash);
    // "./main.cpp" also lies at the top, so "." counts as no folder.
    return parent == QLatin1String(".") ? QString() : parent;
}

} // namespace

std::optional<QString> ProjectFileSearchRowLabel::detailText(const ProjectFileSearchResult& result)
{
    const QString parent = parentFolder(result.relativePath);
    if (const std::optional<QString> size = FileEntryText::sizeText(result.isDirectory, result.byteCount)) {
        if (parent.isEmpty())
            return size;
        return *size + QStringLiteral(" \u2022 ") + parent;
    }
    if (parent.isEmpty())
        return std::nullopt;
    return parent;
}

// The base is initialised first, so the name and detail are read from the result before it is
// moved.
ProjectFileSearchRowLabel::ProjectFileSearchRowLabel(ProjectFileSearchResult result, QWidget* parent)
    : FileEntryRow(duzudevi::Paths::lastComponent(result.url), result.isDirectory, detailText(result), true,
                   parent)
    , m_result(std::move(result))
{
}

} // namespace vosk
