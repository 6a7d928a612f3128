#pragma once

#include "Foundation/HttpResponse.h"

#include <QString>

#include <optional>

namespace duzudevi {

// What a response's Content-Type says: the MIME type in lower case and the
// character set its text is in, each absent when not given.
struct WebContentType {
    std::optional<QString> mimeType;
    std::optional<QString> charset;

    static WebContentType of(const HttpResponse& response);

    bool operator==(const WebContentType&) const = default;
};

} // namespace duzudevi
