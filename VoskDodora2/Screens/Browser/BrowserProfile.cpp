#include "Screens/Browser/BrowserProfile.h"

#include "Views/Bridges/WebEngineFirstProfile.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace vosk::BrowserProfile {

QWebEngineProfile* makeForPage(QObject* owner)
{
    // The engine reads the shared context when its first profile is made.
    WebEngineFirstProfile::prepare();
    // Off the record: two profiles cannot share one folder on disk.
    auto* profile = new QWebEngineProfile(owner);
    profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    profile->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    // The browser saves nothing a page offers for download.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
        [](QWebEngineDownloadRequest* download) { download->cancel(); });
    return profile;
}

} // namespace vosk::BrowserProfile
