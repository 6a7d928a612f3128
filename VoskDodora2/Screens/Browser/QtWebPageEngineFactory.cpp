/*
 * Keeps one process-wide part that holds the engine maker, and puts each request for an engine
 * through the same refusal checks that unavailableReason reports.
 */
#include "Screens/Browser/QtWebPageEngineFactory.h"

#include "Core/Browser/WebEngineAvailability.h"

namespace vosk {

namespace {

const QString moduleRefusal = QStringLiteral("The browser could not start: its web engine did not load.");

} // namespace

WebEnginePart<QtWebPageEngineFactory::EngineMaker>& QtWebPageEngineFactory::engines()
{
    static WebEnginePart<EngineMaker> part;
    return part;
}

std::optional<QString> QtWebPageEngineFactory::unavailableReason() const
{
    if (std::optional<QString> refusal = WebEngineAvailability::refusal())
        return refusal;
    if (!WebEngineModule::failure().isEmpty())
        return moduleRefusal;
    return std::nullopt;
}

std::unique_ptr<WebPageEngine> QtWebPageEngineFactory::makeEngine()
{
    // Null means either a refusal or a part without a maker, so the caller must check the result.
    if (unavailableReason())
        return nullptr;
    const EngineMaker* maker = engines().maker();
    return maker ? (*maker)() : nullptr;
}

} // namespace vosk
