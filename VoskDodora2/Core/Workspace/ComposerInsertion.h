#pragma once

#include <QString>

namespace vosk {

class ComposerDraft;

// How text handed back to a chat joins what the person already typed: a
// draft of only spaces and newlines gives way to the text; any other draft
// is kept, trimmed, with a blank line before the text.
namespace ComposerInsertion {

QString joined(const QString& draft, const QString& text);
// Writes joined(draft, text) into the draft.
void insert(ComposerDraft& draft, const QString& text);

} // namespace ComposerInsertion

} // namespace vosk
