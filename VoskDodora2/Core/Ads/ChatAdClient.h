#pragma once

namespace vosk {

// The ad network's client that the ads package makes when it is configured
// at launch; ad views use it to load and report their ads. This build has
// no ad network, so none is ever made by the application itself.
class ChatAdClient {
public:
    virtual ~ChatAdClient() = default;
};

} // namespace vosk
