/*
 * Turns a menu pick into analytics properties: a page asks its route, a picker gives one fixed
 * option value.
 */
#include "Screens/Projects/AddProjectChoice.h"

namespace vosk {

QVariantMap AddProjectChoice::analyticsProperties() const
{
    if (kind == Kind::page)
        return route.analyticsProperties();
    const QString option = QStringLiteral("option");
    if (picker == AddProjectPicker::openFolder)
        return {{option, QStringLiteral("open_folder")}};
    return {{option, QStringLiteral("files")}};
}

} // namespace vosk
