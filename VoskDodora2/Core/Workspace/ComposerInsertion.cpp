/*
 * Joins text to a draft: " hi " and "ok" give "hi", a blank line and "ok"; the added text itself
 * is not trimmed.
 */
#include "Core/Workspace/ComposerInsertion.h"

#include "Core/ChatSession/ComposerDraft.h"

namespace vosk::ComposerInsertion {

QString joined(const QString& draft, const QString& text)
{
    const QString kept = draft.trimmed();
    if (kept.isEmpty())
        return text;
    return kept + QStringLiteral("\n\n") + text;
}

void insert(ComposerDraft& draft, const QString& text)
{
    draft.setText(joined(draft.text(), text));
}

} // namespace vosk::ComposerInsertion
