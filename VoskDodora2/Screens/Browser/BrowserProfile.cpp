#include "Screens/Browser/BrowserProfile.h"

#include "Core/Application/AppDirectories.h"
#include "Views/Bridges/WebEngineFirstProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace vosk::BrowserProfile {

namespace {

QWebEngineProfile* make()
{
    // The engine reads the shared context when its first profile is made.
    WebEngineFirstProfile::prepare();
    // Named, so that it keeps its storage on disk; owned by the application,
    // which outlives every page.
    auto* profile = new QWebEngineProfile(QStringLiteral("Browser"), QCoreApplication::instance());
    const QString folder = AppDirectories::applicationSupport() + QStringLiteral("/Browser");
    QDir().mkpath(folder);
    profile->setPersistentStoragePath(folder + QStringLiteral("/Storage"));
    profile->setCachePath(folder + QStringLiteral("/Cache"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    profile->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    // The browser saves nothing a page offers for download.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
        [](QWebEngineDownloadRequest* download) { download->cancel(); });
    return profile;
}

} // namespace

QWebEngineProfile* shared()
{
    static QWebEngineProfile* const profile = make();
    return profile;
}

} // namespace vosk::BrowserProfile
