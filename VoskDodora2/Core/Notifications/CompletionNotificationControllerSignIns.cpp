/*
 * Turns sign-ins that an agent waits for into desktop notifications and takes them back once the
 * request is over. start() records what is already waiting and connects the change signals; each
 * later sync compares the present state with that record, so only a change has an effect. GitHub
 * is split: its request signal posts, while the sync only removes. Posting and removing build the
 * identifier from the same key, which is how a removal finds the earlier post.
 */
#include "Core/Notifications/CompletionNotificationController.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Application/AppState.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/ChatLookup/ChatLookup.h"

#include "Core/RunningChats/RunningChats.h"
#include "GitHubAuth/GitHubAuth.h"
#include "Notifications/DuzudEviNotifications.h"
#include "Projects/ProjectModel.h"
#include "Settings/UserDefaults.h"

namespace vosk {
namespace {

// The identifier is this prefix plus a key, such as "tarnwick.signin.github". Integrations get a
// second prefix, so one whose id is "github" becomes "tarnwick.signin.integration.github" and
// cannot replace or remove the GitHub account's notification.
const QString signInPrefix = QStringLiteral("tarnwick.signin.");
const QString accountKey = QStringLiteral("vosk");
const QString gitHubKey = QStringLiteral("github");
const QString integrationKeyPrefix = QStringLiteral("integration.");


// The one chat that runs, when exactly one does: the chat waiting for the sign-in.
std::optional<QString> soleRunningChat()
{
    // With two chats running nothing tells which one waits, so the result is empty, the same as
    // with none running.
    const QSet<QString>& running = RunningChats::shared().runningChatIDs();
    if (running.size() != 1)
        return std::nullopt;
    return *running.cbegin();
}

// Where the agent waits: "in <project>" for the one running chat of a project, else "in your chat".
QString place(const std::optional<QString>& chatID)
{
    if (chatID) {
        if (const auto project = ChatLookup::project(*chatID))
            return QStringLiteral("in ") + project->name();
    }
    return QStringLiteral("in your chat");
}

} // namespace

void CompletionNotificationController::start()
{
    // A second start would connect the signals again and run each handler twice per change.
    if (m_started)
        return;
    m_started = true;
    // Requests already open at this point form the baseline: the syncs do not announce them, but
    // they still notice when they end.
    m_voskSignInRequested = VoskAuth::isSignInRequested();
    m_gitHubSignInRequested = duzudevi::GitHubAuth::signInRequested();
    m_integrationSignInIDs.clear();
    // Without a source the baseline stays empty, so integrations read from a source set later all
    // count as new at the first sync.
    if (m_integrationSignIns) {
        for (const IntegrationSignIn& waiting : m_integrationSignIns())
            m_integrationSignInIDs.insert(waiting.id);
    }
    auto& library = duzudevi::DuzudEviNotifications::shared();
    QObject::connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, m_observations.get(),
                     [this] { syncSignInRequests(); });
    QObject::connect(&library, &duzudevi::DuzudEviNotifications::gitHubAuthDidChange, m_observations.get(),
                     [this] { syncSignInRequests(); });
    QObject::connect(&library, &duzudevi::DuzudEviNotifications::gitHubDidRequestSignIn, m_observations.get(),
                     [this] { requestGitHubSignIn(); });
}

void CompletionNotificationController::stopForTesting()
{
    // Destroying the old context object drops the connections made with it, so a later start()
    // connects afresh and not twice.
    m_observations = std::make_unique<QObject>();
    m_started = false;
}

void CompletionNotificationController::syncSignInRequests()
{
    const bool voskRequested = VoskAuth::isSignInRequested();
    const bool gitHubRequested = duzudevi::GitHubAuth::signInRequested();
    const std::optional<QString> chatID = soleRunningChat();
    if (voskRequested && !m_voskSignInRequested)
        postSignIn(accountKey, QStringLiteral("Sign in to Tarnwick"),
                   QStringLiteral("The agent %1 needs your Tarnwick account, for a build, the simulator, an icon or a 3D model.")
                       .arg(place(chatID)));
    // This runs even if the request was never shown because a chat was on screen.
    if (!voskRequested && m_voskSignInRequested)
        removeSignIn(accountKey);
    // GitHub's own request announces itself; only its end is followed here.
    if (!gitHubRequested && m_gitHubSignInRequested)
        removeSignIn(gitHubKey);
    // Stored after the comparisons, which need the previous values. A request that postSignIn kept
    // quiet is recorded too, so a later sync does not announce it.
    m_voskSignInRequested = voskRequested;
    m_gitHubSignInRequested = gitHubRequested;
}

void CompletionNotificationController::requestGitHubSignIn()
{
    const QString where = place(soleRunningChat());
    // Both wordings use the same key, so the newer one takes the place of the other.
    if (duzudevi::GitHubAuth::requiresReauthentication())
        postSignIn(gitHubKey, QStringLiteral("Sign in to GitHub again"),
                   QStringLiteral("GitHub turned down the sign-in. The agent %1 is waiting for you to sign in again.").arg(where));
    else
        postSignIn(gitHubKey, QStringLiteral("Sign in to GitHub"),
                   QStringLiteral("The agent %1 is waiting for you to sign in to GitHub.").arg(where));
}

void CompletionNotificationController::readIntegrationSignInsFrom(IntegrationSignIns source)
{
    m_integrationSignIns = std::move(source);
}

void CompletionNotificationController::syncIntegrationSignIns()
{
    // Before start() there is no baseline to compare with.
    if (!m_started || !m_integrationSignIns)
        return;
    const QList<IntegrationSignIn> waiting = m_integrationSignIns();
    QSet<QString> waitingIDs;
    const QString where = place(soleRunningChat());
    for (const IntegrationSignIn& integration : waiting) {
        waitingIDs.insert(integration.id);
        // With a and b recorded and b and c now waiting, c is posted, b is left alone and a is
        // removed below. A change of keyRefused alone posts nothing while the id stays in the
        // list.
        if (m_integrationSignInIDs.contains(integration.id))
            continue;
        const QString key = integrationKeyPrefix + integration.id;
        if (integration.keyRefused)
            postSignIn(key, integration.name + QStringLiteral(" did not accept its key"),
                       QStringLiteral("Enter a new key for %1 before the agent %2 can use it.").arg(integration.name, where));
        else
            postSignIn(key, QStringLiteral("Sign in to %1 again").arg(integration.name),
                       QStringLiteral("%1 needs you to sign in again before the agent %2 can use it.").arg(integration.name, where));
    }
    for (const QString& id : std::as_const(m_integrationSignInIDs)) {
        if (!waitingIDs.contains(id))
            removeSignIn(integrationKeyPrefix + id);
    }
    // Replaced only after both loops, since each reads the previous set.
    m_integrationSignInIDs = waitingIDs;
}

// Both conditions must hold to keep quiet: an open chat in an inactive app still gets the
// notification. The chatID entry is present only when a single chat runs, so readers of the user
// info must cope without it.
void CompletionNotificationController::postSignIn(const QString& key, const QString& title, const QString& body)
{
    // A person looking at a chat sees the request there.
    if (!m_chatsOnScreen.isEmpty() && m_appState.isActive())
        return;
    QVariantMap userInfo{{QStringLiteral("kind"), QStringLiteral("sign_in")}};
    if (const std::optional<QString> chatID = soleRunningChat())
        userInfo.insert(QStringLiteral("chatID"), *chatID);
    deliver({signInPrefix + key, title, body, userInfo}, QString());
}

void CompletionNotificationController::removeSignIn(const QString& key)
{
    center()->remove({signInPrefix + key});
}

} // namespace vosk
