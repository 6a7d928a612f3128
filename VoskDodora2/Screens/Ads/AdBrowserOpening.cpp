/*
 * Keeps the one process-wide slot that the web engine's module fills, and runs the opener found
 * there, reporting false when there is none.
 */
#include "Screens/Ads/AdBrowserOpening.h"

namespace vosk::AdBrowserOpening {

WebEnginePart<Opener>& openers()
{
    static WebEnginePart<Opener> part;
    return part;
}

bool open(const QUrl& url, const AdLandingLinks& links, OpenExternally openExternally, QWidget* window)
{
    const Opener* opener = openers().maker();
    if (!opener)
        return false;
    (*opener)(url, links, std::move(openExternally), window);
    return true;
}

} // namespace vosk::AdBrowserOpening
