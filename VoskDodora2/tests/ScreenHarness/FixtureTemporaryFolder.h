#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vosk::screens {

// The temporary folder (TMPDIR) of one process of the screen tests, which
// runs one fixture or lists them. Open to every user as the system's is,
// since an engine fixture runs as a regular user. Whatever the process left
// in it shows in leftovers(); the folder goes with this object, so that a
// process killed at its hang limit leaves nothing either.
class FixtureTemporaryFolder {
public:
    FixtureTemporaryFolder();

    FixtureTemporaryFolder(const FixtureTemporaryFolder&) = delete;
    FixtureTemporaryFolder& operator=(const FixtureTemporaryFolder&) = delete;

    void setFor(QProcessEnvironment& environment) const;
    // The names of the entries in the folder, once the process has ended.
    QStringList leftovers() const;

private:
    QTemporaryDir m_folder;
};

} // namespace vosk::screens
