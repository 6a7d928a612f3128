#include "Updater/HostValues.h"

#include <QVariant>

namespace tarnwick::updater::HostValues {

bool readBoolean(const QObject* host, const char* key)
{
    if (!host)
        return false;
    const QVariant value = host->property(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace tarnwick::updater::HostValues
