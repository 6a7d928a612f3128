#include "RADurerirEdad/Binaries/MachOFile.h"

#include <QtEndian>

#include <cstring>
#include <functional>

namespace radureriredad::MachOFile {

namespace {

constexpr quint32 image32 = 0xFEEDFACE;
constexpr quint32 image64 = 0xFEEDFACF;
constexpr quint32 image32Reversed = 0xCEFAEDFE;
constexpr quint32 image64Reversed = 0xCFFAEDFE;
constexpr quint32 universal = 0xCAFEBABE;
constexpr quint32 universalReversed = 0xBEBAFECA;
constexpr quint32 uuidCommand = 0x1B;
constexpr quint32 runPathCommand = 0x8000001C;

bool isImageMagic(quint32 value)
{
    return value == image32 || value == image64 || value == image32Reversed || value == image64Reversed;
}

bool isUniversal(quint32 value) { return value == universal || value == universalReversed; }

// Reads the 32-bit fields of one header, in its byte order, within bounds.
class Fields {
public:
    Fields(QByteArrayView bytes, bool reversed)
        : m_bytes(bytes)
        , m_reversed(reversed)
    {
    }
    bool fits(qsizetype end) const { return end <= m_bytes.size(); }
    quint32 at(qsizetype offset) const
    {
        quint32 value = 0;
        std::memcpy(&value, m_bytes.data() + offset, sizeof value);
        value = qFromLittleEndian(value);
        return m_reversed ? qbswap(value) : value;
    }
    QByteArrayView bytes() const { return m_bytes; }

private:
    QByteArrayView m_bytes;
    bool m_reversed;
};

std::optional<BinaryArchitecture> architectureOf(qint32 cpuType)
{
    switch (cpuType) {
    case 7:
        return BinaryArchitecture::i386();
    case 0x01000007:
        return BinaryArchitecture::x86_64();
    case 12:
        return BinaryArchitecture::arm();
    case 0x0100000C:
        return BinaryArchitecture::arm64();
    default:
        return std::nullopt;
    }
}

std::optional<BinaryArchitecture> imageArchitecture(QByteArrayView bytes, qsizetype start, quint32 imageMagic)
{
    const Fields fields(bytes, imageMagic == image32Reversed || imageMagic == image64Reversed);
    if (!fields.fits(start + 8))
        return std::nullopt;
    return architectureOf(static_cast<qint32>(fields.at(start + 4)));
}

// Visits the image's load commands in order until the visitor returns false,
// a command's size is 0 or the bounds run out.
void walkCommands(QByteArrayView bytes, qsizetype start, quint32 imageMagic,
                  const std::function<bool(const Fields&, qsizetype position, quint32 command, quint32 size)>& visit)
{
    const Fields fields(bytes, imageMagic == image32Reversed || imageMagic == image64Reversed);
    const qsizetype headerSize = (imageMagic == image32 || imageMagic == image32Reversed) ? 28 : 32;
    if (!fields.fits(start + 20))
        return;
    const quint32 count = fields.at(start + 16);
    qsizetype position = start + headerSize;
    for (quint32 index = 0; index < count; ++index) {
        if (!fields.fits(position + 4) || !fields.fits(position + 8))
            return;
        const quint32 command = fields.at(position);
        const quint32 size = fields.at(position + 4);
        if (size == 0)
            return;
        if (!visit(fields, position, command, size))
            return;
        position += size;
    }
}

std::optional<QUuid> imageUuid(QByteArrayView bytes, qsizetype start, quint32 imageMagic)
{
    std::optional<QUuid> found;
    walkCommands(bytes, start, imageMagic, [&found](const Fields& fields, qsizetype position, quint32 command, quint32) {
        if (command == uuidCommand && fields.fits(position + 24)) {
            found = QUuid::fromRfc4122(fields.bytes().sliced(position + 8, 16));
            return false;
        }
        return true;
    });
    return found;
}

QStringList imageRunPaths(QByteArrayView bytes, qsizetype start, quint32 imageMagic)
{
    QStringList paths;
    walkCommands(bytes, start, imageMagic, [&](const Fields& fields, qsizetype position, quint32 command, quint32 size) {
        if (command != runPathCommand)
            return true;
        if (!fields.fits(position + 12))
            return false;
        const qsizetype textStart = position + fields.at(position + 8);
        const qsizetype textEnd = std::min<qsizetype>(position + size, fields.bytes().size());
        if (textStart < textEnd) {
            QByteArrayView text = fields.bytes().sliced(textStart, textEnd - textStart);
            const qsizetype zero = text.indexOf('\0');
            if (zero >= 0)
                text = text.first(zero);
            paths.append(QString::fromUtf8(text));
        }
        return true;
    });
    return paths;
}

// The slices' offsets and magics, up to the first that is no image.
std::vector<std::pair<qsizetype, quint32>> slices(QByteArrayView bytes, quint32 fileMagic)
{
    std::vector<std::pair<qsizetype, quint32>> found;
    const Fields header(bytes, fileMagic == universalReversed);
    if (!header.fits(8))
        return found;
    const quint32 count = header.at(4);
    for (quint32 index = 0; index < count; ++index) {
        const qsizetype entry = 16 + 20 * qsizetype(index);
        if (!header.fits(entry + 4))
            break;
        const qsizetype start = header.at(entry);
        if (!header.fits(start + 4))
            break;
        const quint32 sliceMagic = Fields(bytes, false).at(start);
        if (!isImageMagic(sliceMagic))
            break;
        found.emplace_back(start, sliceMagic);
    }
    return found;
}

} // namespace

quint32 magic(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return 0;
    return Fields(bytes, false).at(0);
}

bool isAcceptedMagic(quint32 value) { return isImageMagic(value) || isUniversal(value); }

std::vector<BinaryArchitecture> architectures(QByteArrayView bytes)
{
    const quint32 fileMagic = magic(bytes);
    std::vector<BinaryArchitecture> found;
    if (!isUniversal(fileMagic)) {
        if (std::optional<BinaryArchitecture> architecture = imageArchitecture(bytes, 0, fileMagic))
            found.push_back(*architecture);
        return found;
    }
    for (const auto& [start, sliceMagic] : slices(bytes, fileMagic)) {
        if (std::optional<BinaryArchitecture> architecture = imageArchitecture(bytes, start, sliceMagic))
            found.push_back(*architecture);
    }
    return found;
}

std::optional<QUuid> uuid(QByteArrayView bytes)
{
    const quint32 fileMagic = magic(bytes);
    if (!isUniversal(fileMagic))
        return imageUuid(bytes, 0, fileMagic);
    for (const auto& [start, sliceMagic] : slices(bytes, fileMagic)) {
        if (std::optional<QUuid> found = imageUuid(bytes, start, sliceMagic))
            return found;
    }
    return std::nullopt;
}

QStringList runPaths(QByteArrayView bytes)
{
    const quint32 fileMagic = magic(bytes);
    if (!isUniversal(fileMagic))
        return imageRunPaths(bytes, 0, fileMagic);
    const Fields header(bytes, fileMagic == universalReversed);
    if (!header.fits(8) || header.at(4) == 0 || !header.fits(20))
        return {};
    const qsizetype start = header.at(16);
    if (!header.fits(start + 4))
        return {};
    const quint32 sliceMagic = Fields(bytes, false).at(start);
    if (!isImageMagic(sliceMagic))
        return {};
    return imageRunPaths(bytes, start, sliceMagic);
}

} // namespace radureriredad::MachOFile
