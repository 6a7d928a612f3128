/*
 * Combines three things into one access state per kind: whether the needed service is there, the
 * stored yes or no, and a stored subset of sources. A request puts the consent question only while
 * that state is undecided, stores the answer through m_answers, then derives the state afresh.
 * Questions still open are kept by kind in m_openQuestions, so overlapping requests wait on the
 * same one.
 */
#include "Core/DeviceData/DeviceAccessControl.h"

#include "Core/DeviceData/DeviceConsentPrompt.h"
#include "Foundation/SharedOutcome.h"
#include "Settings/UserDefaults.h"

#include <QLoggingCategory>

namespace vosk {

using duzudevi::DeviceIntegrationKind;

namespace {

Q_LOGGING_CATEGORY(deviceAccessLog, "tarnwick.deviceaccess")

bool allowsSomeSources(DeviceIntegrationKind kind)
{
    return kind == DeviceIntegrationKind::contacts || kind == DeviceIntegrationKind::photos;
}

} // namespace

DeviceAccessControl& DeviceAccessControl::shared()
{
    static DeviceAccessControl control(duzudevi::UserDefaults::shared(), &DeviceService::isOnBus);
    return control;
}

DeviceAccessControl::DeviceAccessControl(std::shared_ptr<duzudevi::UserDefaults> defaults, ServiceCheck isServiceThere)
    : m_answers(std::move(defaults))
    , m_isServiceThere(std::move(isServiceThere))
{
}

DeviceAccessControl::~DeviceAccessControl() = default;

void DeviceAccessControl::setPrompt(std::shared_ptr<DeviceConsentPrompt> prompt)
{
    m_prompt = std::move(prompt);
}

std::optional<QString> DeviceAccessControl::unavailableReason(DeviceIntegrationKind kind) const
{
    const std::optional<DeviceService> service = DeviceService::requiredBy(kind);
    if (!service || m_isServiceThere(*service))
        return std::nullopt;
    return DeviceService::missingSentence(kind, *service);
}

DeviceAccess DeviceAccessControl::current(DeviceIntegrationKind kind) const
{
    // Checked first, so a missing service reads as denied even over a stored yes; the answer
    // itself is left alone and counts again once the service is there.
    if (unavailableReason(kind))
        return DeviceAccess::denied;
    const std::optional<bool> allowed = m_answers.allowed(kind);
    if (!allowed)
        return DeviceAccess::notDetermined;
    if (!*allowed)
        return DeviceAccess::denied;
    if (allowsSomeSources(kind) && m_answers.allowedSubset(kind))
        return DeviceAccess::limited;
    return DeviceAccess::allowed;
}

QCoro::Task<DeviceAccess> DeviceAccessControl::request(DeviceIntegrationKind kind)
{
    if (current(kind) == DeviceAccess::notDetermined && m_prompt) {
        try {
            co_await askOnce(kind);
        } catch (const std::exception& error) {
            // An unanswered question leaves the kind undecided; the state read next is the answer.
            qCWarning(deviceAccessLog) << "The consent question failed:" << error.what();
        }
    }
    co_return current(kind);
}

QCoro::Task<bool> DeviceAccessControl::askOnce(DeviceIntegrationKind kind)
{
    auto open = m_openQuestions.find(kind);
    if (open == m_openQuestions.end()) {
        auto question = std::make_shared<duzudevi::SharedOutcome<bool>>(askAndKeep(kind, m_prompt));
        open = m_openQuestions.emplace(kind, std::move(question)).first;
    }
    // This copy keeps the question alive across the wait, during which another waiter may erase
    // the map entry.
    const std::shared_ptr<duzudevi::SharedOutcome<bool>> question = open->second;
    std::exception_ptr failure;
    bool allowed = false;
    try {
        allowed = co_await question->wait();
    } catch (...) {
        failure = std::current_exception();
    }
    // Looked up again because the map can change during the wait. Of two waiters, the first to
    // resume erases the entry; the second finds none, or a newer question that it must leave in
    // place, or the next request would open another beside it.
    const auto settled = m_openQuestions.find(kind);
    if (settled != m_openQuestions.end() && settled->second == question)
        m_openQuestions.erase(settled);
    if (failure)
        std::rethrow_exception(failure);
    co_return allowed;
}

// Taking prompt by value keeps it alive while the question is open, even if setPrompt replaces
// m_prompt. The answer is stored before the waiters get it, so the state they read next includes
// it; if ask throws, nothing is stored.
QCoro::Task<bool> DeviceAccessControl::askAndKeep(DeviceIntegrationKind kind,
                                                  std::shared_ptr<DeviceConsentPrompt> prompt)
{
    const bool allowed = co_await prompt->ask(kind);
    m_answers.setAllowed(kind, allowed);
    co_return allowed;
}

} // namespace vosk
