#pragma once

#include "Core/Browser/BrowseForeground.h"
#include "Core/Browser/BrowsePageActions.h"
#include "Core/Browser/BrowseTool.h"
#include "Core/Browser/WebPageViewport.h"
#include "Core/Browser/PreviewPageOpening.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <optional>

namespace vosk {

class WebPageSession;

// The browse tool over the chats' shared pages: it checks a call, finds the
// chat's page, drives it for the agent (busy while the action runs, held
// for the agent from then on), pictures it and words the result. Every
// refusal and failure is an outcome with success false. GUI thread.
class ChatBrowseTool final : public BrowseTool {
public:
    // Where the tool finds pages and what it asks of the rest of the app.
    struct Services {
        // The chat's page, made when it has none, with the viewport and
        // landscape choices applied when given.
        std::function<WebPageSession*(const ToolCallContext& context, std::optional<WebPageViewport> viewport,
            std::optional<bool> landscape)>
            openSession;
        // The chat's page; none when the chat has none.
        std::function<WebPageSession*(const ToolCallContext& context)> existingSession;
        std::function<qint64(const std::optional<QString>& chatThreadID)> readLimit = BrowseTool::readLimit;
        std::function<QCoro::Task<QUrl>(QUrl url, std::optional<QString> chatThreadID)> pageToOpen
            = PreviewPageOpening::standardPageToOpen;
        // Where open may go, each address its host leads to included.
        duzudevi::WebAddressPolicy addresses = duzudevi::WebAddressPolicy::publicOnly();
        BrowseForeground foreground = BrowseForeground::standard();
        BrowsePageActions::Timing timing;
    };

    explicit ChatBrowseTool(Services services);
    // The app's: the chats' pages of the shared browser sessions.
    static Services standardServices();

    std::optional<QString> progressText(const duzudevi::AgentTool& call, bool completed) const override;
    QCoro::Task<PackToolOutcome> run(
        duzudevi::AgentTool call, ToolCallContext context, duzudevi::CancellationToken cancellation) override;

private:
    Services m_services;
};

} // namespace vosk
