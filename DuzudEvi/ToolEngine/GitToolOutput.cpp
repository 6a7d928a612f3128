// The cut that keeps a git tool's long answer within a model's context.
#include "ToolEngine/VidivToolManager.h"

#include "Text/CharacterLimit.h"

namespace duzudevi {

namespace {

constexpr qsizetype gitOutputCharacterLimit = 60000;

} // namespace

QString VidivToolManager::truncatedOutput(const QString& text, const QString& hint)
{
    if (!hasMoreCharactersThan(text, gitOutputCharacterLimit))
        return text;
    return firstCharacters(text, gitOutputCharacterLimit) + QStringLiteral("\n... output truncated at 60000 characters; ") + hint
        + QStringLiteral(".");
}

} // namespace duzudevi
