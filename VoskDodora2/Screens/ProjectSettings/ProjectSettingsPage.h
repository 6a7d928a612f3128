#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class QLabel;

namespace duzudevi {
class ProjectModel;
} // namespace duzudevi

namespace vosk {

// The root page of a project's settings: the project's name and the entry
// that opens its artifacts.
class ProjectSettingsPage final : public QWidget {
    Q_OBJECT

public:
    explicit ProjectSettingsPage(std::shared_ptr<duzudevi::ProjectModel> project, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return m_name; }
    QPushButton* artifactsEntry() const { return m_artifacts; }

signals:
    void artifactsRequested();

private:
    std::shared_ptr<duzudevi::ProjectModel> m_project;
    QLabel* m_name;
    QPushButton* m_artifacts;
};

} // namespace vosk
