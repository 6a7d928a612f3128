#include "Text/PdfFixture.h"

#include <QCryptographicHash>
#include <array>
#include <utility>
#include <vector>

namespace pdffixture {

namespace {

// Objects 1 to 3 are the catalog, the page tree and the font; page n (from 0)
// is object 4 + 2n and its content stream the object after it.
constexpr int firstPageObject = 4;

int contentObject(qsizetype pageIndex)
{
    return firstPageObject + 2 * static_cast<int>(pageIndex) + 1;
}

QByteArray pageContent(const QString& text)
{
    if (text.isEmpty())
        return {};
    return "BT /F1 24 Tf 72 700 Td (" + text.toLatin1() + ") Tj ET";
}

QByteArray streamObject(const QByteArray& data)
{
    return "<< /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The bodies of objects 1, 2, 3…, the streams holding `contents` as given.
std::vector<QByteArray> objectBodies(const std::vector<QByteArray>& contents)
{
    QByteArray kids;
    for (qsizetype page = 0; page < qsizetype(contents.size()); ++page)
        kids += QByteArray::number(contentObject(page) - 1) + " 0 R ";
    std::vector<QByteArray> bodies = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(contents.size()) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    for (qsizetype page = 0; page < qsizetype(contents.size()); ++page) {
        bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >>"
                         " /Contents " + QByteArray::number(contentObject(page)) + " 0 R >>");
        bodies.push_back(streamObject(contents[page]));
    }
    return bodies;
}

// The file: header, objects, a cross-reference table with each object's byte
// offset, and a trailer with `trailerEntries` besides the size and root.
QByteArray file(const std::vector<QByteArray>& bodies, const QByteArray& trailerEntries)
{
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (qsizetype index = 0; index < qsizetype(bodies.size()); ++index) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(index + 1) + " 0 obj\n" + bodies[index] + "\nendobj\n";
    }
    const qsizetype crossReferenceOffset = pdf.size();
    const QByteArray size = QByteArray::number(bodies.size() + 1);
    pdf += "xref\n0 " + size + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + size + " /Root 1 0 R" + trailerEntries + " >>\nstartxref\n"
           + QByteArray::number(crossReferenceOffset) + "\n%%EOF\n";
    return pdf;
}

std::vector<QByteArray> pageContents(const QStringList& pageTexts)
{
    std::vector<QByteArray> contents;
    for (const QString& text : pageTexts)
        contents.push_back(pageContent(text));
    return contents;
}

QByteArray md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QByteArray rc4(const QByteArray& key, QByteArray data)
{
    std::array<unsigned char, 256> state{};
    for (int index = 0; index < 256; ++index)
        state[index] = static_cast<unsigned char>(index);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + static_cast<unsigned char>(key[i % key.size()])) % 256;
        std::swap(state[i], state[j]);
    }
    for (qsizetype n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) % 256;
        j = (j + state[i]) % 256;
        std::swap(state[i], state[j]);
        data[n] = static_cast<char>(data[n] ^ state[(state[i] + state[j]) % 256]);
    }
    return data;
}

// The low `count` bytes of `number`, least significant first.
QByteArray littleEndian(int number, int count)
{
    QByteArray bytes;
    for (int index = 0; index < count; ++index)
        bytes += static_cast<char>((number >> (8 * index)) & 0xFF);
    return bytes;
}

// The standard security handler's padding: passwords are cut or filled to 32 bytes with it.
QByteArray padded(const QByteArray& password)
{
    static const QByteArray padding =
        QByteArray::fromHex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A");
    return (password + padding).left(32);
}

// Revision 2 of the standard security handler with 40-bit keys. The owner
// password is the fixture's own, so only the user password given opens the file.
struct Rc4Encryption {
    static constexpr int keyLength = 5;
    const QByteArray fileIdentifier = md5("pdffixture");
    static constexpr int permissions = -4; // every permission
    QByteArray ownerEntry;
    QByteArray fileKey;

    explicit Rc4Encryption(const QByteArray& userPassword)
        : ownerEntry(rc4(md5(padded("fixture owner")).left(keyLength), padded(userPassword)))
        , fileKey(md5(padded(userPassword) + ownerEntry + littleEndian(permissions, 4) + fileIdentifier)
                      .left(keyLength))
    {
    }

    QByteArray encrypted(const QByteArray& data, int objectNumber) const
    {
        const QByteArray objectKey = md5(fileKey + littleEndian(objectNumber, 3) + littleEndian(0, 2));
        return rc4(objectKey.left(keyLength + 5), data);
    }

    // Its user entry is the bare padding encrypted with the file key.
    QByteArray dictionary() const
    {
        return "<< /Filter /Standard /V 1 /R 2 /P " + QByteArray::number(permissions) + " /O <" + ownerEntry.toHex()
               + "> /U <" + rc4(fileKey, padded({})).toHex() + "> >>";
    }

    QByteArray trailerEntries(int dictionaryObject) const
    {
        const QByteArray identifier = "<" + fileIdentifier.toHex() + ">";
        return " /Encrypt " + QByteArray::number(dictionaryObject) + " 0 R /ID [" + identifier + " " + identifier
               + "]";
    }
};

} // namespace

QByteArray document(const QStringList& pageTexts)
{
    return file(objectBodies(pageContents(pageTexts)), {});
}

QByteArray encryptedDocument(const QStringList& pageTexts, const QByteArray& userPassword)
{
    const Rc4Encryption encryption(userPassword);
    std::vector<QByteArray> contents = pageContents(pageTexts);
    for (qsizetype page = 0; page < qsizetype(contents.size()); ++page)
        contents[page] = encryption.encrypted(contents[page], contentObject(page));
    std::vector<QByteArray> bodies = objectBodies(contents);
    bodies.push_back(encryption.dictionary());
    return file(bodies, encryption.trailerEntries(static_cast<int>(bodies.size())));
}

} // namespace pdffixture
