#pragma once

#include "Core/Browser/WebPageEngineFactory.h"

namespace vosk {

// Makes pages on Qt WebEngine; as the root user, whose sandbox cannot run,
// it makes none and says why. GUI thread, after the application object.
class QtWebPageEngineFactory final : public WebPageEngineFactory {
public:
    std::optional<QString> unavailableReason() const override;
    std::unique_ptr<WebPageEngine> makeEngine() override;
};

} // namespace vosk
