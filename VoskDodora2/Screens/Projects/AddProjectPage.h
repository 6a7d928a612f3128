#pragma once

#include <QWidget>

#include <memory>

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

// A page of the add-project flow that makes a project (create, clone). While
// its work runs it is busy: the sheet then hides the back button and refuses
// to close. It says once when it has made its project.
class AddProjectPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    bool isBusy() const { return m_isBusy; }

signals:
    void busyChanged(bool busy);
    void projectMade(std::shared_ptr<duzudevi::ProjectModel> project);

protected:
    void setBusy(bool busy);

private:
    bool m_isBusy = false;
};

} // namespace vosk
