#pragma once

#include "Core/LocalRuns/LocalIOSRuns.h"

#include "Core/ToolCalls/ToolCallContext.h"
#include "Core/LocalRuns/RunOutcome.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace vosk {

class LocalRuns;
struct ScopedRepository;

// The agent's "run_app": runs the web app, game or iOS app of a repository
// the way the person's Run does, leaves it up, and checks a web run's page
// in a page the person never sees. Never throws: every refusal and failure
// is an outcome with success false. GUI thread, the registry's; the tool
// batch's thread goes through runInApplication.
class RunAppTool {
public:
    // What a hidden load of the page showed.
    struct PageRendering {
        QString title;
        // It painted nothing visible.
        bool isBlank = false;
        // The console's output and errors during the load; empty for none.
        QString console;
    };
    // Loads the page in a hidden page; throws when it does not load, and
    // duzudevi::CancelledError when the load was cancelled.
    using PageLoader = std::function<QCoro::Task<PageRendering>(QUrl page, ToolCallContext origin,
                                                                duzudevi::CancellationToken cancellation)>;

    struct PageCheck {
        QString text;
        bool loaded = false;
        bool operator==(const PageCheck&) const = default;
    };

    RunAppTool(LocalRuns& runs, PageLoader loadPage);

    // Over the application's registry, loading pages in the in-app
    // browser's hidden captures.
    static RunAppTool application();
    // A hidden capture of the page at desktop size, for the call.
    static QCoro::Task<PageRendering> capturedPage(QUrl page, ToolCallContext origin,
                                                   duzudevi::CancellationToken cancellation);

    // Runs the call with application() on the GUI thread, from any thread,
    // and resumes the caller on its own: the registry, the chats and the
    // hidden pages live there.
    static QCoro::Task<PackToolOutcome> runInApplication(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                                         duzudevi::CancellationToken cancellation);

    // None when no repository may be run.
    static std::optional<duzudevi::Json> definition(const QStringList& repositories);
    QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation);

    // The first paragraph of a web run that is up.
    static QString upMessage(const RunUp& up, const QString& name);
    static QString needsCommandMessage(const QString& name);
    // The page a call's "path" names on the run, or the refusal of a full
    // address the browser may not open, or of a run's address that is not
    // this computer's.
    static std::variant<QUrl, QString> pageURL(const QUrl& runURL, const std::optional<QString>& path);
    QCoro::Task<PageCheck> checkPage(QUrl page, ToolCallContext context, duzudevi::CancellationToken cancellation);

private:
    QCoro::Task<PackToolOutcome> runWebApp(ScopedRepository repository, duzudevi::AgentTool call, ToolCallContext context,
                                           QString name, duzudevi::CancellationToken cancellation);
    static PackToolOutcome iosUpResult(const LocalIOSRuns::Outcome::Up& up, const QString& name);
    static QCoro::Task<PackToolOutcome> runIOSApp(ScopedRepository repository, duzudevi::AgentTool call,
                                                  ToolCallContext context, QString name,
                                                  duzudevi::CancellationToken cancellation);
    void openIfWaiting(const ScopedRepository& repository, const ToolCallContext& context, const RunUp& up);

    LocalRuns* m_runs;
    PageLoader m_loadPage;
};

} // namespace vosk
