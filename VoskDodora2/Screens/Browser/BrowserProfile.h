#pragma once

class QObject;
class QWebEngineProfile;

// The web engine profile of one in-app browser page, each page its own: the
// engine keeps its connections per profile, so one page cannot take, delay
// or cut another's (see EngineProfileShare). It keeps nothing on disk: its
// cookies, storage and cache go with it. Downloads are refused. Call only
// where the engine may run (not as root) and after the application object
// exists. GUI thread.
namespace vosk::BrowserProfile {

QWebEngineProfile* makeForPage(QObject* owner);

} // namespace vosk::BrowserProfile
