#include "Core/Integrations/CatalogPromptTitle.h"

#include <QStringList>

namespace vosk::CatalogPromptTitle {

namespace {

bool isSeparator(char32_t character)
{
    return character == U'_' || character == U'-' || character == U'.' || character == U' ';
}

QStringList wordsOf(const QString& identifier)
{
    QStringList words;
    QString word;
    bool afterLowerOrNumber = false;
    const auto endWord = [&] {
        if (!word.isEmpty())
            words.append(std::exchange(word, QString()));
    };
    for (const char32_t character : identifier.toUcs4()) {
        if (isSeparator(character)) {
            endWord();
            afterLowerOrNumber = false;
            continue;
        }
        if (QChar::isUpper(character) && afterLowerOrNumber)
            endWord();
        word += QString::fromUcs4(&character, 1);
        afterLowerOrNumber = QChar::isLower(character) || QChar::isNumber(character);
    }
    endWord();
    return words;
}

bool isAcronym(const QString& word)
{
    return word.size() >= 2 && word == word.toUpper();
}

} // namespace

QString readableName(const QString& identifier)
{
    QStringList words = wordsOf(identifier);
    if (words.isEmpty())
        return identifier;
    const QString first = words.first();
    words.first() = first.left(1).toUpper() + first.mid(1).toLower();
    for (qsizetype index = 1; index < words.size(); ++index)
        if (!isAcronym(words[index]))
            words[index] = words[index].toLower();
    return words.join(u' ');
}

QString displayTitle(const QString& name, const std::optional<QString>& title)
{
    if (title && !title->trimmed().isEmpty())
        return *title;
    return readableName(name);
}

} // namespace vosk::CatalogPromptTitle
