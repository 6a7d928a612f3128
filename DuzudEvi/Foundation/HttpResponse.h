#pragma once

#include "Foundation/HttpHeaders.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace duzudevi {

// An HTTP answer: its status line and headers, and its body once the whole
// of it has arrived (a streamed body goes to the exchange's listener instead).
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    // The address that answered, after any redirects.
    QUrl url;
    QByteArray body;

    bool isSuccess() const { return status >= 200 && status < 300; }
    std::optional<QByteArray> header(const QByteArray& name) const { return HttpHeaderList::value(headers, name); }

    bool operator==(const HttpResponse&) const = default;
};

} // namespace duzudevi
