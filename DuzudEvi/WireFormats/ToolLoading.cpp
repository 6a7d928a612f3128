/*
 * Chooses on-demand loading only when both tests hold, so a listed OpenAI model name under another
 * provider still loads its tools up front.
 */
#include "WireFormats/ToolLoading.h"

#include "Providers/OpenAIModelOption.h"

namespace duzudevi {

ToolLoading toolLoadingFor(AIProvider provider, const QString& model)
{
    const bool isOpenAIOption = enumFromString<OpenAIModelOption>(model).has_value();
    return provider == AIProvider::openAI && isOpenAIOption ? ToolLoading::onDemand : ToolLoading::upFront;
}

} // namespace duzudevi
