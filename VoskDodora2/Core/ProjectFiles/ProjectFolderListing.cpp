/*
 * Runs a blocking folder listing in the background and applies its answer to the fields the screen
 * reads. reload() takes a fresh load id and launches load(), which sends listOrFailure() off the
 * thread, waits for it and passes the outcome to finishLoad(). Failures travel as text inside the
 * outcome, so entries and error are settled in one place.
 */
#include "Core/ProjectFiles/ProjectFolderListing.h"

#include "Configuration/Vidiv.h"
#include "Core/ProjectFiles/FolderEntries.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

namespace vosk {

ProjectFolderListing::ProjectFolderListing(QString rootURL, QString directoryURL,
                                           std::optional<QString> highlightedURL, QObject* parent)
    : ProjectFolderListing(std::move(rootURL), std::move(directoryURL), std::move(highlightedURL),
                           &FolderEntries::list, parent)
{
}

ProjectFolderListing::ProjectFolderListing(QString rootURL, QString directoryURL,
                                           std::optional<QString> highlightedURL, Lister lister, QObject* parent)
    : QObject(parent)
    , m_rootURL(std::move(rootURL))
    , m_directoryURL(std::move(directoryURL))
    , m_highlightedURL(std::move(highlightedURL))
    , m_lister(std::move(lister))
{
}

void ProjectFolderListing::reload()
{
    // Counting starts at 1, which leaves 0 free to mean that no load runs.
    const quint64 loadID = ++m_lastLoadID;
    setRunningLoadID(loadID);
    duzudevi::launchTask(this, QStringLiteral("loadItems"),
                         [listing = QPointer<ProjectFolderListing>(this), lister = m_lister, root = m_rootURL,
                          folder = m_directoryURL, highlighted = m_highlightedURL, loadID] {
                             return load(listing, lister, root, folder, highlighted, loadID);
                         });
}

// Static, with its arguments by value: they live in the coroutine's own frame, so the listing may
// be destroyed while the work is still running. The background work gets copies of the paths and
// never touches the object.
QCoro::Task<> ProjectFolderListing::load(QPointer<ProjectFolderListing> listing, Lister lister, QString rootURL,
                                         QString directoryURL, std::optional<QString> highlightedURL, quint64 loadID)
{
    std::function<Outcome()> work = [lister = std::move(lister), rootURL, directoryURL, highlightedURL] {
        return listOrFailure(lister, rootURL, directoryURL, highlightedURL);
    };
    Outcome outcome;
    try {
        outcome = co_await duzudevi::runInBackground(std::move(work));
    } catch (const std::exception& error) {
        // The pool dropped the work unrun.
        outcome.errorMessage = duzudevi::UserFacingError::descriptionOf(error);
    }
    // The pointer turns null if the listing was destroyed during the wait.
    if (listing)
        listing->finishLoad(loadID, std::move(outcome));
}

ProjectFolderListing::Outcome ProjectFolderListing::listOrFailure(const Lister& lister, const QString& rootURL,
                                                                  const QString& directoryURL,
                                                                  const std::optional<QString>& highlightedURL)
{
    try {
        return {lister(rootURL, directoryURL, highlightedURL), std::nullopt};
    } catch (const std::exception& error) {
        return {{}, duzudevi::UserFacingError::descriptionOf(error)};
    }
}

void ProjectFolderListing::finishLoad(quint64 loadID, Outcome outcome)
{
    // Two quick reloads take ids 1 and 2 and leave 2 running; answer 1 is dropped here whenever it
    // comes, and answer 2 is applied.
    if (loadID != m_runningLoadID)
        return;
    // Cleared before the entries are announced: a slot of itemsChanged that calls reload() then
    // keeps its new id instead of having it wiped.
    setRunningLoadID(0);
    if (outcome.errorMessage) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Failed to list project directory"),
                                       {{QStringLiteral("action"), QStringLiteral("loadItems")},
                                        {QStringLiteral("path"), m_directoryURL},
                                        {QStringLiteral("error"), *outcome.errorMessage}});
    }
    // A failed outcome carries no entries, so this same step clears the old ones.
    if (m_items != outcome.items) {
        m_items = std::move(outcome.items);
        emit itemsChanged();
    }
    if (m_errorMessage != outcome.errorMessage) {
        m_errorMessage = std::move(outcome.errorMessage);
        emit errorMessageChanged();
    }
    // True only until the first applied answer, and a failure counts as one.
    if (m_isLoading) {
        m_isLoading = false;
        emit isLoadingChanged();
    }
}

void ProjectFolderListing::setRunningLoadID(quint64 loadID)
{
    // Replacing one running id with another, say 1 with 2, leaves isReloading() true, so nothing
    // is emitted.
    const bool wasReloading = isReloading();
    m_runningLoadID = loadID;
    if (wasReloading != isReloading())
        emit isReloadingChanged();
}

} // namespace vosk
