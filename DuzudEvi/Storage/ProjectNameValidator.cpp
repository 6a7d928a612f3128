/*
 * Checks a proposed project name and cleans it, either strictly through validate() or leniently
 * through sanitize(). Both first trim the name and remove its spaces, and both end with the same
 * filter of allowed characters. They part on non-ASCII text: validate() refuses it, while
 * sanitize() drops it.
 */
#include "Storage/ProjectNameValidator.h"

#include <QTextBoundaryFinder>

namespace duzudevi {

namespace {

using ValidationError = ProjectNameValidator::ValidationError;

bool isAllowed(QChar character)
{
    return ProjectNameValidator::allowedCharacters().contains(character);
}

bool isAsciiLetter(QChar character)
{
    // Compares ranges because QChar::isLetter would accept letters such as "é" too.
    return (character >= u'A' && character <= u'Z') || (character >= u'a' && character <= u'z');
}

// A user-perceived character is ASCII when it is one code point below 128;
// the line ending CR LF counts as ASCII too.
bool isAsciiCluster(QStringView cluster)
{
    return (cluster.size() == 1 && cluster.at(0).unicode() < 128) || cluster == u"\r\n";
}

// Visits the text one user-perceived character at a time. An "e" followed by a combining accent
// arrives as one piece of two code units, so it is judged as a whole. The finder gives -1 once no
// boundary is left.
template<class Visit>
void forEachCluster(const QString& text, Visit visit)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = boundaries.toNextBoundary(); end != -1; end = boundaries.toNextBoundary()) {
        visit(QStringView(text).mid(start, end - start));
        start = end;
    }
}

bool isAllAscii(const QString& text)
{
    bool ascii = true;
    forEachCluster(text, [&](QStringView cluster) { ascii = ascii && isAsciiCluster(cluster); });
    return ascii;
}

QString withoutNonAscii(const QString& text)
{
    QString kept;
    forEachCluster(text, [&](QStringView cluster) {
        if (isAsciiCluster(cluster))
            kept.append(cluster);
    });
    return kept;
}

QString onlyAllowed(const QString& text)
{
    QString kept;
    for (const QChar character : text) {
        if (isAllowed(character))
            kept.append(character);
    }
    return kept;
}

// Trimmed of Unicode white space and line breaks at both ends, spaces removed.
QString compacted(const QString& name)
{
    return name.trimmed().remove(u' ');
}

} // namespace

QString ValidationError::description() const
{
    // maxLength below is the error's own field, filled by tooLong(), not the constant of the
    // validator.
    switch (kind) {
    case Kind::tooLong:
        return QStringLiteral("Project name cannot exceed %1 characters").arg(maxLength);
    case Kind::empty:
        return QStringLiteral("Project name cannot be empty");
    case Kind::emptyAfterSanitization:
        return QStringLiteral("Project name contains only invalid characters");
    case Kind::startsWithNonLetter:
        return QStringLiteral("Project name must start with a letter");
    case Kind::containsOnlyInvalidCharacters:
        return QStringLiteral("Project name can only contain letters, numbers, hyphens, and underscores");
    case Kind::containsUnicodeCharacters:
        return QStringLiteral("Project name can only contain ASCII letters (no accented characters)");
    }
    Q_UNREACHABLE();
}

std::optional<QString> ValidationError::recoverySuggestion() const
{
    switch (kind) {
    case Kind::emptyAfterSanitization:
        return QStringLiteral("Use only letters, numbers, hyphens (-), and underscores (_)");
    case Kind::startsWithNonLetter:
        return QStringLiteral("Start the name with a letter (A-Z, a-z)");
    case Kind::containsUnicodeCharacters:
        return QStringLiteral("Remove accented characters and use only English letters");
    case Kind::tooLong:
    case Kind::empty:
    case Kind::containsOnlyInvalidCharacters:
        return std::nullopt;
    }
    Q_UNREACHABLE();
}

const QString& ProjectNameValidator::allowedCharacters()
{
    static const QString characters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
    return characters;
}

ProjectNameValidator::Outcome ProjectNameValidator::validate(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return ValidationError::of(ValidationError::Kind::empty);
    // Looks at the trimmed name, so outer spaces do not count: " my app " sets the flag, " app "
    // does not.
    const bool hadSpaces = trimmed.contains(u' ');
    const QString compactName = compacted(name);
    if (!isAllAscii(compactName))
        return ValidationError::of(ValidationError::Kind::containsUnicodeCharacters);
    const QString sanitized = onlyAllowed(compactName);
    // The filter only removes characters, so a different size means that something was dropped.
    // "my app!" compacts to "myapp!" (6) and ends as "myapp" (5).
    const bool hadInvalidChars = sanitized.size() != compactName.size();
    if (sanitized.isEmpty())
        return ValidationError::of(ValidationError::Kind::emptyAfterSanitization);
    // Measured after cleaning, so removed characters do not count towards the limit.
    if (sanitized.size() > maxLength)
        return ValidationError::tooLong(maxLength);
    // front() needs the empty case to have returned above. The first kept character is what
    // matters: "1app" is refused, while "!app" passes as "app".
    if (!isAsciiLetter(sanitized.front()))
        return ValidationError::of(ValidationError::Kind::startsWithNonLetter);
    return ValidationResult{sanitized, hadSpaces, hadInvalidChars};
}

bool ProjectNameValidator::isValid(const QString& name)
{
    return std::holds_alternative<ValidationResult>(validate(name));
}

QString ProjectNameValidator::sanitize(const QString& name)
{
    // Non-ASCII clusters must go before the filter, which works on single code units: it would
    // keep the "e" of an "e" with a combining accent. This way "café" gives "caf" however the
    // accent is encoded.
    return onlyAllowed(withoutNonAscii(compacted(name)));
}

} // namespace duzudevi
