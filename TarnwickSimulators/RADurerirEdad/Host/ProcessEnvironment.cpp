#include "RADurerirEdad/Host/ProcessEnvironment.h"

#include <mutex>

namespace radureriredad::ProcessEnvironment {

namespace {

std::mutex& environmentMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

void setVariable(const QString& name, const QString& value)
{
    std::scoped_lock lock(environmentMutex());
    qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
}

QProcessEnvironment snapshot()
{
    std::scoped_lock lock(environmentMutex());
    return QProcessEnvironment::systemEnvironment();
}

} // namespace radureriredad::ProcessEnvironment
