#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <optional>
#include <utility>

namespace duzudevi {

// The status line and headers of a model provider's HTTP answer.
struct ProviderHttpResponse {
    int statusCode = 0;
    // In the order they arrived.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QUrl url;

    // The first header of that name, compared without regard to case.
    std::optional<QByteArray> header(const QByteArray& name) const;

    bool operator==(const ProviderHttpResponse&) const = default;
};

} // namespace duzudevi
