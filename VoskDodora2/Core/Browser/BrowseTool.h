#pragma once

#include "Core/ToolCalls/ToolCallContext.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Foundation/CancellationToken.h"
#include "Tools/AgentTool.h"
#include "Json/Json.h"
#include "Foundation/WebAddressPolicy.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <variant>

namespace vosk {

// The agent's "browse" tool over the chats' shared browser pages. The in-app
// browser installs its implementation; until one is installed the app has no
// browser, and nothing that needs one is offered. The address checks belong
// to the tool whatever browser drives the pages.
class BrowseTool {
public:
    using CheckedURL = std::variant<QUrl, ToolFailure>;

    virtual ~BrowseTool() = default;

    // The tool's definition: "name" "browse" and its input schema. The same
    // whatever browser drives the pages.
    static duzudevi::Json definition();
    // None for a call that is not a browse action the tool knows.
    virtual std::optional<QString> progressText(const duzudevi::AgentTool& call, bool completed) const = 0;
    // Performs the call's action on the page of the context's chat; a
    // cancelled call answers "Stopped.". GUI thread.
    virtual QCoro::Task<PackToolOutcome> run(
        duzudevi::AgentTool call, ToolCallContext context, duzudevi::CancellationToken cancellation) = 0;

    // The browser's tool; none while the app has no browser. Any thread.
    static std::shared_ptr<BrowseTool> installed();
    static void install(std::shared_ptr<BrowseTool> tool);

    // The address the browser may open for a text, or the refusal for the
    // agent: https pages, and pages of servers on this computer (http or
    // https, any port). Plain http is upgraded; a host the web tools refuse
    // by its text (a local or private name or address, in any form) is
    // refused.
    static CheckedURL validatedURL(const QString& text);
    // As validatedURL, and then the host resolved by the web tools' address
    // policy: every address it leads to must be one the policy allows, so a
    // public-looking name cannot lead the browser to this computer or a
    // private network. A server on this computer named as one is opened as
    // named. Whatever browser drives the pages checks every address it goes
    // to this way, each redirect included.
    static QCoro::Task<CheckedURL> reachableURL(QString text, duzudevi::WebAddressPolicy addresses);
    // The address of a server on this computer the text names; none for any
    // other host.
    static std::optional<QUrl> parseAddress(const QString& text);
    // Whether a host (in lower case) is this computer or on a local or
    // private network, in any form it can be written: names, IPv4 in every
    // numeric form, and IPv6 with its unique-local, link-local, mapped and
    // embedded forms.
    static bool isLocalOrPrivate(const QString& host);

    // The read action's text: the page's text and its links, each as
    // "text -> address".
    static QString readBody(const QString& text, const QStringList& links);
    // The part of the body that a read from the offset gives back, in
    // characters as a person counts them, with a heading that says where
    // the next part starts when the body does not fit in one part.
    static QString pagedText(const QString& body, qint64 offset, qint64 partSize);
    // How many characters one read part holds for the model that reads it:
    // three quarters of its context window in tokens, or 96,000 when its
    // window is not known.
    static qint64 readLimit(const std::optional<QString>& chatThreadID);
};

} // namespace vosk
