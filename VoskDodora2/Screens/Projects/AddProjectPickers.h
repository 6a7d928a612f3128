#pragma once

#include "Screens/Projects/AddProjectChoice.h"
#include "Screens/Projects/ProjectFilePicker.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

// The flows that copy folders or files from disk into new projects without
// the add-project sheet. The copies go into the remembered new-projects
// folder; when there is none (or it is gone) the person is asked for the
// place first, and copying there makes it the remembered one. A failure
// shows "Could Not Add Project". GUI thread only.
class AddProjectPickers final : public QObject {
    Q_OBJECT

public:
    AddProjectPickers(QPointer<duzudevi::ProjectsManager> projects, std::shared_ptr<ProjectFilePicker> picker,
        QWidget* host);

    // Runs the copy flow of folders or files; the done callback runs once
    // when the flow ends, however it ends. Nothing while a flow runs.
    void run(AddProjectPicker flow, std::function<void()> done);
    bool isRunning() const { return static_cast<bool>(m_done); }

private:
    void itemsPicked(const QStringList& items);
    void copy(const QStringList& items, const QString& place);
    static QCoro::Task<> copyThenEnd(QPointer<AddProjectPickers> self, QPointer<QWidget> host, QStringList items,
        QString place, QPointer<duzudevi::ProjectsManager> projects);
    void end();

    QPointer<duzudevi::ProjectsManager> m_projects;
    std::shared_ptr<ProjectFilePicker> m_picker;
    QPointer<QWidget> m_host;
    std::function<void()> m_done;
};

} // namespace vosk
