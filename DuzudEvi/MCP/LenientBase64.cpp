/*
 * Filters a text down to the base64 alphabet, then decodes what is left strictly.
 */
#include "MCP/LenientBase64.h"

namespace duzudevi {

namespace {

bool isBase64Character(QChar character)
{
    const char16_t unit = character.unicode();
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')
        || unit == u'+' || unit == u'/' || unit == u'=';
}

} // namespace

std::optional<QByteArray> decodeLenientBase64(const QString& text)
{
    QByteArray alphabetOnly;
    alphabetOnly.reserve(text.size());
    for (const QChar character : text) {
        if (isBase64Character(character))
            alphabetOnly.append(char(character.unicode()));
    }
    // Padding counts towards the groups: "QU JD" is filtered to four characters and gives "ABC",
    // while "QUI" has three and gives none. An empty text gives empty bytes, not none.
    if (alphabetOnly.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(alphabetOnly, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace duzudevi
