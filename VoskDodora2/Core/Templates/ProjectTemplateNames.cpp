// The name forms of the iOS app template: what a project name becomes in
// Swift identifiers, bundle identifiers and the project file.
#include "Core/Templates/ProjectTemplateFiles.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <utility>

namespace vosk::ProjectTemplateFiles {

namespace {

bool isAsciiLetterOrDigit(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9');
}

// Each user-perceived character kept when it is one allowed code unit, else the replacement.
QString mapCharacters(const QString& text, bool (*allowed)(QChar), QChar replacement)
{
    QString result;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = boundaries.toNextBoundary(); end != -1; end = boundaries.toNextBoundary()) {
        const QStringView character = QStringView(text).mid(start, end - start);
        result.append(character.size() == 1 && allowed(character.front()) ? character.front() : replacement);
        start = end;
    }
    return result;
}

bool isIdentifierCharacter(QChar character)
{
    return isAsciiLetterOrDigit(character);
}

bool isBundleCharacter(QChar character)
{
    return isAsciiLetterOrDigit(character) || character == u'.' || character == u'-';
}

// One character inside a quoted value, as the reader undoes it: the escapes
// Xcode writes for quotes, backslashes and the named control characters,
// "\U" and four hex digits for the other control characters.
void appendEscaped(QString& quoted, QChar character)
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 9> named{{{u'\\', u'\\'}, {u'"', u'"'},
        {u'\n', u'n'}, {u'\t', u't'}, {u'\r', u'r'}, {u'\a', u'a'}, {u'\b', u'b'}, {u'\f', u'f'}, {u'\v', u'v'}}};
    for (const auto& [raw, letter] : named) {
        if (character.unicode() == raw) {
            quoted += u'\\';
            quoted += QChar(letter);
            return;
        }
    }
    if (character.unicode() < 0x20)
        quoted += QStringLiteral("\\U%1").arg(character.unicode(), 4, 16, QChar(u'0'));
    else
        quoted += character;
}

} // namespace

QString swiftIdentifier(const QString& name)
{
    QString identifier = mapCharacters(name, &isIdentifierCharacter, u'_');
    if (identifier.isEmpty() || identifier.front().isDigit())
        identifier.prepend(u'_');
    return identifier;
}

QString bundleComponent(const QString& name)
{
    return mapCharacters(name, &isBundleCharacter, u'-');
}

QString pbxQuoted(const QString& text)
{
    if (isPbxBareValue(text))
        return text;
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar character) {
        return character.unicode() < 0x20 || character == u'\\' || character == u'"';
    });
    if (plain)
        return u'"' + text + u'"';
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    for (const QChar character : text)
        appendEscaped(quoted, character);
    quoted += u'"';
    return quoted;
}

QString commentText(const QString& text)
{
    if (!text.contains(QStringLiteral("*/")))
        return text;
    QString escaped = text;
    return escaped.replace(QStringLiteral("*/"), QStringLiteral("*\\/"));
}

} // namespace vosk::ProjectTemplateFiles
