#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/RepoType.h"
#include "Screens/Repositories/BranchToolbarButton.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class QMenu;

namespace vosk {

class ScopeRepositoryBranchesSheet;

// The repository picker of a bar: "Branches", opening a menu of the
// repositories its owner gives, in that order, each with the image of its
// type; choosing one opens the branches of that repository in a sheet of
// its own. A repository a running chat reaches cannot be chosen, and the
// picker waits as a whole while running chats reach all of them; it follows
// chats as they start and stop, and the repositories' types as their run
// configurations are written.
class ScopeBranchButton final : public BranchToolbarButton {
    Q_OBJECT

public:
    // One entry of the menu.
    struct Row {
        QString key;
        QString title;
        // A system symbol, or the app's own picture of a repository.
        QString image;
        bool isEnabled = true;

        bool operator==(const Row&) const = default;
    };

    // Whether a running chat reaches every repository; true for none.
    static bool allRepositoriesBusy(const std::vector<ScopedRepository>& repositories);
    // The recorded type of each repository, by its key, from its owner's run configuration.
    static QMap<QString, RepoType> loadRepoTypes(const std::vector<ScopedRepository>& repositories);
    // The menu's entries in list order, as the running chats stand now.
    static std::vector<Row> rows(const std::vector<ScopedRepository>& repositories,
                                 const QMap<QString, RepoType>& repoTypes);

    explicit ScopeBranchButton(std::vector<ScopedRepository> repositories, QWidget* parent = nullptr);

    const std::vector<ScopedRepository>& repositories() const { return m_repositories; }
    void setRepositories(std::vector<ScopedRepository> repositories);
    const QMap<QString, RepoType>& repoTypes() const { return m_repoTypes; }
    const std::vector<Row>& shownRows() const { return m_rows; }
    QMenu* repositoryMenu() const { return m_menu; }
    const std::optional<ScopedRepository>& selectedRepository() const { return m_selected; }
    // The sheet of the selected repository while it shows.
    ScopeRepositoryBranchesSheet* repositorySheet() const { return m_sheet; }

signals:
    void repoTypesChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reloadRepoTypes();
    void showChats();
    void fillMenu();
    void openMenu();
    void choose(const QString& key);
    // The project folders the repositories belong to, in list order.
    QStringList projectFolders() const;

    std::vector<ScopedRepository> m_repositories;
    QMap<QString, RepoType> m_repoTypes;
    std::vector<Row> m_rows;
    QMenu* m_menu;
    std::optional<ScopedRepository> m_selected;
    QPointer<ScopeRepositoryBranchesSheet> m_sheet;
};

} // namespace vosk
