#pragma once

#include <functional>

class QWebEnginePage;

// Each of the engine's profiles draws on a share of the app's proxy of its
// own: the engine keeps a pool of connections to its proxy for each profile,
// and the proxy tells the profiles' connections apart by a credential each
// profile's pages answer its question with (the engine then sends it on
// every connection of that profile). So a profile's pages crowd, and have
// given up, only that profile's connections. The share is issued with the
// first page of a profile and ends with the profile. Main thread; part of
// the web engine's module.
namespace vosk::EngineProfileShare {

// Answers the proxy's question for the page with its profile's credential.
void answerProxyFor(QWebEnginePage& page);

// Runs `then` once the engine holds the page's profile's credential, at once
// when it does already: the engine asks a page for it only for a
// navigation, so a subresource of a page's own HTML, a WebSocket or a
// relay's connection that no navigation of the profile went before would be
// refused. A page's first load waits for it. Dropped with the page.
void whenAnswered(QWebEnginePage& page, std::function<void()> then);

} // namespace vosk::EngineProfileShare
