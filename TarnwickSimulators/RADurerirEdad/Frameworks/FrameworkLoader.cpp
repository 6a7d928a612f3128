#include "RADurerirEdad/Frameworks/FrameworkLoader.h"

#include "RADurerirEdad/Text/CollectionInformation.h"

namespace radureriredad {

FrameworkLoader::FrameworkLoader(QString name, std::vector<WeakFramework> frameworks)
    : m_name(std::move(name))
    , m_frameworks(std::move(frameworks))
{
}

void FrameworkLoader::loadPrivateFrameworks(const LoggerPointer& logger)
{
    std::scoped_lock lock(m_mutex);
    if (m_loaded)
        return;
    QStringList names;
    for (const WeakFramework& framework : m_frameworks) {
        framework.load(logger);
        names.append(framework.name());
    }
    if (logger) {
        logger->debug()->log(QStringLiteral("Loaded All Private Frameworks ")
                             + CollectionInformation::oneLineDescription(names));
    }
    m_loaded = true;
}

bool FrameworkLoader::hasLoadedFrameworks() const
{
    std::scoped_lock lock(m_mutex);
    return m_loaded;
}

} // namespace radureriredad
