// The name forms of the iOS app template: what a project name becomes in
// Swift identifiers, bundle identifiers and the project file.
#include "Core/Templates/ProjectTemplateFiles.h"

#include <QTextBoundaryFinder>

#include <algorithm>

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

bool isPbxBareValue(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), &isPbxBareCharacter);
}

QString pbxQuoted(const QString& text)
{
    if (isPbxBareValue(text))
        return text;
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

QString commentText(const QString& text)
{
    if (!text.contains(QStringLiteral("*/")))
        return text;
    QString escaped = text;
    return escaped.replace(QStringLiteral("*/"), QStringLiteral("*\\/"));
}

} // namespace vosk::ProjectTemplateFiles
