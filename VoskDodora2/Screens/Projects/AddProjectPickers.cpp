/*
 * Drives a copy flow from pick to finish: items are picked, the place is looked up or asked for, a
 * task copies, and the caller is told. A cancelled pick and a finished copy both go through end(),
 * which also makes the object ready for another run.
 */
#include "Screens/Projects/AddProjectPickers.h"

#include "Core/Projects/NewProjectsFolder.h"
#include "Screens/Projects/PickedItemsAddition.h"

#include "Foundation/TaskLauncher.h"
#include "Projects/ProjectsManager.h"

#include <QCoreApplication>
#include <QWidget>

namespace vosk {

AddProjectPickers::AddProjectPickers(
    QPointer<duzudevi::ProjectsManager> projects, std::shared_ptr<ProjectFilePicker> picker, QWidget* host)
    : QObject(host)
    , m_projects(std::move(projects))
    , m_picker(std::move(picker))
    , m_host(host)
{
}

void AddProjectPickers::run(AddProjectPicker flow, std::function<void()> done)
{
    // A refused call drops done without running it; openFolder copies nothing and has no flow
    // here.
    if (isRunning() || flow == AddProjectPicker::openFolder)
        return;
    // Doubles as the running flag, so it must hold a callable and be set before the picker opens.
    m_done = std::move(done);
    const bool files = flow == AddProjectPicker::files;
    // Guards against an answer that comes after this object is gone.
    QPointer<AddProjectPickers> self(this);
    m_picker->pick(m_host, {files ? ProjectFilePicker::Selection::files : ProjectFilePicker::Selection::oneFolder,
                               files ? tr("Add Files") : tr("Add Folder"), std::nullopt},
        [self](const QStringList& items) {
            if (self)
                self->itemsPicked(items);
        });
}

void AddProjectPickers::itemsPicked(const QStringList& items)
{
    if (items.isEmpty()) {
        end();
        return;
    }
    if (const std::optional<QString> place = NewProjectsFolder::newProjectsFolder()) {
        copy(items, *place);
        return;
    }
    QPointer<AddProjectPickers> self(this);
    m_picker->pick(m_host, {ProjectFilePicker::Selection::oneFolder, tr("Choose Where Projects Go"), std::nullopt},
        [self, items](const QStringList& places) {
            if (!self)
                return;
            // No place chosen: nothing is copied.
            if (places.isEmpty())
                self->end();
            else
                self->copy(items, places.first());
        });
}

void AddProjectPickers::copy(const QStringList& items, const QString& place)
{
    QPointer<AddProjectPickers> self(this);
    const QPointer<QWidget> host = m_host;
    const QPointer<duzudevi::ProjectsManager> projects = m_projects;
    // The task's context is the application, not this object, and it works on copies and guarded
    // pointers.
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("add_picked_items"),
        [self, host, items, place, projects] { return copyThenEnd(self, host, items, place, projects); });
}

QCoro::Task<> AddProjectPickers::copyThenEnd(QPointer<AddProjectPickers> self, QPointer<QWidget> host,
    QStringList items, QString place, QPointer<duzudevi::ProjectsManager> projects)
{
    co_await addPickedItems(std::move(host), std::move(items), std::move(place), std::move(projects));
    // The object may have gone during the copy; then done is not called.
    if (self)
        self->end();
}

void AddProjectPickers::end()
{
    // Emptied before the call, so done may start the next flow or even delete this object.
    if (std::function<void()> done = std::exchange(m_done, nullptr))
        done();
}

} // namespace vosk
