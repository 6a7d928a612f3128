#pragma once

#include "Storage/AgentScope.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace duzudevi {

// Writes what the agent is shown of a chat's project before it starts to
// work: a tree of the files with a line count or size each, the contents of
// the anchor files (READMEs), and the project's instructions for coding
// agents. Nothing is cached, so every text shows the folders as they are.
//
// Settings never change after construction, so one manager may serve several
// threads at once. Every operation reads the disk synchronously and never
// throws: a failure gives an empty text, a skipped entry or no result. Some
// write diagnostic lines to standard output, which no text ever includes.
class ProjectContextManager {
public:
    // The folder names that trees, searches and listings leave out.
    static const QSet<QString>& defaultExcludedDirectories();
    // Lower-case extensions that make a file binary.
    static const QSet<QString>& defaultBinaryExtensions();
    static const QStringList& defaultAnchorFileNames();
    static const QStringList& defaultExcludedFileSuffixes();
    static constexpr int defaultMaxTreeEntries = 2000;
    static constexpr qint64 defaultMaxAnchorFileSize = 16384;

    // The project's own instruction files, in the order looked up within a folder.
    static const QStringList& instructionFileNames();
    // Bytes of instruction text shown in all, over all files together.
    static constexpr qint64 instructionByteBudget = 32768;

    // The default settings, which every manager of the system uses.
    ProjectContextManager();
    // Anchor names and binary extensions are lower-cased; a cap below 1 becomes 1.
    ProjectContextManager(const QStringList& anchorFileNames, QSet<QString> excludedDirectories,
                          QStringList excludedFileSuffixes, QSet<QString> excludedBundleExtensions,
                          const QSet<QString>& binaryExtensions, int maxTreeEntries, qint64 maxAnchorFileSize);

    const QSet<QString>& excludedDirectories() const { return m_excludedDirectories; }
    const QStringList& excludedFileSuffixes() const { return m_excludedFileSuffixes; }
    const QSet<QString>& excludedBundleExtensions() const { return m_excludedBundleExtensions; }
    const QSet<QString>& binaryExtensions() const { return m_binaryExtensions; }
    const QStringList& anchorFileNames() const { return m_anchorFileNames; }
    int maxTreeEntries() const { return m_maxTreeEntries; }
    qint64 maxAnchorFileSize() const { return m_maxAnchorFileSize; }

    // The tree of the chat's root and used folders; the allowance of files is
    // shared by all of them. Empty without a root.
    QString fileTree(const AgentScope& scope) const;
    // The tree of one folder under its "Project Files:" heading.
    QString rootFileTree(const QString& folder) const;
    // A bare tree of one folder, without heading, of at most limit files.
    QString fileTreeText(const QString& folder, int limit) const;

    // The anchor file contents of the chat's root, its repositories and its used folders.
    QString projectContext(const AgentScope& scope) const;
    // The anchor file contents of a root and of the named sub-folders.
    QString anchorFileContents(const QString& root, const QStringList& subfolderNames) const;
    // "Content of <path>:" and the numbered text of one UTF-8 file; a path
    // not beginning with "/" lies in the folder. Nothing, with a warning,
    // for a missing or unreadable file.
    std::optional<QString> getFileContent(const QString& path, const QString& folder) const;

    // The instruction block of a chat that reaches every path; empty otherwise.
    QString projectInstructions(const AgentScope& scope) const;

    // Writes an unfiltered tree of the folder to standard output.
    void printDirectoryTree(const QString& folder, const QString& prefix) const;

    // Whether a file is binary: by its extension, else by its first 1024 bytes.
    bool isBinaryFile(const QString& file) const;
    // Line feeds, plus one for an unterminated last line; UTF-16 text counts by its characters.
    static qint64 lineCount(const QString& file);

private:
    QStringList sortedTreeFiles(const QString& folder) const;
    void collectTreeFiles(const QString& folder, QStringList& relativePaths) const;
    bool isExcluded(const QString& relativePath) const;
    bool isExcludedFolder(const QString& name) const;
    QString renderTree(const QStringList& relativePaths, const QString& folder) const;
    QString fileSummary(const QString& file) const;
    QStringList findAnchorFiles(const QStringList& folders, bool writesConsole) const;
    bool isAnchorFile(const QString& name, const QString& path, bool writesConsole) const;
    QStringList anchorSearchFolders(const QString& folder) const;

    QSet<QString> m_excludedDirectories;
    QStringList m_excludedFileSuffixes;
    QSet<QString> m_excludedBundleExtensions;
    QSet<QString> m_binaryExtensions;
    QStringList m_anchorFileNames;
    int m_maxTreeEntries;
    qint64 m_maxAnchorFileSize;
};

} // namespace duzudevi
