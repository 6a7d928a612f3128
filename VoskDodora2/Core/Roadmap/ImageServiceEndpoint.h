#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vosk::ImageTools {

// Where the image service lives for the signed-in account: the hosted-model
// proxy's base address and the bearer token it takes.
struct ImageServiceEndpoint {
    QUrl baseURL;
    QString bearerToken;

    bool operator==(const ImageServiceEndpoint&) const = default;
};

// Gives the endpoint of the signed-in account, none when signed out; it may
// fetch the proxy configuration, so it suspends.
using ImageServiceEndpointSource = std::function<QCoro::Task<std::optional<ImageServiceEndpoint>>()>;

// The account code installs its source at launch; until then (and with an
// empty source) the service counts as signed out. Any thread.
void setImageServiceEndpointSource(ImageServiceEndpointSource source);
ImageServiceEndpointSource imageServiceEndpointSource();

} // namespace vosk::ImageTools
