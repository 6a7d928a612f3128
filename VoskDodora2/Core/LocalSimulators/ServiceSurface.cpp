/*
 * Sorts the descriptors that came with a message into those a shared surface adopts and those
 * closed at once, so callers must not touch them afterwards.
 */
#include "Core/LocalSimulators/ServiceSurface.h"

#include <unistd.h>

namespace vosk::ServiceSurface {

void closeAll(const QList<int>& descriptors)
{
    for (const int descriptor : descriptors)
        ::close(descriptor);
}

std::shared_ptr<const servicewire::SharedSurface> take(const duzudevi::Json& argument, const QList<int>& descriptors)
{
    if (!argument.is_object() || !argument.contains("surface")) {
        closeAll(descriptors);
        return nullptr;
    }
    const auto index = qsizetype(argument["surface"].get<qint64>());
    // An index outside the list gives -1. With index 1 of four descriptors, 1 and 2 are kept while
    // 0 and 3 are closed.
    const int memfd = descriptors.value(index, -1);
    const int doorbell = descriptors.value(index + 1, -1);
    for (qsizetype other = 0; other < descriptors.size(); ++other) {
        if (other != index && other != index + 1)
            ::close(descriptors[other]);
    }
    if (memfd < 0) {
        if (doorbell >= 0)
            ::close(doorbell);
        return nullptr;
    }
    return servicewire::SharedSurface::adopt(memfd, doorbell);
}

} // namespace vosk::ServiceSurface
