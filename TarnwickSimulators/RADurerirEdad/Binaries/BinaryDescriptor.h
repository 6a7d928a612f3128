#pragma once

#include "RADurerirEdad/Binaries/BinaryArchitecture.h"

#include "Foundation/UserFacingError.h"

#include <QStringList>
#include <QUuid>
#include <optional>

namespace radureriredad {

class BinaryDescriptorError : public duzudevi::UserFacingError {
public:
    static BinaryDescriptorError binaryMissing(const QString& path);
    static BinaryDescriptorError binaryUnreadable(const QString& path);
    static BinaryDescriptorError magicUnrecognized(quint32 magic, const QString& path);

private:
    using UserFacingError::UserFacingError;
};

// A Mach-O executable or library on disk, read from its own headers (the
// file mapped, only the pages of the header walk touched).
struct BinaryDescriptor {
    QString name;
    ArchitectureSet architectures;
    std::optional<QUuid> uuid;
    QString path;

    // Throws BinaryDescriptorError.
    static BinaryDescriptor read(const QString& path);
    // Reads the file again; throws BinaryDescriptorError.
    QStringList rpaths() const;
    // "Name: <name> | Path: <path> | Architectures: [arm64, x86_64]"
    QString description() const;

    // The UUID takes no part.
    bool operator==(const BinaryDescriptor& other) const
    {
        return name == other.name && path == other.path && architectures == other.architectures;
    }
};

} // namespace radureriredad
