// The cut that keeps a git tool's long answer within a model's context.
#include "VidivToolManager/VidivToolManager.h"

#include <QTextBoundaryFinder>

namespace duzudevi {

namespace {

constexpr qsizetype gitOutputCharacterLimit = 60000;

// Where the text's first `limit` characters end, in UTF-16 units; none when
// the text holds no more characters than that.
std::optional<qsizetype> endOfFirstCharacters(const QString& text, qsizetype limit)
{
    // A character takes at least one unit, so a short text needs no count.
    if (text.size() <= limit)
        return std::nullopt;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype counted = 0;
    while (counted < limit && finder.toNextBoundary() >= 0)
        ++counted;
    if (finder.position() < 0 || finder.position() >= text.size())
        return std::nullopt;
    return finder.position();
}

} // namespace

QString VidivToolManager::truncatedOutput(const QString& text, const QString& hint)
{
    const std::optional<qsizetype> cut = endOfFirstCharacters(text, gitOutputCharacterLimit);
    if (!cut)
        return text;
    return text.left(*cut) + QStringLiteral("\n... output truncated at 60000 characters; ") + hint
        + QStringLiteral(".");
}

} // namespace duzudevi
