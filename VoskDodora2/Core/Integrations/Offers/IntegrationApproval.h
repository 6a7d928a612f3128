#pragma once

#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Integrations/CatalogTool.h"
#include "Values/JSONValue.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace vosk {
class AccessRequestStore;
class IntegrationApprovals;
class IntegrationsModel;
}

// Whether a call of a connected service's tool waits for the person, and the
// asking: standing permissions, then the chat's own approvals, then the
// question in the chat's access bar.
namespace vosk::IntegrationTools {

// What an approval is remembered under, and how it reads to the person.
struct ApprovalSummary {
    // The agent-facing name; for a web API's "request" tool the name, a
    // blank and the method upper-cased, so each method is allowed apart.
    QString key;
    // The tool's shown title, or "Send POST requests".
    QString title;

    bool operator==(const ApprovalSummary&) const = default;
};

// Where the asking reads and records; each must outlive the call.
struct ApprovalServices {
    AccessRequestStore* accessRequests = nullptr;
    IntegrationApprovals* approvals = nullptr;
    // Receives an Always Allow as the integration's standing grant.
    IntegrationsModel* integrations = nullptr;

    // The application's shared stores; the integrations model is the caller's.
    static ApprovalServices application(IntegrationsModel& integrations);
};

// The arguments text shown in the access bar and its notification is cut
// to this many characters, "…" added; the approval key is not.
inline constexpr qsizetype shownArgumentsLength = 2000;

// The "method" argument of a web request, upper-cased; "GET" when there is
// none or it is no text.
QString requestMethod(const duzudevi::JSONValue& arguments);
// Whether the call must be allowed first. Pure.
bool needsApproval(const Entry& entry, const duzudevi::CatalogTool& tool, const duzudevi::JSONValue& arguments);
ApprovalSummary approvalSummary(const QString& name, const duzudevi::CatalogTool& tool, const Entry& entry,
                                const duzudevi::JSONValue& arguments);
// The arguments as the person reads them: "key: value" members sorted by
// key, joined with ", "; "With no arguments." for none. Uncut.
QString argumentsText(const duzudevi::JSONValue& arguments);
// argumentsText cut to shownArgumentsLength characters as a person counts them.
QString shownArgumentsText(const duzudevi::JSONValue& arguments);

// None: the call may go ahead. Otherwise the failure to hand the agent in
// place of a result. Never fails; GUI thread. Cancelling the token withdraws
// the question ("Stopped.").
QCoro::Task<std::optional<PackToolOutcome>> askApproval(QString chatID, QString key, QString title, Entry entry,
                                                        duzudevi::JSONValue arguments,
                                                        duzudevi::CancellationToken cancellation,
                                                        ApprovalServices services);

} // namespace vosk::IntegrationTools
