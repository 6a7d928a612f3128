#include "Core/WebProxy/EngineConnections.h"

#include "Core/WebProxy/WebConnectionProxy.h"
#include "Configuration/Vidiv.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace vosk::EngineConnections {

namespace {

// Where the engine is sent when the proxy could not listen: nothing
// answers there, so no page reaches anything unjudged.
constexpr quint16 closedPort = 9;

std::shared_ptr<WebConnectionProxy>& held()
{
    static std::shared_ptr<WebConnectionProxy> proxy;
    return proxy;
}

std::shared_ptr<WebConnectionProxy> started()
{
    auto proxy = std::make_shared<WebConnectionProxy>();
    if (!proxy->start())
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
            QStringLiteral("The browser's connection proxy could not listen; pages will not load"), {});
    // Its thread ends with the application, not after it.
    qAddPostRoutine([] { held().reset(); });
    return proxy;
}

// The engine looks no name up itself: the proxy resolves every host it
// dials, and the names the engine would look up are only WebRTC's (its
// relays', a peer's candidates', named in the local network's multicast
// domain too, with the page's own label), whose questions would leave
// through this computer's resolver, or by multicast, past the proxy. So
// every name is not found at once; the proxy's own address is an address.
// Without names, the engine's own multicast lookups stay off too (they serve
// only to hide this computer's addresses in its own candidates, of which it
// makes none without UDP).
const QString noMulticastLookups = QStringLiteral("--disable-features=WebRtcHideLocalIpsWithMdns");
const QString noNameLookups = QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1");

} // namespace

WebConnectionProxy& proxy()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!held())
        held() = started();
    return *held();
}

std::weak_ptr<WebConnectionProxy> sharedProxy()
{
    proxy();
    return held();
}

QStringList engineSwitches()
{
    const quint16 port = proxy().port();
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(port == 0 ? closedPort : port);
    // "<-loopback>": the engine would otherwise reach this computer's
    // addresses directly, past the proxy. WebRTC's UDP passes no proxy (its
    // STUN and TURN requests, and its checks of a peer's candidates, which a
    // page names itself and fills with its own bytes): it goes only over TCP
    // through the proxy, to a TURN relay, which the proxy judges as any
    // other connection. The rule is the engine's, for every page.
    return {QStringLiteral("--proxy-server=") + address, QStringLiteral("--proxy-bypass-list=<-loopback>"),
            QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp"),
            noMulticastLookups, noNameLookups};
}

} // namespace vosk::EngineConnections
