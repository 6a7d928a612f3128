#pragma once

#include "Core/Browser/WebPageEngineFactory.h"
#include "Core/Browser/WebPageViewport.h"

#include <memory>

namespace vosk {

class WebPageSession;

// The in-app browser's pages as the application makes them: a page on Qt
// WebEngine, placed among its hosts and the application's windows. GUI
// thread.
namespace BrowserPages {

// None where no engine can run (as the root user).
std::unique_ptr<WebPageSession> make(WebPageEngineFactory& engines, WebPageViewport viewport, bool landscape);

// Gives the chats' registry and the hidden captures their page maker, and
// ends every page before the application quits, while its engine can
// still close them.
void install();

} // namespace BrowserPages

} // namespace vosk
