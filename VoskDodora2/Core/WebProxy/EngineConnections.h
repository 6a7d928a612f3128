#pragma once

#include <QStringList>

#include <memory>

namespace vosk {
class WebConnectionProxy;
}

// The app's web engine reaches the network only through one proxy of the
// app's own, made and started with the engine and kept for the
// application's life. GUI thread.
namespace vosk::EngineConnections {

WebConnectionProxy& proxy();
// The same, for an owner that may outlive it (a page ended after the
// application's own end, which takes the proxy down).
std::weak_ptr<WebConnectionProxy> sharedProxy();

// The engine's switches that send every connection of every page through
// the proxy, this computer's included, WebRTC's too (only over TCP, to a
// relay), with no name looked up by the engine itself, one argument each.
QStringList engineSwitches();

} // namespace vosk::EngineConnections
