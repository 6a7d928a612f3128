#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpAccessManagers.h"
#include "Foundation/HttpExchange.h"
#include "Foundation/HttpRequest.h"
#include "Foundation/HttpResponse.h"
#include "Foundation/WebAddressPolicy.h"

#include <QCoroTask>
#include <QObject>

namespace duzudevi {

// The library's one way to speak HTTP. Every request keeps its redirects
// within its origin (or follows its own redirect rule, which drops
// credentials on a change of origin), reads at most its body cap, ends at
// its first-byte, idle and total
// deadlines, never ignores a TLS error, and logs a failure with its address
// cut to scheme, host and path (HttpExchange). Callers check with
// HttpAddress::mayCarryCredentials before they put a secret in a request.
//
// A request that follows its own redirect rule has the host of every hop
// looked up by the client's address policy, and connects to one of the
// addresses found. A redirect goes only where the policy allows it from the
// host it leaves (WebAddressPolicy::allowsRedirect): a public server cannot
// send a request, its body included, on to this machine, a private network
// or a cloud machine's metadata service. A refused redirect is no failure:
// its 3xx answer is the response, as for the redirect rule.
//
// A client is one session: one cookie jar, one set of settings, one pool of
// connections, however many exchanges run at once (HttpAccessManagers). It
// and its exchanges live on the thread that made it; destroying it ends the
// exchanges still running.
class HttpClient : public QObject {
    Q_OBJECT

public:
    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // Starts the request and hands over the exchange, for callers that
    // follow the body as it arrives. It is a child of the client; the caller
    // deletes it once done with it.
    HttpExchange* start(HttpRequest request);

    // Sends the request and collects the whole answer. Every HTTP status
    // comes back as a response; no answer at all throws HttpError. Cancelling
    // the token, from any thread, aborts the request and throws
    // CancelledError; destroying the client throws HttpError (cancelled).
    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken cancellation = {});

    // Whether requests go through a proxy (for connection metrics).
    bool goesThroughProxy() const;

    // From now on no cookie a server sets is kept or sent back.
    void refuseCookies();

    // Judges the hops of later requests by this policy instead of the
    // system's resolver and public addresses (tests name loopback servers).
    void setAddressPolicy(WebAddressPolicy policy);

private:
    HttpAccessManagers m_networks;
    WebAddressPolicy m_addresses = WebAddressPolicy::publicOnly();
};

} // namespace duzudevi
