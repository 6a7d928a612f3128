// libFuzzer entry point for the reader and the writer of Xcode project files,
// which the app reads from every cloned repository (the project-icon worker
// unasked): nothing the bytes say may crash, hang or recurse past the stack.
// Whatever the reader accepts, written and read back, gives the same objects.

#include "Core/XcodeProjects/ProjectFile/PbxProject.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<vosk::PbxProject> read;
    try {
        read = vosk::PbxProject::parse(bytes);
    } catch (const duzudevi::UserFacingError&) {
        return 0;
    }
    QByteArray written;
    try {
        written = read->write(QStringLiteral("Fuzz"));
    } catch (const duzudevi::UserFacingError&) {
        return 0;
    }
    try {
        const vosk::PbxProject again = vosk::PbxProject::parse(written);
        if (again.objects() != read->objects() || again.rootObjectID() != read->rootObjectID())
            __builtin_trap();
    } catch (const duzudevi::UserFacingError&) {
        __builtin_trap();
    }
    return 0;
}
