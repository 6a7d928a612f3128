#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <functional>

namespace duzudevi {

// How requests to one hosted provider are sent, as the application's proxy
// code sets it.
struct HostedModelEndpoint {
    using HeaderFields = QMap<QString, QString>;
    // Fetches fresh endpoint values (key, base URL, headers) from the
    // application; may throw.
    using Refresh = std::function<QCoro::Task<HostedModelEndpoint>()>;

    QString baseURL;
    // Sent with every request to the gateway.
    QString apiKey;
    // Extra request headers per model id.
    QMap<QString, HeaderFields> modelHeaders;
    // Empty when the application offers no refresh.
    Refresh refresh;

    // The extra headers of one model; none when it has no entry.
    HeaderFields headers(const QString& modelID) const;

    // The refresh takes no part: two endpoints with the same values are equal.
    bool operator==(const HostedModelEndpoint& other) const;
};

} // namespace duzudevi
