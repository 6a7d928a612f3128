/*
 * Supplies the log fields that identify a round; requestFields in the Responses parser adds the
 * provider's request id.
 */
#include "WireFormats/RoundParsingState.h"

namespace duzudevi {

LogFields RoundParsingState::requestLogFields() const
{
    return {{QStringLiteral("trace_id"), traceID},
            {QStringLiteral("provider"), enumToString(provider)},
            {QStringLiteral("model"), model},
            {QStringLiteral("round"), round}};
}

} // namespace duzudevi
