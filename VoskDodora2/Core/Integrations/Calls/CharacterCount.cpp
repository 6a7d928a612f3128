#include "Core/Integrations/Calls/CharacterCount.h"

#include <QTextBoundaryFinder>

namespace vosk::IntegrationTools {

namespace {

// Below U+0300 every code unit is a cluster of its own, except CR LF, which is
// one: such a text needs no boundary search. Combining marks, joiners,
// surrogates and every other extending character lie above.
constexpr char16_t firstExtendingCodeUnit = 0x0300;

bool eachCodeUnitIsACharacter(QStringView text)
{
    char16_t previous = 0;
    for (const QChar unit : text) {
        const char16_t code = unit.unicode();
        if (code >= firstExtendingCodeUnit || (code == u'\n' && previous == u'\r'))
            return false;
        previous = code;
    }
    return true;
}

// Walks cluster boundaries until count characters are passed or the text
// ends; gives the characters seen (at most count + 1) and where the first
// count of them end.
struct Walk {
    qsizetype characters = 0;
    qsizetype prefixLength = 0;
};

Walk walkCharacters(QStringView text, qsizetype count)
{
    Walk walk;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    while (walk.characters <= count) {
        const qsizetype boundary = finder.toNextBoundary();
        if (boundary < 0)
            break;
        if (boundary == 0)
            continue;
        ++walk.characters;
        if (walk.characters <= count)
            walk.prefixLength = boundary;
    }
    return walk;
}

} // namespace

qsizetype characterCount(QStringView text)
{
    if (eachCodeUnitIsACharacter(text))
        return text.size();
    return walkCharacters(text, text.size()).characters;
}

bool hasMoreCharactersThan(QStringView text, qsizetype limit)
{
    // A character takes at least one code unit.
    if (text.size() <= limit)
        return false;
    if (eachCodeUnitIsACharacter(text))
        return true;
    return walkCharacters(text, limit).characters > limit;
}

bool needsKeepingAside(QStringView text)
{
    return hasMoreCharactersThan(text, keepAsideCharacterLimit);
}

qsizetype characterPrefixLength(QStringView text, qsizetype count)
{
    if (text.size() <= count)
        return text.size();
    // The unit after the prefix decides whether a cluster ends where it starts.
    if (eachCodeUnitIsACharacter(text.first(count + 1)))
        return count;
    return walkCharacters(text, count).prefixLength;
}

} // namespace vosk::IntegrationTools
