#include "Core/DeviceData/DeviceConsentAnswers.h"

#include "Settings/UserDefaults.h"

namespace vosk {

using duzudevi::DeviceIntegrationKind;

DeviceConsentAnswers::DeviceConsentAnswers() = default;

DeviceConsentAnswers::DeviceConsentAnswers(std::shared_ptr<duzudevi::UserDefaults> defaults)
    : m_defaults(std::move(defaults))
{
}

std::optional<bool> DeviceConsentAnswers::allowed(DeviceIntegrationKind kind) const
{
    return defaults()->boolean(answerKey(kind));
}

void DeviceConsentAnswers::setAllowed(DeviceIntegrationKind kind, bool allowed)
{
    defaults()->setValue(answerKey(kind), allowed);
}

std::optional<QStringList> DeviceConsentAnswers::allowedSubset(DeviceIntegrationKind kind) const
{
    return defaults()->stringList(subsetKey(kind));
}

void DeviceConsentAnswers::setAllowedSubset(DeviceIntegrationKind kind, const std::optional<QStringList>& subset)
{
    if (subset)
        defaults()->setValue(subsetKey(kind), *subset);
    else
        defaults()->remove(subsetKey(kind));
}

std::shared_ptr<duzudevi::UserDefaults> DeviceConsentAnswers::defaults() const
{
    return m_defaults ? m_defaults : duzudevi::UserDefaults::shared();
}

QString DeviceConsentAnswers::answerKey(DeviceIntegrationKind kind)
{
    return QStringLiteral("DeviceAccess.") + duzudevi::DeviceIntegrationKinds::rawValue(kind);
}

QString DeviceConsentAnswers::subsetKey(DeviceIntegrationKind kind)
{
    return answerKey(kind) + QStringLiteral(".only");
}

} // namespace vosk
