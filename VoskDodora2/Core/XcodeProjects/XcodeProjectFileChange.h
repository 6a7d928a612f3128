#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// How the Xcode tools change a project's files (the project file, the
// Info.plist and entitlements that go with it, an extension's folder and
// files) as one FileSetChange: a process killed at any moment leaves all of
// them old or all of them new once the launch has run.
namespace vosk::XcodeProjectFileChange {

struct File {
    // Absolute, beneath the boundary.
    QString path;
    QByteArray bytes;
};

// Replaces or makes the files, removes the entries (a file or a whole
// folder), and makes the folders given with the missing ones above them,
// all beneath the boundary (a repository, or the folder that holds a
// project's bundle) and through no symbolic link; a file in any other
// missing folder fails the change. Throws XcodeProjectError::writeFailed; a
// failure leaves every file as it was.
void write(const std::vector<File>& files, const QString& boundary, const QStringList& newFolders = {},
    const QStringList& removals = {});

} // namespace vosk::XcodeProjectFileChange
