#pragma once

#include <QString>

namespace vosk {

// One file of a project opened for reading. The file is opened without
// following a final link, and kept only when the file actually opened still
// lies inside the root with every link resolved: a path changed into a link
// out of the root since it was checked is refused, not opened. Whoever reads
// it reads through the descriptor (descriptorPath), so what was checked is
// what is read, whatever happens to the path meanwhile. Closes the file when
// it goes. Move-only.
class ProjectFileHandle {
public:
    enum class Outcome { opened, outsideRoot, missing, unreadable };

    // Blocking only for a moment: a pipe put in the file's place does not hang it.
    static ProjectFileHandle open(const QString& rootURL, const QString& fileURL);

    ProjectFileHandle(ProjectFileHandle&& other) noexcept;
    ProjectFileHandle& operator=(ProjectFileHandle&& other) noexcept;
    ProjectFileHandle(const ProjectFileHandle&) = delete;
    ProjectFileHandle& operator=(const ProjectFileHandle&) = delete;
    ~ProjectFileHandle();

    Outcome outcome() const { return m_outcome; }
    // Whether the opened file is a plain file (not a folder, pipe or device).
    bool isRegularFile() const { return m_isRegularFile; }
    // A path that names the opened file itself for as long as this handle
    // lives; empty unless opened.
    QString descriptorPath() const;

private:
    explicit ProjectFileHandle(Outcome outcome, int fd = -1, bool isRegularFile = false);
    void close();

    Outcome m_outcome;
    int m_fd;
    bool m_isRegularFile;
};

} // namespace vosk
