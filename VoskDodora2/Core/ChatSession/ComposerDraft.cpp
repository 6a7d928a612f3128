/*
 * Stores the draft before announcing it, so handlers read the new text.
 */
#include "Core/ChatSession/ComposerDraft.h"

namespace vosk {

void ComposerDraft::setText(QString text)
{
    m_text = std::move(text);
    emit textChanged();
}

} // namespace vosk
