#include "Logging/ConsoleLine.h"

#include "Logging/SecretValues.h"

#include <cstdio>
#include <mutex>

namespace duzudevi {

void writeConsoleLine(const QString& line)
{
    // One lock, so lines of loops on different threads never interleave.
    static std::mutex outputMutex;
    const QByteArray utf8 = SecretValues::masked(line).toUtf8() + '\n';
    const std::lock_guard lock(outputMutex);
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fflush(stdout);
}

} // namespace duzudevi
