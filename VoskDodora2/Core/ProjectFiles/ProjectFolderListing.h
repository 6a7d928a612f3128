#pragma once

#include "Core/ProjectFiles/ProjectFileSystemItem.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vosk {

// The entries of one project folder as its screen shows them, kept current
// by reload(). Each reload lists the folder off the GUI thread under a load
// id of its own; only the newest one's answer is applied, so an older
// listing that ends late never replaces a newer one. While a reload runs the
// entries (or the error) already shown stay. A folder that cannot be listed
// (gone, unreadable, outside the root) clears the entries, sets errorMessage
// and logs one warning with the action "loadItems"; the next reload tries
// again. Signals fire only when their value really changed. GUI thread only.
class ProjectFolderListing final : public QObject {
    Q_OBJECT

public:
    // Lists one folder, blocking; throws on failure (FolderEntries::list).
    using Lister = std::function<std::vector<ProjectFileSystemItem>(
        const QString& rootURL, const QString& directoryURL, const std::optional<QString>& highlightedURL)>;

    ProjectFolderListing(QString rootURL, QString directoryURL, std::optional<QString> highlightedURL,
                         QObject* parent = nullptr);
    // With a lister of the caller's (one that wraps FolderEntries::list).
    ProjectFolderListing(QString rootURL, QString directoryURL, std::optional<QString> highlightedURL, Lister lister,
                         QObject* parent = nullptr);

    const QString& rootURL() const { return m_rootURL; }
    const QString& directoryURL() const { return m_directoryURL; }
    const std::optional<QString>& highlightedURL() const { return m_highlightedURL; }

    const std::vector<ProjectFileSystemItem>& items() const { return m_items; }
    // True until the first listing has answered: there is nothing to show yet.
    bool isLoading() const { return m_isLoading; }
    // The reason the last listing failed; absent after a success.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    // Whether a listing is under way (a reload behind the entries shown).
    bool isReloading() const { return m_runningLoadID != 0; }

    // Lists the folder again; an answer of an earlier reload still running
    // is dropped when it comes.
    void reload();

signals:
    void itemsChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void isReloadingChanged();

private:
    struct Outcome {
        std::vector<ProjectFileSystemItem> items;
        std::optional<QString> errorMessage;
    };

    static QCoro::Task<> load(QPointer<ProjectFolderListing> listing, Lister lister, QString rootURL,
                              QString directoryURL, std::optional<QString> highlightedURL, quint64 loadID);
    static Outcome listOrFailure(const Lister& lister, const QString& rootURL, const QString& directoryURL,
                                 const std::optional<QString>& highlightedURL);
    void finishLoad(quint64 loadID, Outcome outcome);
    void setRunningLoadID(quint64 loadID);

    QString m_rootURL;
    QString m_directoryURL;
    std::optional<QString> m_highlightedURL;
    Lister m_lister;
    std::vector<ProjectFileSystemItem> m_items;
    bool m_isLoading = true;
    std::optional<QString> m_errorMessage;
    quint64 m_lastLoadID = 0;
    // The load whose answer may be applied; 0 when none runs.
    quint64 m_runningLoadID = 0;
};

} // namespace vosk
