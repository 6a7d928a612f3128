#pragma once

#include "Core/Browser/WebPageEngineFactory.h"
#include "Views/Bridges/WebEnginePart.h"

#include <functional>

namespace vosk {

// Makes pages on Qt WebEngine, whose module it loads with the first page; as
// the root user, whose sandbox cannot run, it makes none and says why. GUI
// thread, after the application object.
class QtWebPageEngineFactory final : public WebPageEngineFactory {
public:
    using EngineMaker = std::function<std::unique_ptr<WebPageEngine>()>;
    static WebEnginePart<EngineMaker>& engines();

    std::optional<QString> unavailableReason() const override;
    std::unique_ptr<WebPageEngine> makeEngine() override;
};

} // namespace vosk
