#include "Screens/Browser/QtWebPageEngineFactory.h"

#include "Core/Browser/WebEngineAvailability.h"
#include "Screens/Browser/QtWebPageEngine.h"

namespace vosk {

std::optional<QString> QtWebPageEngineFactory::unavailableReason() const
{
    return WebEngineAvailability::refusal();
}

std::unique_ptr<WebPageEngine> QtWebPageEngineFactory::makeEngine()
{
    if (unavailableReason())
        return nullptr;
    return std::make_unique<QtWebPageEngine>();
}

} // namespace vosk
