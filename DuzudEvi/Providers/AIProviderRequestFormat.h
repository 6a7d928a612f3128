#pragma once

namespace duzudevi {

// The wire format of a model's requests. It has no stored form of its own:
// the hosted catalogue's names for the formats belong to its reader.
enum class AIProviderRequestFormat {
    anthropicMessages,
    openAIChatCompletions,
    openAIResponses,
};

} // namespace duzudevi
