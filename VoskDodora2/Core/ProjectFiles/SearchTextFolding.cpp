/*
 * Folds text for comparison and splits queries into words. Queries go through the same folded() as
 * any other text, so both sides meet in one form.
 */
#include "Core/ProjectFiles/SearchTextFolding.h"

#include <algorithm>
#include <utility>

namespace vosk::SearchTextFolding {
namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar character) { return character.unicode() < 0x80; });
}

} // namespace

QString folded(QStringView text)
{
    // Most file names are ASCII: lower-casing is all their folding needs.
    if (isAscii(text))
        return text.toString().toLower();
    // Decomposing comes first: it splits "é" into "e" and a separate mark, which the loop can then
    // drop.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (QChar character : decomposed) {
        if (character.category() != QChar::Mark_NonSpacing)
            kept.append(character);
    }
    return kept.toCaseFolded().toLower();
}

// Folds the whole query once, then splits it: "  Café Menu" gives "cafe" and "menu".
QStringList queryTokens(const QString& query)
{
    QStringList tokens;
    QString word;
    for (QChar character : folded(query)) {
        if (!character.isSpace()) {
            word.append(character);
            continue;
        }
        // Takes the word and leaves it empty for the next; repeated spaces add nothing.
        if (!word.isEmpty())
            tokens.append(std::exchange(word, QString()));
    }
    // The last word may have no space after it to close it.
    if (!word.isEmpty())
        tokens.append(word);
    return tokens;
}

} // namespace vosk::SearchTextFolding
