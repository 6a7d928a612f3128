#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A folder that exists for one test and is removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    // Fails the running test where the folder cannot be removed: what the
    // test made there would stay in the system's temporary folder.
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The folder's path with symbolic links resolved, so tests compare
    // against what the code under test computes.
    const QString& path() const { return m_path; }
    QString filePath(const QString& relativePath) const;

    // Makes the parent folders as needed and returns the file's path.
    QString writeFile(const QString& relativePath, const QByteArray& contents) const;
    QString makeFolder(const QString& relativePath) const;
    QByteArray readFile(const QString& relativePath) const;
    bool exists(const QString& relativePath) const;

private:
    QTemporaryDir m_folder;
    QString m_path;
};

} // namespace testsupport
