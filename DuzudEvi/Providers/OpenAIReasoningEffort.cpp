/*
 * Turns a reasoning effort into its English label, which can differ from its raw string ("xhigh"
 * reads "Extra High"); a value outside the enum gives a null QString.
 */
#include "Providers/OpenAIReasoningEffort.h"

namespace duzudevi {

QString displayName(OpenAIReasoningEffort effort)
{
    switch (effort) {
    case OpenAIReasoningEffort::low:
        return QStringLiteral("Low");
    case OpenAIReasoningEffort::medium:
        return QStringLiteral("Medium");
    case OpenAIReasoningEffort::high:
        return QStringLiteral("High");
    case OpenAIReasoningEffort::xhigh:
        return QStringLiteral("Extra High");
    case OpenAIReasoningEffort::max:
        return QStringLiteral("Max");
    }
    return {};
}

} // namespace duzudevi
