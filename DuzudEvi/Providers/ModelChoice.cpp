/*
 * Trims the model id on construction, so choices that differ only in outer white space compare and
 * hash alike.
 */
#include "Providers/ModelChoice.h"

namespace duzudevi {

ModelChoice::ModelChoice(AIProvider provider, const QString& model)
    : provider(provider)
    , model(model.trimmed())
{
}

size_t qHash(const ModelChoice& choice, size_t seed) noexcept
{
    return qHashMulti(seed, enumToString(choice.provider), choice.model);
}

} // namespace duzudevi
