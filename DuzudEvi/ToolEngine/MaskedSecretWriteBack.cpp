/*
 * Decides whether text from the model may be written over a file by comparing how often the mask
 * occurs in the new text and in the file, then looking at how many distinct values the file has
 * masked.
 */
#include "ToolEngine/MaskedSecretWriteBack.h"

#include "Logging/SecretValues.h"

#include <QSet>

namespace duzudevi::MaskedSecretWriteBack {

Outcome restored(const QString& fileText, const QString& newText, const QString& path)
{
    const QString& mask = SecretValues::mask;
    const qsizetype ownMasks = fileText.count(mask);
    if (newText.count(mask) <= ownMasks)
        return {newText, std::nullopt};
    QSet<QString> values;
    for (const SecretValues::Span& span : SecretValues::maskedSpans(fileText))
        values.insert(fileText.mid(span.start, span.length));
    if (values.isEmpty())
        return {newText, std::nullopt};
    // With one distinct value and no literal mask in the file, a mask in the new text can only
    // stand for that value. Two values, or a mask that is real text, would leave it open which is
    // meant.
    if (values.size() == 1 && ownMasks == 0)
        return {QString(newText).replace(mask, *values.cbegin()), std::nullopt};
    const QString refusal = QStringLiteral(
        "%1 holds secrets that tool answers show as %2, and the new text has %2 where they stand. %1 was not changed, "
        "so that no secret is overwritten by the mask. Edit it with modify_file's replace action on the lines around "
        "them, leaving the masked lines out.");
    return {{}, refusal.arg(path, mask)};
}

} // namespace duzudevi::MaskedSecretWriteBack
