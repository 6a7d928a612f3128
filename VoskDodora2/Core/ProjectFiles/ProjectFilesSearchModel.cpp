/*
 * Searches a project's files by name and path over an index built once, in the background, when
 * the first query with tokens arrives. Each change of text filters that index into m_matches, a
 * list of positions in m_index, and a finished load filters again with whatever text is current by
 * then. m_index, m_searchTexts and m_matches therefore have to change together. The setters signal
 * only real changes.
 */
#include "Core/ProjectFiles/ProjectFilesSearchModel.h"

#include "Configuration/Vidiv.h"
#include "Core/ProjectFiles/ProjectFileIndex.h"
#include "Core/ProjectFiles/SearchTextFolding.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

#include <algorithm>

namespace vosk {
namespace {

// Whether every text that holds all of narrower also holds all of wider:
// each wider token lies inside some narrower one.
bool narrows(const QStringList& narrower, const QStringList& wider)
{
    // With wider {"ap"} and narrower {"app", "x"} this holds, since "app" contains "ap"; the other
    // way round it does not, as "ap" contains neither word.
    return std::all_of(wider.begin(), wider.end(), [&](const QString& token) {
        return std::any_of(narrower.begin(), narrower.end(), [&](const QString& word) { return word.contains(token); });
    });
}

} // namespace

ProjectFilesSearchModel::ProjectFilesSearchModel(QString rootURL, QObject* parent)
    : ProjectFilesSearchModel(std::move(rootURL), &ProjectFileIndex::build, parent)
{
}

ProjectFilesSearchModel::ProjectFilesSearchModel(QString rootURL, IndexBuilder builder, QObject* parent)
    : QObject(parent), m_rootURL(std::move(rootURL)), m_builder(std::move(builder))
{
}

ProjectFilesSearchModel::~ProjectFilesSearchModel()
{
    // Nobody is left to hear the walk: stop it.
    m_cancellation.cancel();
}

QStringList ProjectFilesSearchModel::queryTokens(const QString& text)
{
    return SearchTextFolding::queryTokens(text);
}

// Copies the matched entries out of the index, in the order of m_matches, so the caller's list
// stays valid when the index is replaced.
std::vector<ProjectFileSearchResult> ProjectFilesSearchModel::results() const
{
    std::vector<ProjectFileSearchResult> matched;
    matched.reserve(m_matches.size());
    for (std::size_t position : m_matches)
        matched.push_back(m_index[position]);
    return matched;
}

void ProjectFilesSearchModel::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    // Text without tokens shows no results and no error, but an index already loaded, or still
    // loading, is kept for the next query.
    if (queryTokens(m_searchText).isEmpty()) {
        setMatches({}, {});
        setErrorMessage(std::nullopt);
        return;
    }
    loadIndexIfNeeded();
    // While the first load is still running this finds nothing, as the index is empty;
    // finishIndexLoad filters again.
    applyFilter();
}

void ProjectFilesSearchModel::loadIndexIfNeeded()
{
    // A failed load leaves both flags false, so the next change to a text with tokens tries again.
    if (m_hasLoadedIndex || m_isIndexing)
        return;
    const quint64 loadID = ++m_activeIndexLoadID;
    setIndexing(true);
    setErrorMessage(std::nullopt);
    // The task gets copies and a guarded pointer, because the model may be destroyed while the
    // walk is still running.
    duzudevi::launchTask(this, QStringLiteral("loadIndexIfNeeded"),
                         [model = QPointer<ProjectFilesSearchModel>(this), builder = m_builder, root = m_rootURL,
                          cancellation = m_cancellation, loadID] {
                             return loadIndex(model, builder, root, cancellation, loadID);
                         });
}

QCoro::Task<> ProjectFilesSearchModel::loadIndex(QPointer<ProjectFilesSearchModel> model, IndexBuilder builder,
                                                 QString rootURL, duzudevi::CancellationToken cancellation,
                                                 quint64 loadID)
{
    std::function<std::vector<ProjectFileSearchResult>()> work = [builder = std::move(builder), rootURL,
                                                                  cancellation] { return builder(rootURL, cancellation); };
    Outcome outcome;
    try {
        outcome.index = co_await duzudevi::runInBackground(std::move(work));
    } catch (const std::exception& error) {
        outcome.errorMessage = duzudevi::UserFacingError::descriptionOf(error);
    }
    // The model may have gone during the wait, so it must not be used before this check.
    if (!model)
        co_return;
    if (outcome.errorMessage) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("Failed to load project file search index"),
                                       {{QStringLiteral("action"), QStringLiteral("loadIndexIfNeeded")},
                                        {QStringLiteral("path"), rootURL},
                                        {QStringLiteral("error"), *outcome.errorMessage}});
    }
    model->finishIndexLoad(loadID, std::move(outcome));
}

void ProjectFilesSearchModel::finishIndexLoad(quint64 loadID, Outcome outcome)
{
    // Only the latest load may deliver its index; an older one is dropped.
    if (loadID != m_activeIndexLoadID)
        return;
    setIndexing(false);
    // The results so far point into the index being replaced.
    setMatches({}, {});
    m_index = std::move(outcome.index);
    // Rebuilt from the new index before filtering, because the positions it returns are used to
    // look up entries in m_index.
    m_searchTexts = SearchTextBuffer(m_index);
    // A failure keeps the index marked as not loaded, which is what allows another attempt.
    m_hasLoadedIndex = !outcome.errorMessage;
    setErrorMessage(std::move(outcome.errorMessage));
    if (m_hasLoadedIndex)
        applyFilter();
}

void ProjectFilesSearchModel::applyFilter()
{
    QStringList tokens = queryTokens(m_searchText);
    std::vector<std::size_t> matches = matchesOf(tokens);
    setMatches(std::move(matches), std::move(tokens));
}

// After "ap" has matched, typing "app" checks just those matches, while going back to "a" searches
// the whole index. With no matched tokens, as after a new index arrives, the search is also full.
std::vector<std::size_t> ProjectFilesSearchModel::matchesOf(const QStringList& tokens) const
{
    // Typing on narrows the results: only the current ones need a look.
    if (!m_matchedTokens.isEmpty() && narrows(tokens, m_matchedTokens))
        return m_searchTexts.matchingAmong(m_matches, tokens);
    return m_searchTexts.matching(tokens);
}

void ProjectFilesSearchModel::setMatches(std::vector<std::size_t> matches, QStringList tokens)
{
    // Stored even when the matches stay equal. A query typed during indexing leaves its tokens
    // with an empty match list; if clearing them were skipped because the list is already empty,
    // the filter after loading would look only among those zero matches and find nothing.
    m_matchedTokens = std::move(tokens);
    if (matches == m_matches)
        return;
    m_matches = std::move(matches);
    emit resultsChanged();
}

void ProjectFilesSearchModel::setIndexing(bool indexing)
{
    if (m_isIndexing == indexing)
        return;
    m_isIndexing = indexing;
    emit isIndexingChanged();
}

void ProjectFilesSearchModel::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

} // namespace vosk
