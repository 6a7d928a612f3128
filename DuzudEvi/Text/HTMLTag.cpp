#include "Text/HTMLTag.h"

#include "Text/HTMLBytes.h"
#include "Text/HTMLCharacterReferences.h"

namespace duzudevi {

namespace {

bool isHtmlTagNameByte(char byte)
{
    return HTMLBytes::isAsciiLetter(byte) || (byte >= '0' && byte <= '9') || byte == ':' || byte == '-';
}

// The first ">" from `from` that is not inside a quoted attribute value, or
// `end`. A quote opens a value only right after "=" (whitespace between them
// allowed); a value that never closes hides every ">" after it.
qsizetype htmlTagClosingBracket(QByteArrayView bytes, qsizetype from, qsizetype end)
{
    char lastNonWhitespace = 0;
    for (qsizetype position = from; position < end; ++position) {
        const char byte = bytes[position];
        if (byte == '>')
            return position;
        if ((byte == '"' || byte == '\'') && lastNonWhitespace == '=') {
            const qsizetype closingQuote = HTMLBytes::findByte(bytes, position + 1, end, byte);
            if (closingQuote < 0)
                return end;
            position = closingQuote;
        }
        if (!HTMLBytes::isWhitespace(byte))
            lastNonWhitespace = byte;
    }
    return end;
}

qsizetype skipHtmlWhitespace(QByteArrayView bytes, qsizetype position)
{
    while (position < bytes.size() && HTMLBytes::isWhitespace(bytes[position]))
        ++position;
    return position;
}

// Where the value of an attribute starts: just after "=" and any whitespace,
// when the name at `position` stands at the start or after whitespace and is
// followed by "=". Otherwise -1.
qsizetype htmlAttributeValueStart(QByteArrayView attributes, qsizetype position, QByteArrayView name)
{
    if (position > 0 && !HTMLBytes::isWhitespace(attributes[position - 1]))
        return -1;
    if (!HTMLBytes::matchesAt(attributes, position, attributes.size(), name))
        return -1;
    const qsizetype equalsSign = skipHtmlWhitespace(attributes, position + name.size());
    if (equalsSign >= attributes.size() || attributes[equalsSign] != '=')
        return -1;
    return skipHtmlWhitespace(attributes, equalsSign + 1);
}

QByteArrayView htmlAttributeValueBytes(QByteArrayView attributes, qsizetype start)
{
    if (start >= attributes.size())
        return {};
    const char first = attributes[start];
    if (first == '"' || first == '\'') {
        const qsizetype closingQuote = HTMLBytes::findByte(attributes, start + 1, attributes.size(), first);
        const qsizetype end = closingQuote < 0 ? attributes.size() : closingQuote;
        return attributes.sliced(start + 1, end - start - 1);
    }
    qsizetype end = start;
    while (end < attributes.size() && !HTMLBytes::isWhitespace(attributes[end]))
        ++end;
    return attributes.sliced(start, end - start);
}

} // namespace

std::optional<HTMLTag> HTMLTag::read(QByteArrayView bytes, qsizetype position, qsizetype end)
{
    HTMLTag tag;
    tag.isEndTag = position + 1 < end && bytes[position + 1] == '/';
    const qsizetype nameStart = position + (tag.isEndTag ? 2 : 1);
    qsizetype nameEnd = nameStart;
    while (nameEnd < end && isHtmlTagNameByte(bytes[nameEnd]))
        ++nameEnd;
    if (nameEnd == nameStart || !HTMLBytes::isAsciiLetter(bytes[nameStart]))
        return std::nullopt;
    tag.name.reserve(nameEnd - nameStart);
    for (qsizetype index = nameStart; index < nameEnd; ++index)
        tag.name.append(HTMLBytes::foldedToLower(bytes[index]));

    const qsizetype closingBracket = htmlTagClosingBracket(bytes, nameEnd, end);
    // A tag cut off by the end of the range is judged by the range's last byte.
    const qsizetype lastByte = closingBracket < end ? closingBracket - 1 : end - 1;
    tag.isSelfClosing = bytes[lastByte] == '/';
    tag.attributes = bytes.sliced(nameEnd, closingBracket - nameEnd);
    tag.next = closingBracket < end ? closingBracket + 1 : end;
    return tag;
}

std::optional<QString> HTMLTag::attribute(QByteArrayView attributeName) const
{
    for (qsizetype position = 0; position + attributeName.size() <= attributes.size(); ++position) {
        const qsizetype valueStart = htmlAttributeValueStart(attributes, position, attributeName);
        if (valueStart < 0)
            continue;
        const QByteArrayView value = htmlAttributeValueBytes(attributes, valueStart);
        return HTMLCharacterReferences::decode(QString::fromUtf8(value));
    }
    return std::nullopt;
}

} // namespace duzudevi
