/*
 * Maps each kind to two settings keys, one for the yes or no and one for the subset of sources,
 * and leaves the keeping to the settings store, so no answer is held in the object itself.
 */
#include "Core/DeviceData/DeviceConsentAnswers.h"

#include "Settings/UserDefaults.h"

namespace vosk {

using duzudevi::DeviceIntegrationKind;

DeviceConsentAnswers::DeviceConsentAnswers(std::shared_ptr<duzudevi::UserDefaults> defaults)
    : m_defaults(std::move(defaults))
{
}

std::optional<bool> DeviceConsentAnswers::allowed(DeviceIntegrationKind kind) const
{
    return m_defaults->boolean(answerKey(kind));
}

void DeviceConsentAnswers::setAllowed(DeviceIntegrationKind kind, bool allowed)
{
    m_defaults->setValue(answerKey(kind), allowed);
}

// Only the yes or no goes; a stored subset has its own key and stays.
void DeviceConsentAnswers::forget(DeviceIntegrationKind kind)
{
    m_defaults->remove(answerKey(kind));
}

std::optional<QStringList> DeviceConsentAnswers::allowedSubset(DeviceIntegrationKind kind) const
{
    return m_defaults->stringList(subsetKey(kind));
}

void DeviceConsentAnswers::setAllowedSubset(DeviceIntegrationKind kind, const std::optional<QStringList>& subset)
{
    if (subset)
        m_defaults->setValue(subsetKey(kind), *subset);
    else
        m_defaults->remove(subsetKey(kind));
}

// Stored answers are found by this exact text, so changing it makes answers already given read as
// not asked.
QString DeviceConsentAnswers::answerKey(DeviceIntegrationKind kind)
{
    return QStringLiteral("DeviceAccess.") + duzudevi::DeviceIntegrationKinds::rawValue(kind);
}

QString DeviceConsentAnswers::subsetKey(DeviceIntegrationKind kind)
{
    return answerKey(kind) + QStringLiteral(".only");
}

} // namespace vosk
