#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QFileDialog;

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class SettingsRow;
class SettingsSection;

// The page that adds another folder to a project's workspace: "Choose
// Folder…" picks any folder of this computer, which becomes a project of its
// own where it lies, and below it every other listed project the project
// does not use yet. A successful addition closes the page; a failure keeps
// it open with its sentence in red under "Choose Folder…", until another
// failure replaces it. Main thread.
class AddFolderView final : public QWidget {
    Q_OBJECT

public:
    static inline const QString explanation =
        QStringLiteral("Any folder on this computer, which becomes a project of its own where it is.");

    // Shows a folder picker over the page and hands over the chosen folder;
    // a cancelled picker hands over nothing.
    using ChooseFolder = std::function<void(QWidget* page, std::function<void(const QString& folder)> chosen)>;
    // A picker dialog of the page's own, as the person uses it.
    static ChooseFolder folderDialog();

    AddFolderView(std::shared_ptr<duzudevi::ProjectModel> project, duzudevi::ProjectsManager& projects,
                  ChooseFolder chooseFolder = folderDialog(), QWidget* parent = nullptr);

    SettingsRow* chooseFolderRow() const { return m_choose; }
    SettingsSection* chooseSection() const { return m_chooseSection; }
    // One row per other project, in the list's order.
    QList<SettingsRow*> projectRows() const;

private:
    void showOtherProjects();
    void folderChosen(const QString& folder);
    void finish(const std::optional<QString>& failure);

    std::shared_ptr<duzudevi::ProjectModel> m_project;
    duzudevi::ProjectsManager& m_projects;
    ChooseFolder m_chooseFolder;
    SettingsRow* m_choose;
    SettingsSection* m_chooseSection;
    SettingsSection* m_projectsSection;
};

} // namespace vosk
