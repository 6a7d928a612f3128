#include "Core/ProjectFiles/ProjectFileStamp.h"

namespace vosk {

ProjectFileStamp ProjectFileStamp::of(int fd)
{
    Q_UNUSED(fd);
    return {};
}

} // namespace vosk
