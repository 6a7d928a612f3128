#pragma once

namespace duzudevi {

// The transport failures that the retry rules of a model request tell apart.
// The numbers are the URL loading system's own codes, so logs and console
// lines read the same as the provider tooling people compare them with.
enum class URLErrorCode : int {
    unknown = -1,
    cancelled = -999,
    timedOut = -1001,
    cannotFindHost = -1003,
    cannotConnectToHost = -1004,
    networkConnectionLost = -1005,
    dnsLookupFailed = -1006,
    notConnectedToInternet = -1009,
    internationalRoamingOff = -1018,
    dataNotAllowed = -1020,
    dataLengthExceedsMaximum = -1103,
    secureConnectionFailed = -1200,
    serverCertificateUntrusted = -1202,
};

} // namespace duzudevi
