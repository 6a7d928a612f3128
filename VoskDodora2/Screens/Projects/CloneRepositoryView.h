#pragma once

#include "Screens/Projects/AddProjectPage.h"
#include "Screens/Projects/ProjectFilePicker.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class FailureLine;
class NewProjectLocationSection;
class PageActionButton;
class SectionFooter;

// The add-project page that clones a repository from its address, with its
// whole history, into a new project in the chosen folder. While the person
// types, the footer names the project the clone will make, or says what
// kind of address it wants. A failed clone shows the intake's sentence and
// keeps the address and the folder; the clone runs to its end when the page
// closes meanwhile.
class CloneRepositoryView final : public AddProjectPage {
    Q_OBJECT

public:
    CloneRepositoryView(QPointer<duzudevi::ProjectsManager> projects, std::shared_ptr<ProjectFilePicker> picker,
        QWidget* parent = nullptr);

    // The footer under the address for what is typed and the chosen folder.
    static QString footerText(const QString& input, const std::optional<QString>& location, bool hasGitHubAccount);

    bool canClone() const;
    // The clone action: the button, or Return in the address field.
    void clone();

    QLineEdit* addressField() const { return m_address; }
    QPushButton* pasteButton() const { return m_paste; }
    SectionFooter* footer() const { return m_footer; }
    NewProjectLocationSection* locationSection() const { return m_location; }
    FailureLine* failureLine() const { return m_failure; }
    PageActionButton* cloneButton() const { return m_clone; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> runClone(QPointer<CloneRepositoryView> self, QString address, QString location,
        QPointer<duzudevi::ProjectsManager> projects);
    void finish(std::shared_ptr<duzudevi::ProjectModel> project, std::optional<QString> failure);
    void setCloning(bool cloning);
    void updateControls();
    void paste();

    QPointer<duzudevi::ProjectsManager> m_projects;
    QLineEdit* m_address;
    QPushButton* m_paste;
    SectionFooter* m_footer;
    NewProjectLocationSection* m_location;
    FailureLine* m_failure;
    PageActionButton* m_clone;
    bool m_isCloning = false;
    // Read when the page is made and on every sign-in change, not per keystroke:
    // with no account stored each read asks the keychain.
    bool m_hasGitHubAccount = false;
};

} // namespace vosk
