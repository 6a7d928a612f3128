/*
 * Writes form fields as percent-encoded text, with formBody passing each name and value through
 * formEncoded.
 */
#include "MCP/OAuth/MCPOAuthForm.h"

#include <QStringEncoder>

namespace duzudevi::MCPOAuth {

namespace {

bool staysAsIs(char32_t codePoint)
{
    return QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint) || codePoint == U'-' || codePoint == U'.'
        || codePoint == U'_' || codePoint == U'~';
}

QString percentEscapes(const QByteArray& utf8)
{
    QString escaped;
    // The cast to quint8 keeps bytes above 0x7F from going negative where char is signed. The
    // padding makes a line feed "%0A", not "%A".
    for (const char byte : utf8)
        escaped += u'%' + QString::number(quint8(byte), 16).toUpper().rightJustified(2, u'0');
    return escaped;
}

bool hasUtf8Form(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)encoder.encode(text);
    return !encoder.hasError();
}

} // namespace

QString formEncoded(const QString& text)
{
    // A lone surrogate has no UTF-8 bytes to escape.
    if (!hasUtf8Form(text))
        return text;
    QString encoded;
    // Goes by code point, not UTF-16 unit, so a surrogate pair is judged and escaped as one
    // character. "€" becomes "%E2%82%AC", while "é" is a letter and stays.
    for (const uint codePoint : text.toUcs4()) {
        const char32_t character[] = {char32_t(codePoint)};
        const QString piece = QString::fromUcs4(character, 1);
        encoded += staysAsIs(codePoint) ? piece : percentEscapes(piece.toUtf8());
    }
    return encoded;
}

QByteArray formBody(const Form& form)
{
    QStringList pairs;
    for (const auto& [name, value] : form)
        pairs.append(formEncoded(name) + u'=' + formEncoded(value));
    // Letters kept unescaped become raw UTF-8 bytes only here.
    return pairs.join(u'&').toUtf8();
}

} // namespace duzudevi::MCPOAuth
