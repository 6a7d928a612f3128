#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace vosk {

// The written record of one change of project folders that takes several
// steps and must never be left half-done by a process that is killed: a
// project turned into a folder holding its repository, a clone put in its
// place. Each step is written (atomically) before it is taken, in a file of
// its own in the app folder, so that the next launch can complete or undo
// the change. Main thread.
class ProjectChangeJournal {
public:
    enum class Kind { folderConversion, clone };

    struct Record {
        Kind kind = Kind::clone;
        // The step about to be taken.
        QString step;
        // The project folder that is converted, or the folder the clone is for.
        QString folder;
        // Where the content is on its way, hidden beside the folder.
        QString hiddenFolder;
        // The conversion's new inner folder, inside the project folder.
        QString name;
        // Whether the clone is listed as a project of its own once in place.
        bool newProject = false;

        bool operator==(const Record&) const = default;
    };

    // Writes the record at its first step; throws UserFacingError when it
    // cannot be written, so that nothing is taken unrecorded. Without an
    // app folder there is no launch to finish the change and nothing is
    // written.
    static ProjectChangeJournal begin(Record record);

    // Writes the step before it is taken; throws UserFacingError.
    void record(const QString& step);
    // The change is done or undone: its file goes. A failure is logged; the
    // next launch then finds nothing left to do.
    void finish();

    const Record& current() const { return m_record; }

    // The changes a process left unfinished, oldest first. A file that
    // cannot be read is logged and kept; what writes of a file killed before
    // their rename left beside it is removed.
    static std::vector<ProjectChangeJournal> unfinished();

    // Called with each step once it is written, before it is taken, so that
    // a test can end the process there.
    static void setStepHookForTesting(std::function<void(const Record&)> hook);

private:
    ProjectChangeJournal(QString path, Record record);
    void write() const;

    // Empty when nothing is written.
    QString m_path;
    Record m_record;
};

} // namespace vosk
