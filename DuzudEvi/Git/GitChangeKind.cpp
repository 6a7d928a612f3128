/*
 * Translates between change kinds and their texts through a single table read in both directions,
 * with the hash built on the text as well.
 */
#include "Git/GitChangeKind.h"

#include <QHash>

#include <array>
#include <utility>

namespace duzudevi {

namespace {

// A new kind needs a row here and a larger array size; without its row it has an empty text and
// cannot be read back.
constexpr std::array<std::pair<GitChangeKind, const char16_t*>, 5> gitChangeKindTexts{{
    {GitChangeKind::added, u"new file"},
    {GitChangeKind::modified, u"modified"},
    {GitChangeKind::deleted, u"deleted"},
    {GitChangeKind::renamed, u"renamed"},
    {GitChangeKind::typeChanged, u"typechange"},
}};

} // namespace

QString gitChangeKindText(GitChangeKind kind)
{
    for (const auto& [candidate, text] : gitChangeKindTexts) {
        if (candidate == kind)
            return QString::fromUtf16(text);
    }
    // Reached only for a value that has no row in the table.
    return {};
}

std::optional<GitChangeKind> gitChangeKindFromText(const QString& text)
{
    for (const auto& [kind, candidate] : gitChangeKindTexts) {
        if (text == QString::fromUtf16(candidate))
            return kind;
    }
    return std::nullopt;
}

} // namespace duzudevi

std::size_t std::hash<duzudevi::GitChangeKind>::operator()(duzudevi::GitChangeKind kind) const noexcept
{
    return qHash(duzudevi::gitChangeKindText(kind));
}
