#include "Storage/PathComponent.h"

namespace duzudevi::PathComponent {

bool isSafe(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A NUL would end the path early in system calls, so "a", NUL, "b" would name "a".
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

} // namespace duzudevi::PathComponent
