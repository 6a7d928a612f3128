/*
 * Shortens a page's URL for logs, keeping scheme, host, port and path.
 */
#include "Core/WorkspaceRuntime/LoggedPageAddress.h"

namespace vosk::LoggedPageAddress {

QString of(const QUrl& page)
{
    return page.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

} // namespace vosk::LoggedPageAddress
