#pragma once

#include "Core/ProjectFiles/ProjectFileSearchResult.h"
#include "Core/ProjectFiles/SearchTextBuffer.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vosk {

// The search of one folder tree as the person types. The index is built
// once, off the GUI thread, on the first query that has a word in it, and
// kept for the model's life; every keystroke then filters it in memory: the
// results are all entries whose folded text holds every folded word of the
// query, in the index's own order, none cut. A query typed while the index
// loads is applied when it arrives. A failed load sets errorMessage, logs a
// warning with the action "loadIndexIfNeeded", and the next query tries
// again. Destroying the model stops its walk. Signals fire only when their
// value really changed. GUI thread only.
class ProjectFilesSearchModel final : public QObject {
    Q_OBJECT

public:
    // Builds the index of a root, blocking (ProjectFileIndex::build).
    using IndexBuilder = std::function<std::vector<ProjectFileSearchResult>(
        const QString& rootURL, const duzudevi::CancellationToken& cancellation)>;

    explicit ProjectFilesSearchModel(QString rootURL, QObject* parent = nullptr);
    // With a builder of the caller's (one that wraps ProjectFileIndex::build).
    ProjectFilesSearchModel(QString rootURL, IndexBuilder builder, QObject* parent = nullptr);
    ~ProjectFilesSearchModel() override;

    const QString& rootURL() const { return m_rootURL; }
    const QString& searchText() const { return m_searchText; }
    // Sets the query and answers it at once from the index loaded so far
    // (none while the first load runs), starting that load when needed.
    void setSearchText(const QString& text);

    std::size_t resultCount() const { return m_matches.size(); }
    const ProjectFileSearchResult& result(std::size_t row) const { return m_index[m_matches[row]]; }
    std::vector<ProjectFileSearchResult> results() const;

    bool isIndexing() const { return m_isIndexing; }
    bool hasLoadedIndex() const { return m_hasLoadedIndex; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    std::size_t indexedCount() const { return m_index.size(); }

    // The folded words of a query; none for an empty or blank one.
    static QStringList queryTokens(const QString& text);

signals:
    void searchTextChanged();
    void resultsChanged();
    void isIndexingChanged();
    void errorMessageChanged();

private:
    struct Outcome {
        std::vector<ProjectFileSearchResult> index;
        std::optional<QString> errorMessage;
    };

    void loadIndexIfNeeded();
    static QCoro::Task<> loadIndex(QPointer<ProjectFilesSearchModel> model, IndexBuilder builder, QString rootURL,
                                   duzudevi::CancellationToken cancellation, quint64 loadID);
    void finishIndexLoad(quint64 loadID, Outcome outcome);
    void applyFilter();
    std::vector<std::size_t> matchesOf(const QStringList& tokens) const;
    void setMatches(std::vector<std::size_t> matches, QStringList tokens);
    void setIndexing(bool indexing);
    void setErrorMessage(std::optional<QString> message);

    QString m_rootURL;
    IndexBuilder m_builder;
    QString m_searchText;
    std::vector<ProjectFileSearchResult> m_index;
    SearchTextBuffer m_searchTexts;
    // Positions in m_index of the current results, in index order.
    std::vector<std::size_t> m_matches;
    // The tokens m_matches answer (none after a clear); a query that only
    // narrows them filters m_matches instead of the whole index.
    QStringList m_matchedTokens;
    bool m_isIndexing = false;
    bool m_hasLoadedIndex = false;
    std::optional<QString> m_errorMessage;
    quint64 m_activeIndexLoadID = 0;
    duzudevi::CancellationToken m_cancellation;
};

} // namespace vosk
