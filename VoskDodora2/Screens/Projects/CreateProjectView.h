#pragma once

#include "Core/Projects/NewProjectKind.h"
#include "Screens/Projects/AddProjectPage.h"
#include "Screens/Projects/ProjectFilePicker.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>
#include <optional>

class QLineEdit;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class FailureLine;
class NewProjectLocationSection;
class PageActionButton;
class SectionFooter;

// The add-project page that names and places a new project of one kind (an
// empty folder, an empty repository, a template) and creates it. A page
// creates at most one project; a failure shows its sentence under the form
// and keeps the name and folder for another try. The creation runs to its
// end when the page closes meanwhile.
class CreateProjectView final : public AddProjectPage {
    Q_OBJECT

public:
    CreateProjectView(NewProjectKind kind, QPointer<duzudevi::ProjectsManager> projects,
        std::shared_ptr<ProjectFilePicker> picker, QWidget* parent = nullptr);

    const NewProjectKind& kind() const { return m_kind; }
    // The name as the creation uses it: white space trimmed from both ends.
    QString trimmedName() const;
    bool canCreate() const;
    bool hasCreated() const { return m_hasCreated; }
    // The create action: the button, or Return in the name field.
    void create();

    QLineEdit* nameField() const { return m_name; }
    SectionFooter* summary() const { return m_summary; }
    NewProjectLocationSection* locationSection() const { return m_location; }
    FailureLine* failureLine() const { return m_failure; }
    PageActionButton* createButton() const { return m_create; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> runCreation(QPointer<CreateProjectView> self, NewProjectKind kind, QString name,
        QString location, QPointer<duzudevi::ProjectsManager> projects);
    void finish(std::shared_ptr<duzudevi::ProjectModel> project, std::optional<QString> failure);
    void setCreating(bool creating);
    void updateControls();

    NewProjectKind m_kind;
    QPointer<duzudevi::ProjectsManager> m_projects;
    QLineEdit* m_name;
    SectionFooter* m_summary;
    NewProjectLocationSection* m_location;
    FailureLine* m_failure;
    PageActionButton* m_create;
    bool m_isCreating = false;
    bool m_hasCreated = false;
};

} // namespace vosk
