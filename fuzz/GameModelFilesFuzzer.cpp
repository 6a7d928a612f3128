// libFuzzer entry point for the readers of downloaded model files: the GLB
// container, every accessor it states, compaction and encoding, the model
// check, and the skeleton with its world transforms and a pose of each clip. Nothing the bytes say may crash, hang or read out of bounds.

#include "Core/GameModels/GLBFile.h"
#include "Core/GameModels/GLBSummary.h"
#include "Core/GameModels/ModelSkeleton.h"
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
        try {
            const vosk::ModelSkeleton skeleton = vosk::ModelSkeleton::read(file);
            skeleton.worldTransforms({});
            for (const vosk::ModelSkeleton::Clip& clip : skeleton.clips)
                skeleton.worldTransforms(skeleton.pose(clip, clip.times.empty() ? 0 : clip.times.back() / 2));
        } catch (const duzudevi::UserFacingError&) {
        }
        file.compact();
        vosk::GLBFile::read(file.data());
    } catch (const duzudevi::UserFacingError&) {
    }
    return 0;
}
