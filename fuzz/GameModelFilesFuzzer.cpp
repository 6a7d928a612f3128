// libFuzzer entry point for the readers of downloaded model files: the GLB
// container, every accessor it states, compaction and encoding, and the
// model check. Nothing the bytes say may crash, hang or read out of bounds.

#include "Core/GameModels/GLBFile.h"
#include "Core/GameModels/GLBSummary.h"
#include "Foundation/UserFacingError.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        vosk::GLBSummary::inspect(bytes);
    } catch (const duzudevi::UserFacingError&) {
    }
    try {
        vosk::GLBFile file = vosk::GLBFile::read(bytes);
        for (qint64 accessor = 0; accessor < qint64(file.list("accessors").size()); ++accessor) {
            try {
                file.floats(accessor);
            } catch (const duzudevi::UserFacingError&) {
            }
        }
        file.compact();
        vosk::GLBFile::read(file.data());
    } catch (const duzudevi::UserFacingError&) {
    }
    return 0;
}
