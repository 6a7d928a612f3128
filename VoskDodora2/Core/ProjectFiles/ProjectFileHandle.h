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
    // Whether a path that is itself a link may be opened at all. Either way
    // the file opened is kept only when it lies inside the root, so a
    // followed link is one whose target is inside.
    enum class FinalLink { refused, followedInsideRoot };

    // Blocking only for a moment: a pipe put in the file's place does not hang it.
    static ProjectFileHandle open(const QString& rootURL, const QString& fileURL,
                                  FinalLink finalLink = FinalLink::refused);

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
    // The opened file's descriptor, owned by this handle; -1 unless opened.
    int descriptor() const { return m_fd; }
    // missing, unreadable: the system's error number of the failed open.
    int errorNumber() const { return m_errorNumber; }

private:
    explicit ProjectFileHandle(Outcome outcome, int fd = -1, bool isRegularFile = false);
    static ProjectFileHandle failedOpen(Outcome outcome, int errorNumber);
    void close();

    Outcome m_outcome;
    int m_fd;
    bool m_isRegularFile;
    int m_errorNumber = 0;
};

} // namespace vosk
