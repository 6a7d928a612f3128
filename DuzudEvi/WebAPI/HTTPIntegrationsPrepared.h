#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>

namespace duzudevi::HTTPIntegrations {

// One web API request, ready to be signed and sent: always under the API's
// base address, with only the headers the caller may set.
struct Prepared {
    QString method;
    QUrl url;
    // Names keep the case in which they were given or set.
    std::map<QString, QString> headers;
    // Absent when the request carries no body.
    std::optional<QByteArray> body;

    bool operator==(const Prepared&) const = default;
};

} // namespace duzudevi::HTTPIntegrations
