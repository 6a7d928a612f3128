#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// How an install of several files into a repository (a website's icons and
// the page that links them) replaces what was there whole or not at all:
// each new file is written under a hidden name beside its place
// (".<name>.installing", its missing folders made), then each is renamed
// into place in turn, what it replaces first moved aside (".<name>.replaced")
// until every file is switched. A journal records each step before it is
// taken: the next launch removes what a process killed while staging wrote
// (the folders it made among it), completes the renames of one killed while
// renaming, and ends an undo begun. A rename that fails puts back every file
// switched so far. Every write stays beneath the repository and follows no
// link.
namespace vosk::RepositoryFileSwitch {

struct File {
    // Inside the repository.
    QString relativePath;
    QByteArray bytes;
};

// Puts the files in place; the failure's text. A symbolic link at a file's
// name is refused before anything is written. A failure leaves every file
// as it was (an undo that itself fails leaves the journal for the launch).
std::optional<QString> put(const QString& repository, const std::vector<File>& files);

// Completes or undoes every install an earlier process left unfinished. The
// launch runs it before anything reads a project; never throws, logs what it
// cannot do.
void finishInterrupted();

} // namespace vosk::RepositoryFileSwitch
