/*
 * Turns JSON values into JavaScript source text by recursion: literal picks the form for each kind
 * of value, and the object and array helpers call it again for what they hold. Null has no text
 * and is left out by the container around it.
 */
#include "Core/Haptics/HapticLiteral.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace vosk::GameHapticLibrary {
namespace {

bool isIdentifier(const QString& key)
{
    // Reserved words such as default match too; JavaScript allows them as bare keys.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    return identifier.match(key).hasMatch();
}

std::optional<QString> objectLiteral(const duzudevi::Json& object)
{
    QStringList members;
    // A member without text takes its key with it: { "a": null, "b": true } becomes { b: 1 }.
    for (const auto& [key, member] : object.items()) {
        if (const std::optional<QString> text = literal(member))
            members.append(keyText(QString::fromStdString(key)) + QStringLiteral(": ") + *text);
    }
    return QStringLiteral("{ ") + members.join(QStringLiteral(", ")) + QStringLiteral(" }");
}

std::optional<QString> arrayLiteral(const duzudevi::Json& array)
{
    QStringList elements;
    // Dropping a null moves the later elements forward: [1, null, 3] becomes [1, 3].
    for (const duzudevi::Json& element : array) {
        if (const std::optional<QString> text = literal(element))
            elements.append(*text);
    }
    return u'[' + elements.join(QStringLiteral(", ")) + u']';
}

} // namespace

std::optional<QString> literal(const duzudevi::Json& value)
{
    if (value.is_object())
        return objectLiteral(value);
    if (value.is_array())
        return arrayLiteral(value);
    if (value.is_string())
        return quotedString(QString::fromStdString(value.get<std::string>()));
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.is_number())
        return numberText(value.get<double>());
    return std::nullopt;
}

QString numberText(double number)
{
    // The bound is tested before the cast, because converting a double too large for qint64 is
    // undefined. So 2.0 gives 2, while 0.123456 goes on to be rounded to 0.1235.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    // Beyond 10^15 a double holds no fourth decimal to round.
    const double rounded = std::fabs(number) < 1e15 ? std::round(number * 10000.0) / 10000.0 : number;
    return QString::asprintf("%g", rounded);
}

QString quotedString(const QString& text)
{
    QString quoted = QStringLiteral("'");
    for (const QChar character : text) {
        switch (character.unicode()) {
        case u'\\': quoted += QStringLiteral("\\\\"); break;
        case u'\'': quoted += QStringLiteral("\\'"); break;
        case u'\n': quoted += QStringLiteral("\\n"); break;
        case u'\r': quoted += QStringLiteral("\\r"); break;
        // U+2028 and U+2029 are line terminators in JavaScript, and older engines refuse them raw
        // inside a string.
        case 0x2028: quoted += QStringLiteral("\\u2028"); break;
        case 0x2029: quoted += QStringLiteral("\\u2029"); break;
        default: quoted += character;
        }
    }
    return quoted + u'\'';
}

QString keyText(const QString& key)
{
    return isIdentifier(key) ? key : quotedString(key);
}

} // namespace vosk::GameHapticLibrary
