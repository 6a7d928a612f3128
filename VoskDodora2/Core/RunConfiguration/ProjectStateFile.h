#pragma once

#include <QString>

#include <mutex>

namespace vosk {

// A file of the app's own kept under one name in the state folder of every
// project, with the one lock around every read-modify-write of it, whichever
// project's copy is meant. The lock is not re-entrant. Any thread.
class ProjectStateFile {
public:
    explicit ProjectStateFile(QString fileName);

    ProjectStateFile(const ProjectStateFile&) = delete;
    ProjectStateFile& operator=(const ProjectStateFile&) = delete;

    const QString& fileName() const { return m_fileName; }
    // The file's path in the project folder's state folder.
    QString path(const QString& projectFolder) const;
    std::mutex& lock() const { return m_lock; }

private:
    QString m_fileName;
    mutable std::mutex m_lock;
};

} // namespace vosk
