#pragma once

#include <QWidget>

#include <memory>

namespace duzudevi {
class ProjectModel;
} // namespace duzudevi

namespace vosk {

class SettingsRow;
class SettingsSection;

// The repository types of a project that is a folder of repositories: one
// row per repository with its type ("None" without one), each opening the
// repo type page for that repository. The types are read again each time
// the page comes on screen, so coming back from a repository's page shows
// its new type. Main thread.
class FolderRepoTypesView final : public QWidget {
    Q_OBJECT

public:
    FolderRepoTypesView(std::shared_ptr<duzudevi::ProjectModel> project, QString projectFolder, QWidget* parent = nullptr);

    QList<SettingsRow*> rows() const;
    SettingsSection* section() const { return m_section; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRepositories();
    void open(const QString& repository);

    std::shared_ptr<duzudevi::ProjectModel> m_project;
    QString m_projectFolder;
    SettingsSection* m_section;
};

} // namespace vosk
