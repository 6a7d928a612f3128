/*
 * Lets a redirect through only when its target is a valid https URL whose host is present and not
 * private.
 */
#include "ToolEngine/WebFetchRedirectGuard.h"

#include "ToolEngine/VidivToolManager.h"

namespace duzudevi {

bool WebFetchRedirectGuard::mayFollow(const QUrl& target)
{
    if (!target.isValid() || target.scheme().toLower() != QLatin1StringView("https"))
        return false;
    return !target.host().isEmpty() && !VidivToolManager::isPrivateURLHost(target);
}

} // namespace duzudevi
