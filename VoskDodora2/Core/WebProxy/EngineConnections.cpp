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

// A peer's WebRTC candidate may be named in the local network's multicast
// domain, with the page's own label, and the engine would ask the local
// network for that name by multicast, past the proxy. The engine's own
// multicast lookups stay off (they serve only to hide this computer's
// addresses in its own candidates, of which it makes none without UDP), and
// its own lookups of such names (only WebRTC's: pages reach everything else
// through the proxy) fail at once, so no lookup through this computer's
// resolver asks the network either. The rules' patterns match names in
// lower case only: the engine's multicast switch covers the other spellings.
const QString noMulticastLookups = QStringLiteral("--disable-features=WebRtcHideLocalIpsWithMdns");
const QString multicastNamesNotFound = QStringLiteral("--host-resolver-rules=MAP *.local ~NOTFOUND, MAP *.local. ~NOTFOUND");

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
            noMulticastLookups, multicastNamesNotFound};
}

} // namespace vosk::EngineConnections
