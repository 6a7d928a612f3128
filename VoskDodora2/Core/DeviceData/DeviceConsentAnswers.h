#pragma once

#include "Integrations/DeviceIntegrationKind.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace duzudevi {
class UserDefaults;
}

namespace vosk {

// The person's answers to the consent question, one per kind, kept in the
// settings store so that they are asked only once.
class DeviceConsentAnswers {
public:
    explicit DeviceConsentAnswers(std::shared_ptr<duzudevi::UserDefaults> defaults);

    // True allowed, false refused, none not asked yet.
    std::optional<bool> allowed(duzudevi::DeviceIntegrationKind kind) const;
    void setAllowed(duzudevi::DeviceIntegrationKind kind, bool allowed);
    // Forgets the answer, so that the next request asks again.
    void forget(duzudevi::DeviceIntegrationKind kind);

    // When the person allowed only some of the kind's sources: the address
    // books' source uids for contacts, the folders' absolute paths for
    // photos. None means all of them.
    std::optional<QStringList> allowedSubset(duzudevi::DeviceIntegrationKind kind) const;
    void setAllowedSubset(duzudevi::DeviceIntegrationKind kind, const std::optional<QStringList>& subset);

    // The settings keys, "DeviceAccess.<kind>" and "DeviceAccess.<kind>.only".
    static QString answerKey(duzudevi::DeviceIntegrationKind kind);
    static QString subsetKey(duzudevi::DeviceIntegrationKind kind);

private:
    std::shared_ptr<duzudevi::UserDefaults> m_defaults;
};

} // namespace vosk
