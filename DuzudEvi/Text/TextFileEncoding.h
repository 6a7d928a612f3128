#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace duzudevi {

// The encoding a file's text was found in and the byte-order mark it began
// with, so that the file tools can show the text and later write a change back
// in the same form.
struct TextFileEncoding {
    enum class Encoding { utf8, utf16LittleEndian, utf16BigEndian, windows1252, isoLatin1 };
    struct Decoded;

    Encoding encoding = Encoding::utf8;
    // The mark that preceded the text in the file; empty when there was none.
    QByteArray byteOrderMark;

    // {UTF-8, no mark}: what plain UTF-8 text decodes to.
    static const TextFileEncoding& utf8();

    // Whether a file's bytes look like text: a UTF-16 mark, no zero byte
    // anywhere, or the look of UTF-16 text without a mark.
    static bool looksLikeText(const QByteArray& bytes);
    // The text and its encoding, or nothing when the bytes are taken as binary
    // or do not decode. Tried in order: a mark, UTF-16 without a mark, binary
    // (a zero byte among the first 8192), UTF-8, Windows-1252, ISO-8859-1.
    static std::optional<Decoded> decode(const QByteArray& bytes);

    // "UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252" or "ISO-8859-1",
    // followed by " with BOM" when there is a mark.
    QString displayName() const;

    // The file's bytes for a changed text: the mark followed by the text in the
    // same encoding. Nothing when the encoding cannot hold the text exactly.
    std::optional<QByteArray> encode(const QString& text) const;

    bool operator==(const TextFileEncoding&) const = default;
};

struct TextFileEncoding::Decoded {
    QString text;
    TextFileEncoding encoding;

    bool operator==(const Decoded&) const = default;
};

} // namespace duzudevi
