#pragma once

#include "Core/Ads/AdLandingLinks.h"
#include "Views/Bridges/WebEnginePart.h"

#include <QUrl>

#include <functional>

class QWidget;

namespace vosk::AdBrowserOpening {

// Hands an address to the system: the person's browser, mail or phone app.
using OpenExternally = std::function<void(const QUrl&)>;
// Shows an ad's landing page in the app's own ad browser, over the window.
using Opener = std::function<void(const QUrl& url, const AdLandingLinks& links, OpenExternally openExternally,
                                  QWidget* window)>;

// Installed by the web engine's module, whose ad browser it opens.
WebEnginePart<Opener>& openers();

// Opens the page in the ad browser; false when the web engine's module could
// not be loaded.
bool open(const QUrl& url, const AdLandingLinks& links, OpenExternally openExternally, QWidget* window);

} // namespace vosk::AdBrowserOpening
