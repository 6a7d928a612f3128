#pragma once

#include <QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>

namespace duzudevi {

// Where the web tools' connections may go. The host of every request,
// redirects included, is looked up, every address it resolves to must be
// allowed, and the connection then goes to one of those checked addresses,
// so that a public-looking name cannot lead to this machine or a private
// network, nor turn private between the check and the connection.
//
// The integrations' exchanges go by the same policy on their redirects
// (HttpClient): a server the person connected may itself be on this machine
// or a private network, so only where a redirect leads is judged.
struct WebAddressPolicy {
    // The addresses of a host name (an address written as the host gives
    // itself). Throws HttpError when the name cannot be looked up.
    using Resolver = std::function<QCoro::Task<QList<QHostAddress>>(QString host)>;
    using AddressTest = std::function<bool(const QHostAddress& address)>;

    Resolver resolve;
    AddressTest mayConnectTo;

    // Whether a connection may go to a host that resolved to these
    // addresses: there is at least one, and every one is allowed.
    bool allowsEach(const QList<QHostAddress>& addresses) const;

    // Whether a redirect from a host that resolved to `from` may go on to a
    // host that resolved to `to`. From an allowed host, only to allowed
    // ones, as the web tools go. From a host on this machine or a private
    // network, also to addresses of that same kind (a local server sending
    // the client on to its neighbour), never from one kind to the other.
    // Never to a link-local address, where cloud machines hand out their
    // credentials.
    bool allowsRedirect(const QList<QHostAddress>& from, const QList<QHostAddress>& to) const;

    // The system's resolver (this computer's names stand for loopback
    // without asking it: LoopbackNames), and public addresses only, none of
    // this computer's own interfaces among them (ThisComputerAddresses).
    static WebAddressPolicy publicOnly();
};

} // namespace duzudevi
