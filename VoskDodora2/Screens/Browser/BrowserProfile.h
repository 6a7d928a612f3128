#pragma once

class QWebEngineProfile;

// The one web engine profile of the in-app browser, made on first use: its
// cookies and storage persist in the app's folder; downloads are refused.
// Call only where the engine may run (not as root) and after the
// application object exists. GUI thread.
namespace vosk::BrowserProfile {

QWebEngineProfile* shared();

} // namespace vosk::BrowserProfile
