#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace vosk::HTTPIntegrations {

// What a web API answered to one request.
struct Answer {
    int status = 0;
    // Names in lower case, as the transport gives them.
    std::map<QString, QString> headers;
    QByteArray body;
    // The body ran past the largest one read, and the rest was not read.
    bool bodyOverLimit = false;

    bool operator==(const Answer&) const = default;
};

} // namespace vosk::HTTPIntegrations
