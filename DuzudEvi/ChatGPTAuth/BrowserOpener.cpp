/*
 * Wraps Qt's desktop URL opening in a callable that returns its result.
 */
#include "ChatGPTAuth/BrowserOpener.h"

#include <QDesktopServices>

namespace duzudevi {

BrowserOpener systemBrowserOpener()
{
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

} // namespace duzudevi
