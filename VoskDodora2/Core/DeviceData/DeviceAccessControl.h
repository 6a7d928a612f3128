#pragma once

#include "Core/DeviceData/DeviceAccess.h"
#include "Core/DeviceData/DeviceConsentAnswers.h"
#include "Core/DeviceData/DeviceService.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace duzudevi {
class UserDefaults;
template<class Value>
class SharedOutcome;
}

namespace vosk {

class DeviceConsentPrompt;

// The permission layer of this computer's data: the person's stored
// answers, the services each kind needs, and the consent prompt that takes
// the place of a system's permission question.
class DeviceAccessControl {
public:
    using ServiceCheck = std::function<bool(const DeviceService& service)>;

    // Over the app's settings store and the real buses; made on first use.
    static DeviceAccessControl& shared();

    DeviceAccessControl(std::shared_ptr<duzudevi::UserDefaults> defaults, ServiceCheck isServiceThere);
    ~DeviceAccessControl();

    // The question asked on request; without one, requests ask nothing and
    // the kind stays undecided.
    void setPrompt(std::shared_ptr<DeviceConsentPrompt> prompt);

    DeviceConsentAnswers& answers() { return m_answers; }
    const DeviceConsentAnswers& answers() const { return m_answers; }

    // The sentence naming the missing service, when the kind's service is not
    // on the bus; none when it is there (or the kind needs none).
    std::optional<QString> unavailableReason(duzudevi::DeviceIntegrationKind kind) const;

    // Any thread.
    DeviceAccess current(duzudevi::DeviceIntegrationKind kind) const;

    // Asks the person only while the kind is undecided and its service is
    // there; requests made while the question is open share its answer.
    // GUI thread; never fails.
    QCoro::Task<DeviceAccess> request(duzudevi::DeviceIntegrationKind kind);

private:
    QCoro::Task<bool> askOnce(duzudevi::DeviceIntegrationKind kind);
    QCoro::Task<bool> askAndKeep(duzudevi::DeviceIntegrationKind kind, std::shared_ptr<DeviceConsentPrompt> prompt);

    DeviceConsentAnswers m_answers;
    ServiceCheck m_isServiceThere;
    std::shared_ptr<DeviceConsentPrompt> m_prompt;
    std::map<duzudevi::DeviceIntegrationKind, std::shared_ptr<duzudevi::SharedOutcome<bool>>> m_openQuestions;
};

} // namespace vosk
