/*
 * Decides whether a tool call must wait for the person and, if so, asks and turns the answer into
 * a go-ahead or a failure for the agent. needsApproval judges the call, approvalSummary gives the
 * key and title, and askApproval looks that key up among earlier grants before it puts the
 * question. askApproval does not call needsApproval itself, so the caller has to check first.
 * Lookups and new grants go by the same key, which therefore has to come out identical for every
 * call that one grant should cover.
 */
#include "Core/Integrations/Offers/IntegrationApproval.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Approvals/IntegrationApprovals.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Text/CharacterLimit.h"

#include <QStringList>

namespace vosk::IntegrationTools {

namespace {

const QString requestToolName = QStringLiteral("request");

// The generic "request" tool of a web API, as opposed to one of its operations.
bool isRequestTool(const Entry& entry, const duzudevi::CatalogTool& tool)
{
    // A tool with `http` set is one of the API's operations, so an operation that happens to be
    // named "request" is not taken for the generic tool.
    return entry.integration.kind.httpAPI() && !tool.http && tool.name == requestToolName;
}

// Line breaks in a text become blanks so that each member stays on one line; any other value is
// written as JSON.
QString memberText(const duzudevi::JSONValue& value)
{
    if (const std::optional<QString> text = value.stringValue())
        return QString(*text).replace(u'\n', u' ');
    return value.jsonString();
}

// The text cut after `length` characters as a person counts them, "…" added.
QString cutToCharacters(const QString& text, qsizetype length)
{
    // The "…" comes on top of the limit: a text of 2500 characters cut at 2000 ends up with 2001.
    if (!duzudevi::hasMoreCharactersThan(text, length))
        return text;
    return duzudevi::firstCharacters(text, length) + u'…';
}

PackToolOutcome refusal(QString message)
{
    return PackToolOutcome::failure(std::move(message));
}

} // namespace

// The text is not trimmed: "get" becomes "GET", but " get" keeps its blank, matches no method in
// needsApproval's list and is asked about.
QString requestMethod(const duzudevi::JSONValue& arguments)
{
    const std::optional<duzudevi::JSONValue> method = arguments["method"];
    const std::optional<QString> text = method ? method->stringValue() : std::nullopt;
    return text ? text->toUpper() : QStringLiteral("GET");
}

ApprovalServices ApprovalServices::application(IntegrationsModel& integrations)
{
    return {&AccessRequestStore::shared(), &IntegrationApprovals::shared(), &integrations};
}

bool needsApproval(const Entry& entry, const duzudevi::CatalogTool& tool, const duzudevi::JSONValue& arguments)
{
    if (!entry.integration.asksBeforeChanges)
        return false;
    // Only a hint that is present and true spares the question; a tool without annotations counts
    // as one that changes things.
    if (tool.annotations && tool.annotations->readOnlyHint == true)
        return false;
    // For everything but the generic "request" tool the arguments make no difference; only that
    // tool goes on to be judged by its method.
    if (!entry.integration.kind.httpAPI() || tool.http || tool.name != requestToolName)
        return true;
    static const QStringList safeMethods{QStringLiteral("GET"), QStringLiteral("HEAD"), QStringLiteral("OPTIONS")};
    // A call without a method counts as GET and passes, while an unknown method is asked about.
    return !safeMethods.contains(requestMethod(arguments));
}

// With the name "acme_request" and the method "post" the key is "acme_request POST"; a later
// "delete" is looked up as "acme_request DELETE" and asked anew.
ApprovalSummary approvalSummary(const QString& name, const duzudevi::CatalogTool& tool, const Entry& entry,
                                const duzudevi::JSONValue& arguments)
{
    if (!isRequestTool(entry, tool))
        return {name, tool.displayTitle()};
    const QString method = requestMethod(arguments);
    return {name + u' ' + method, QStringLiteral("Send ") + method + QStringLiteral(" requests")};
}

QString argumentsText(const duzudevi::JSONValue& arguments)
{
    // Null when the arguments are no object, which then reads the same as an empty one. {"b": 2,
    // "a": "x"} gives "a: x, b: 2".
    const duzudevi::JSONValue::Object* members = arguments.objectValue();
    if (!members || members->empty())
        return QStringLiteral("With no arguments.");
    QStringList parts;
    // The map keeps its keys in ascending order.
    for (const auto& [key, value] : *members)
        parts.append(key + QStringLiteral(": ") + memberText(value));
    return parts.join(QStringLiteral(", "));
}

QString shownArgumentsText(const duzudevi::JSONValue& arguments)
{
    return cutToCharacters(argumentsText(arguments), shownArgumentsLength);
}

QCoro::Task<std::optional<PackToolOutcome>> askApproval(QString chatID, QString key, QString title, Entry entry,
                                                        duzudevi::JSONValue arguments,
                                                        duzudevi::CancellationToken cancellation,
                                                        ApprovalServices services)
{
    // The entry is a by-value parameter kept in the coroutine, so this reference stays valid
    // across the wait.
    const duzudevi::Integration& integration = entry.integration;
    if (integration.alwaysAllowed && integration.alwaysAllowed->contains(key))
        co_return std::nullopt;
    if (services.approvals->isAllowed(key, chatID))
        co_return std::nullopt;

    const AccessRequestTarget target{
        AccessRequestTarget::IntegrationTool{integration.id, integration.name, key, title, shownArgumentsText(arguments)}};
    QCoro::Task<AccessRequestAnswer> asking = services.accessRequests->ask(chatID, target, false, cancellation);
    const AccessRequestAnswer answer = co_await std::move(asking);

    const QString label = integration.name + QStringLiteral("'s ") + title;
    switch (answer) {
    case AccessRequestAnswer::allowed:
        // Recorded for this chat only, so the next call with this key here passes at isAllowed
        // without a question.
        services.approvals->allow(key, chatID);
        co_return std::nullopt;
    case AccessRequestAnswer::allowedAlways:
        // The standing grant is for every chat and project; a failure is
        // logged and this call still goes ahead.
        services.integrations->setAlwaysAllowed(key, title, integration.id);
        co_return std::nullopt;
    case AccessRequestAnswer::declined:
        co_return refusal(QStringLiteral("The user did not allow ") + label
                          + QStringLiteral(". Do not call it again unless they ask you to."));
    case AccessRequestAnswer::unanswered:
        co_return refusal(QStringLiteral("The user did not answer whether to allow ") + label
                          + QStringLiteral(" within ten minutes, so it did not run."));
    case AccessRequestAnswer::withdrawn:
        co_return refusal(QStringLiteral("Stopped."));
    // Not a refusal by the person: the question was not put, so the agent is told it may try
    // again.
    case AccessRequestAnswer::busy:
        co_return refusal(QStringLiteral(
            "The user is already being asked something in this chat; call it again once that is answered."));
    case AccessRequestAnswer::declinedBefore:
        co_return refusal(QStringLiteral("The user turned ") + label
                          + QStringLiteral(" down earlier; it is not asked again until they next write in the chat."));
    }
    // Each case above returns; an answer outside them still ends in a failure, so the call does
    // not go ahead.
    co_return refusal(QStringLiteral("Stopped."));
}

} // namespace vosk::IntegrationTools
