#pragma once

#include "RADurerirEdad/Binaries/BinaryArchitecture.h"

#include <QByteArrayView>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace radureriredad::MachOFile {

// The first four bytes as a little-endian number; 0 for a shorter file.
quint32 magic(QByteArrayView bytes);
// One of the four image magics or the two universal ones.
bool isAcceptedMagic(quint32 magic);

// What the headers say. Damage inside a recognised file is never an error:
// every read is bounds-checked and a walk that runs out ends with what it found.
std::vector<BinaryArchitecture> architectures(QByteArrayView bytes);
std::optional<QUuid> uuid(QByteArrayView bytes);
// The run paths of a thin file, or of the first slice of a universal one.
QStringList runPaths(QByteArrayView bytes);

} // namespace radureriredad::MachOFile
