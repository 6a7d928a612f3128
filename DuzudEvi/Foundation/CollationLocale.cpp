/*
 * Replaces only the C language with US English; other default locales pass through.
 */
#include "Foundation/CollationLocale.h"

namespace duzudevi {

QLocale collationLocale()
{
    const QLocale system;
    if (system.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

} // namespace duzudevi
