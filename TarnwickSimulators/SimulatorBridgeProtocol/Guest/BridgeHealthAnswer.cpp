#include "SimulatorBridgeProtocol/Guest/BridgeHealthAnswer.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

const QString BridgeHealthAnswer::nothingResolvedError = QStringLiteral("no resolvable HK types in request");
const QString BridgeHealthAnswer::noAuthorizationSpellingError =
    QStringLiteral("HKAuthorizationStore declares no known setAuthorizationStatuses: spelling");

namespace {

BridgeHealthAnswer::Action recorded(BridgeHealthAnswer::WriteAction action)
{
    return action == BridgeHealthAnswer::WriteAction::approve ? BridgeHealthAnswer::Action::approve
                                                              : BridgeHealthAnswer::Action::revoke;
}

BridgeHealthAnswer answerOf(BridgeHealthAnswer::Action action, QString bundleID, bool ok)
{
    BridgeHealthAnswer answer;
    answer.action = action;
    answer.bundleID = std::move(bundleID);
    answer.ok = ok;
    return answer;
}

std::optional<BridgeText> textOf(std::optional<QString> text)
{
    if (!text)
        return std::nullopt;
    return BridgeText(std::move(*text));
}

} // namespace

BridgeHealthAnswer BridgeHealthAnswer::write(WriteAction action, QString bundleID, bool ok, BridgeTexts resolvedTypes,
                                             BridgeTexts unresolvedTypes, std::optional<QString> seedError,
                                             std::optional<QString> setError)
{
    BridgeHealthAnswer answer = answerOf(recorded(action), std::move(bundleID), ok);
    answer.resolvedTypes = std::move(resolvedTypes);
    answer.unresolvedTypes = std::move(unresolvedTypes);
    answer.seedError = textOf(std::move(seedError));
    answer.setError = textOf(std::move(setError));
    return answer;
}

BridgeHealthAnswer BridgeHealthAnswer::nothingResolved(WriteAction action, QString bundleID, BridgeTexts unresolvedTypes)
{
    BridgeHealthAnswer answer = answerOf(recorded(action), std::move(bundleID), false);
    answer.error = BridgeText(nothingResolvedError);
    answer.unresolvedTypes = std::move(unresolvedTypes);
    return answer;
}

BridgeHealthAnswer BridgeHealthAnswer::noAuthorizationSpelling(WriteAction action, QString bundleID, BridgeTexts resolvedTypes,
                                                               BridgeTexts unresolvedTypes)
{
    BridgeHealthAnswer answer = answerOf(recorded(action), std::move(bundleID), false);
    answer.error = BridgeText(noAuthorizationSpellingError);
    answer.resolvedTypes = std::move(resolvedTypes);
    answer.unresolvedTypes = std::move(unresolvedTypes);
    return answer;
}

BridgeHealthAnswer BridgeHealthAnswer::clear(QString bundleID, bool ok, std::optional<QString> error)
{
    BridgeHealthAnswer answer = answerOf(Action::clear, std::move(bundleID), ok);
    answer.error = textOf(std::move(error));
    return answer;
}

BridgeHealthAnswer BridgeHealthAnswer::list(QString bundleID, bool ok, std::optional<QString> error,
                                            std::vector<BridgeHealthRecord> records)
{
    BridgeHealthAnswer answer = answerOf(Action::list, std::move(bundleID), ok);
    answer.error = textOf(std::move(error));
    answer.records = std::move(records);
    return answer;
}

BridgeHealthAnswer BridgeHealthAnswer::timedOut(Action action, QString bundleID, QString error)
{
    BridgeHealthAnswer answer = answerOf(action, std::move(bundleID), false);
    answer.error = BridgeText(std::move(error));
    answer.completionStatus = CompletionStatus::timedOut;
    return answer;
}

BridgeHealthAnswer BridgeHealthAnswer::fromJson(const duzudevi::JsonObjectReader& object)
{
    BridgeHealthAnswer answer;
    answer.action = object.get<Action>("action");
    answer.bundleID = object.get<BridgeText>("bundleID");
    answer.ok = object.get<bool>("ok");
    answer.error = object.getOptional<BridgeText>("error");
    answer.completionStatus = object.getOptional<CompletionStatus>("completionStatus");
    answer.resolvedTypes = object.getOptional<BridgeTexts>("resolvedTypes");
    answer.unresolvedTypes = object.getOptional<BridgeTexts>("unresolvedTypes");
    answer.seedError = object.getOptional<BridgeText>("seedError");
    answer.setError = object.getOptional<BridgeText>("setError");
    answer.records = object.getOptional<std::vector<BridgeHealthRecord>>("records");
    return answer;
}

duzudevi::Json BridgeHealthAnswer::toJson() const
{
    return duzudevi::JsonObjectWriter()
        .put("action", action)
        .put("bundleID", bundleID)
        .put("ok", ok)
        .putIfPresent("error", error)
        .putIfPresent("completionStatus", completionStatus)
        .putIfPresent("resolvedTypes", resolvedTypes)
        .putIfPresent("unresolvedTypes", unresolvedTypes)
        .putIfPresent("seedError", seedError)
        .putIfPresent("setError", setError)
        .putIfPresent("records", records)
        .take();
}

} // namespace simulatorbridgeprotocol
