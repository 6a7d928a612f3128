#include "RADurerirEdad/Targets/OSVersion.h"

#include <QRegularExpression>
#include <QStringList>

namespace radureriredad {

namespace {

QString firstNumericWord(const QString& name)
{
    for (const QString& word : name.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (word.at(0).isDigit())
            return word;
    }
    return {};
}

// An optional sign and digits only, within 64 bits; anything else is 0.
qint64 versionPiece(const QString& piece)
{
    bool valid = false;
    const qint64 value = piece.toLongLong(&valid, 10);
    if (!valid || piece.trimmed() != piece)
        return 0;
    return value;
}

QStringList splitAtPunctuation(const QString& text)
{
    QStringList pieces;
    QString current;
    for (QChar character : text) {
        if (character.isPunct()) {
            pieces.append(current);
            current.clear();
        } else {
            current.append(character);
        }
    }
    pieces.append(current);
    return pieces;
}

} // namespace

OSVersion::OSVersion(OSVersionName versionName, std::optional<QString> version)
    : name(std::move(versionName))
    , versionString(version ? *version : firstNumericWord(name.rawValue))
{
}

OperatingSystemVersion OSVersion::operatingSystemVersion(const QString& text)
{
    // A leading "+" reads as a sign, a "-" is punctuation and splits first.
    const QStringList pieces = splitAtPunctuation(text);
    auto piece = [&](qsizetype index) { return index < pieces.size() ? versionPiece(pieces.at(index)) : 0; };
    return {piece(0), piece(1), piece(2)};
}

int OSVersion::compare(const OSVersion& other) const
{
    const OperatingSystemVersion mine = version();
    const OperatingSystemVersion theirs = other.version();
    if (mine == theirs)
        return 0;
    return mine < theirs ? -1 : 1;
}

} // namespace radureriredad
