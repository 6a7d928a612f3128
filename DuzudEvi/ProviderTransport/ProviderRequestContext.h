#pragma once

#include "Providers/AIProvider.h"
#include "Providers/AIProviderRequestFormat.h"

#include <QString>

namespace duzudevi {

// What a loop's model requests are about, fixed for the loop's lifetime:
// for decisions and log fields.
struct ProviderRequestContext {
    QString traceID;
    AIProvider provider = AIProvider::openAI;
    QString model;
    AIProviderRequestFormat requestFormat = AIProviderRequestFormat::anthropicMessages;
    QString baseURL;
};

} // namespace duzudevi
