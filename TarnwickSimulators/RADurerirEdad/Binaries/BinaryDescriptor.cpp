#include "RADurerirEdad/Binaries/BinaryDescriptor.h"

#include "RADurerirEdad/Binaries/MachOFile.h"
#include "RADurerirEdad/Text/CollectionInformation.h"
#include "RADurerirEdad/Text/LastPathComponent.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace radureriredad {

BinaryDescriptorError BinaryDescriptorError::binaryMissing(const QString& path)
{
    return BinaryDescriptorError(QStringLiteral("Binary does not exist at path ") + path, QStringLiteral("binary_missing"));
}

BinaryDescriptorError BinaryDescriptorError::binaryUnreadable(const QString& path)
{
    return BinaryDescriptorError(QStringLiteral("Could not fopen file at path ") + path, QStringLiteral("binary_unreadable"));
}

BinaryDescriptorError BinaryDescriptorError::magicUnrecognized(quint32 magic, const QString& path)
{
    return BinaryDescriptorError(QStringLiteral("Could not interpret magic '%1' in file ").arg(magic) + path,
                                 QStringLiteral("magic_unrecognized"));
}

namespace {

// Maps the file and hands its bytes to the reader; an empty file has no mapping.
template<class Read>
auto withMappedFile(const QString& path, Read read)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw BinaryDescriptorError::binaryUnreadable(path);
    const qint64 size = file.size();
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !mapped)
        throw BinaryDescriptorError::binaryUnreadable(path);
    const QByteArrayView bytes(reinterpret_cast<const char*>(mapped), size);
    const quint32 magic = MachOFile::magic(bytes);
    if (!MachOFile::isAcceptedMagic(magic))
        throw BinaryDescriptorError::magicUnrecognized(magic, path);
    return read(bytes);
}

} // namespace

BinaryDescriptor BinaryDescriptor::read(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw BinaryDescriptorError::binaryMissing(path);
    return withMappedFile(path, [&path](QByteArrayView bytes) {
        const std::vector<BinaryArchitecture> found = MachOFile::architectures(bytes);
        return BinaryDescriptor{lastPathComponent(path), ArchitectureSet(found.begin(), found.end()), MachOFile::uuid(bytes), path};
    });
}

QStringList BinaryDescriptor::rpaths() const
{
    return withMappedFile(path, [](QByteArrayView bytes) { return MachOFile::runPaths(bytes); });
}

QString BinaryDescriptor::description() const
{
    QStringList values;
    for (const BinaryArchitecture& architecture : architectures)
        values.append(architecture.rawValue);
    values.sort();
    return QStringLiteral("Name: ") + name + QStringLiteral(" | Path: ") + path + QStringLiteral(" | Architectures: ")
        + CollectionInformation::oneLineDescription(values);
}

} // namespace radureriredad
