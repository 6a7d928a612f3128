#pragma once

#include "Json/Json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// Every change of the app that puts or removes several files (a project
// file and the files that go with it, a set of icons, a model, a template)
// goes through here, so that a process killed at any moment leaves all of
// it old or all of it new once the next launch has run finishInterrupted.
//
// A change is one journal (StepJournal, kind "FileChanges") whose steps are
// each recorded before they are taken, with every name the change will use
// chosen and recorded first: "writing" (the new folders made, each file's
// new bytes written whole beside it as ".<name>.tarnwick-" and six
// letters), "switching" (each removed entry renamed to its aside name, then
// each put in order: the file it replaces kept aside by a hard link, so a
// readable file is at the place at every moment, or renamed aside where the
// file system has no hard links, and the new bytes renamed over it),
// "clearing" (the asides go), then an optional "following-up" (a named step
// of the caller's, a first commit for example). A failure while switching
// records "undoing" and puts every aside back; an undo that fails is taken
// again before any later change beneath the same boundaries. Every look
// and write goes through folders opened beneath the boundary without
// following a symbolic link, so a folder swapped for a link fails the step
// instead of leading elsewhere.
namespace vosk::FileSetChange {

struct Put {
    // Beneath the part's boundary.
    QString path;
    QByteArray bytes;
};

// What the change does beneath one boundary: a repository, the folder that
// holds a project's bundle, or a folder of the app's own.
struct Part {
    QString boundary;
    // Written in this order: a manifest put last is switched last. An
    // existing file's mode is kept; a new file is 0644.
    std::vector<Put> puts;
    // Files or whole folders (a link goes as a link); a missing one is no
    // failure. They go before the puts are switched.
    QStringList removals;
    // Made with their missing parents (and gone again when the change is
    // undone). A put in a missing folder not among them fails the change.
    QStringList folders;
};

// A step after the files are switched, run again by the launch when a kill
// ended it; it must be safe to run more than once.
struct FollowUp {
    // The name the launch's recovery finds its run by.
    QString name;
    duzudevi::Json data;
    // A repository it changes with git, whose lock files a killed run left
    // go before the launch runs it again.
    std::optional<QString> gitRepository;
    std::function<void(const duzudevi::Json& data)> run;
};

// The follow-ups' runs by name, for the launch.
using FollowUpRuns = std::map<QString, std::function<void(const duzudevi::Json& data)>>;

// Makes the change. A symbolic link or a folder at a put's place, or a path
// that climbs out of its boundary, is refused before anything is written.
// Throws duzudevi::UserFacingError (code "file_change_failed"): a failure
// before or while switching leaves every file as it was (an undo that
// itself fails is left to the next change of those files and to the
// launch, and until it is taken every change beneath its boundaries fails
// and changes nothing); a follow-up's failure is
// rethrown with the files switched and its journal left for the launch to
// run it again. One change at a time per process.
void make(const std::vector<Part>& parts, const std::optional<FollowUp>& followUp = std::nullopt);

// Puts the files into the repository as one change, the folders above
// them made where missing; the failure's text.
std::optional<QString> putIntoRepository(const QString& repository, const std::vector<Put>& puts);

// Completes or undoes each change an earlier process left, those in the
// records of earlier versions too. The launch runs it before anything reads
// a project; never throws. What cannot be finished is logged and tried
// again next time. Safe to kill at any moment and to run again.
void finishInterrupted(const FollowUpRuns& followUps = {});

} // namespace vosk::FileSetChange
