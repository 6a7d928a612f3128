/*
 * Gathers what a model is told about a project: a tree of its files with sizes or line counts, the
 * numbered contents of its anchor files, and its instructions. For a tree, the folder is walked,
 * the paths are sorted, the list is cut to a limit and the rest is rendered, so files beyond the
 * limit are counted but not opened. For anchor files, folders are searched by name and size, and
 * getFileContent then reads each match. The settings are fixed at construction, and the files are
 * read again on each call.
 */
#include "Projects/ProjectContextManager.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Projects/ContextTextFormatting.h"
#include "Projects/FolderEntries.h"
#include "Projects/ProjectInstructionFiles.h"
#include "Storage/ProjectLayout.h"
#include "Text/StrictTextCodecs.h"
#include "Text/TextFileEncoding.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace duzudevi {

namespace {

// How much of a file's start is examined, both to tell binary from text and to notice UTF-16 when
// counting lines.
constexpr qint64 sniffedBytes = 1024;
constexpr qint64 lineCountChunkBytes = 64 * 1024;

const QString treeHeading = QStringLiteral("Project Files:\n");

// Diagnostics for a developer; never part of a text for the model.
void consoleLine(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
}

QSet<QString> lowercased(const QSet<QString>& texts)
{
    QSet<QString> lower;
    for (const QString& text : texts)
        lower.insert(text.toLower());
    return lower;
}

QStringList lowercased(const QStringList& texts)
{
    QStringList lower;
    for (const QString& text : texts)
        lower.append(text.toLower());
    return lower;
}

// Sorts in Unicode code-point order with canonically equivalent texts equal:
// the UTF-8 bytes of the composed form order exactly so, where UTF-16 does not.
template<class Container, class TextOf>
void sortByCodePoints(Container& items, TextOf textOf)
{
    std::vector<std::pair<QByteArray, typename Container::value_type>> keyed;
    keyed.reserve(size_t(items.size()));
    for (const auto& item : items)
        keyed.emplace_back(textOf(item).normalized(QString::NormalizationForm_C).toUtf8(), item);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto target = items.begin();
    for (auto& [key, item] : keyed)
        *target++ = std::move(item);
}

// lstat does not follow links, so for a link this is the size of the link itself. Absent when the
// item cannot be examined.
std::optional<qint64> fileSize(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.st_size);
}

// A file's path relative to a folder, links resolved on both sides; when it
// does not lie inside after resolving, the folder's plain path is stripped
// from the front of the file's plain path.
QString relativePath(const QString& file, const QString& folder)
{
    if (std::optional<QString> inside = Paths::relativeInside(Paths::resolved(folder), Paths::resolved(file)))
        return *inside;
    // The slash at the end keeps a folder "/a/b" from matching a file in "/a/bc".
    const QString prefix = Paths::standardized(folder) + u'/';
    const QString plain = Paths::standardized(file);
    return plain.startsWith(prefix) ? plain.mid(prefix.size()) : plain;
}

// Counts a last line without a line feed: "a\nb" has one line feed and two lines, "a\n" has one
// line, and an empty text has none.
qint64 lineFeedsPlusUnterminatedLine(qsizetype lineFeeds, bool isEmpty, bool endsWithLineFeed)
{
    return lineFeeds + (!isEmpty && !endsWithLineFeed ? 1 : 0);
}

// The line count of bytes with a zero byte near their start: UTF-16 text
// holds one in nearly every character, so its characters are counted instead.
qint64 utf16AwareLineCount(const QByteArray& bytes)
{
    if (std::optional<TextFileEncoding::Decoded> decoded = TextFileEncoding::decode(bytes)) {
        const QString& text = decoded->text;
        return lineFeedsPlusUnterminatedLine(text.count(u'\n'), text.isEmpty(), text.endsWith(u'\n'));
    }
    // Bytes that cannot be decoded are counted as they are, so the file still gets a number.
    return lineFeedsPlusUnterminatedLine(bytes.count('\n'), bytes.isEmpty(), bytes.endsWith('\n'));
}

QString moreFilesLine(qint64 hiddenCount)
{
    return QStringLiteral("... %1 more file%2 not shown").arg(hiddenCount).arg(hiddenCount == 1 ? "" : "s");
}

// The parenthesis is left open on purpose of the callers: rootFileTree closes it at once, fileTree
// first adds a remark about the used folders.
QString capNote(int maxTreeEntries)
{
    return QStringLiteral("(tree capped at %1 entries; use list_files to find files by name "
                          "and search_files to find them by content")
        .arg(maxTreeEntries);
}

QStringList firstPaths(const QStringList& paths, qsizetype count)
{
    return paths.mid(0, std::min(count, paths.size()));
}

} // namespace

// Compared with whole names and with case, so "Build" is not covered by "build".
const QSet<QString>& ProjectContextManager::defaultExcludedDirectories()
{
    static const QSet<QString> names = {
        ".git", "node_modules", "dist", "build", ".build", "DerivedData", "Pods", ".swiftpm", "__pycache__",
        ".venv", "venv", "target", ".next", ".nuxt", ".svelte-kit", ".angular", ".expo", ".turbo", ".cache",
        ".parcel-cache", ".yarn", ".pnpm-store", ".gradle", ".dart_tool", ".pytest_cache", ".mypy_cache",
        ".ruff_cache", ".tox", ".terraform", ".vercel",
    };
    return names;
}

// Written without the dot. The constructor lower-cases them, and isBinaryFile does the same with a
// file's extension, so "PNG" matches as well.
const QSet<QString>& ProjectContextManager::defaultBinaryExtensions()
{
    static const QSet<QString> extensions = {
        // images
        "png", "jpg", "jpeg", "gif", "webp", "bmp", "tiff", "tif", "ico", "icns", "heic", "heif", "psd",
        // fonts
        "ttf", "otf", "woff", "woff2", "eot",
        // archives and packages
        "zip", "gz", "tgz", "bz2", "xz", "7z", "rar", "tar", "jar", "war", "aar", "apk", "ipa", "dmg", "pkg",
        // audio and video
        "mp3", "wav", "ogg", "m4a", "aac", "flac", "mp4", "mov", "m4v", "avi", "mkv", "webm",
        // documents
        "pdf",
        // compiled code
        "a", "o", "so", "dylib", "dll", "exe", "bin", "class", "pyc", "wasm",
        // data stores, models and compiled assets
        "sqlite", "sqlite3", "db", "realm", "mlmodel", "mlmodelc", "car",
    };
    return extensions;
}

const QStringList& ProjectContextManager::defaultAnchorFileNames()
{
    static const QStringList names = {QStringLiteral("README.md")};
    return names;
}

// Matched against the end of a file's name, so a longer name with this ending is left out too.
const QStringList& ProjectContextManager::defaultExcludedFileSuffixes()
{
    static const QStringList suffixes = {QStringLiteral(".DS_Store")};
    return suffixes;
}

const QStringList& ProjectContextManager::instructionFileNames()
{
    static const QStringList names = {QStringLiteral("AGENTS.md"), QStringLiteral("CLAUDE.md")};
    return names;
}

// The set of bundle extensions is empty here, so by default no folder is left out because of its
// extension.
ProjectContextManager::ProjectContextManager()
    : ProjectContextManager(defaultAnchorFileNames(), defaultExcludedDirectories(), defaultExcludedFileSuffixes(), {},
                            defaultBinaryExtensions(), defaultMaxTreeEntries, defaultMaxAnchorFileSize)
{
}

// Binary extensions and anchor names are lower-cased because they are looked up without regard to
// case; the excluded names and suffixes are stored as given and match with case. The tree limit is
// raised to at least 1, so zero or a negative number cannot hide the whole tree.
ProjectContextManager::ProjectContextManager(const QStringList& anchorFileNames, QSet<QString> excludedDirectories,
                                             QStringList excludedFileSuffixes, QSet<QString> excludedBundleExtensions,
                                             const QSet<QString>& binaryExtensions, int maxTreeEntries,
                                             qint64 maxAnchorFileSize)
    : m_excludedDirectories(std::move(excludedDirectories))
    , m_excludedFileSuffixes(std::move(excludedFileSuffixes))
    , m_excludedBundleExtensions(std::move(excludedBundleExtensions))
    , m_binaryExtensions(lowercased(binaryExtensions))
    , m_anchorFileNames(lowercased(anchorFileNames))
    , m_maxTreeEntries(std::max(1, maxTreeEntries))
    , m_maxAnchorFileSize(maxAnchorFileSize)
{
}

// MARK: File trees

QString ProjectContextManager::fileTree(const AgentScope& scope) const
{
    if (!scope.root())
        return {};
    if (scope.usedFolders().isEmpty())
        return rootFileTree(*scope.root());

    // One allowance serves all folders, in the order they are rendered: the root first, then the
    // used ones. With a limit of 10, a root of 7 files and a used folder of 5, the tree shows 7
    // and 3 files, and hiddenCount ends at 2.
    qsizetype allowance = m_maxTreeEntries;
    qint64 hiddenCount = 0;
    // The files of one folder that the shared allowance still lets through.
    const auto shownTree = [&](const QString& folder) {
        const QStringList files = sortedTreeFiles(folder);
        const qsizetype shownCount = std::min(files.size(), allowance);
        hiddenCount += files.size() - shownCount;
        allowance -= shownCount;
        return renderTree(firstPaths(files, shownCount), folder);
    };

    // shownTree changes the allowance and the hidden count, so the root has to be rendered before
    // the loop, and the closing note written after it.
    QString text = treeHeading + shownTree(*scope.root());
    for (const QString& folder : scope.usedFolders()) {
        const QString label = scope.usedFolderDisplayPath(folder);
        // The label is also the start of the paths a model must use, so the heading states it next
        // to the tree, whose own lines are relative to the used folder.
        text += QStringLiteral("\nFiles of %1, another project's folder this one uses ").arg(label)
            + QStringLiteral("(paths into it start with %1/):\n").arg(label);
        text += shownTree(folder);
    }
    if (hiddenCount > 0) {
        const QString reach =
            scope.reachesEverywhere() ? QStringLiteral("by its path") : QStringLiteral("through ../<name>");
        text += moreFilesLine(hiddenCount) + u' ' + capNote(m_maxTreeEntries)
            + QStringLiteral(", inside the used folders too, ") + reach + QStringLiteral(")\n");
    }
    return text;
}

// The tree for a scope without used folders. It has the same heading and limit as fileTree, and it
// also reports its progress on the console.
QString ProjectContextManager::rootFileTree(const QString& folder) const
{
    consoleLine(QStringLiteral("Generating project file tree from: ") + folder);
    const QStringList files = sortedTreeFiles(folder);
    consoleLine(QStringLiteral("Found %1 project files for tree").arg(files.size()));

    const qsizetype shownCount = std::min<qsizetype>(files.size(), m_maxTreeEntries);
    const qsizetype hiddenCount = files.size() - shownCount;
    QString text = treeHeading + renderTree(firstPaths(files, shownCount), folder);
    if (hiddenCount > 0)
        text += moreFilesLine(hiddenCount) + u' ' + capNote(m_maxTreeEntries) + QStringLiteral(")\n");

    consoleLine(QStringLiteral("File tree generated: %1 files listed, %2 omitted").arg(shownCount).arg(hiddenCount));
    return text;
}

// Uses the caller's limit, raised to at least 1, in place of the configured one, and writes
// neither the heading nor the note on the cap.
QString ProjectContextManager::fileTreeText(const QString& folder, int limit) const
{
    const QStringList files = sortedTreeFiles(folder);
    const qsizetype shownCount = std::min<qsizetype>(files.size(), std::max(1, limit));
    QString text = renderTree(firstPaths(files, shownCount), folder);
    if (files.size() > shownCount)
        text += moreFilesLine(files.size() - shownCount) + u'\n';
    return text;
}

// The walk gives paths in file system order. Sorting makes the result repeatable and brings paths
// with the same folder prefix together, which renderTree relies on to write a folder's name once.
QStringList ProjectContextManager::sortedTreeFiles(const QString& folder) const
{
    QStringList files;
    collectTreeFiles(folder, files);
    sortByCodePoints(files, [](const QString& path) { return path; });
    return files;
}

// Walks the whole folder without following links: excluded folders are
// pruned, so their insides are never read. Relative paths come out as the
// walk meets them.
void ProjectContextManager::collectTreeFiles(const QString& folder, QStringList& relativePaths) const
{
    // A stack of folders still to read, each with the prefix its entries get in relative paths. An
    // explicit stack keeps deep folder nesting off the call stack.
    std::vector<std::pair<QString, QString>> pending{{folder, QString()}};
    while (!pending.empty()) {
        // The pair is moved out first, because pop_back destroys the element and a later
        // emplace_back may move the storage.
        const auto [current, prefix] = std::move(pending.back());
        pending.pop_back();
        // A folder that cannot be read gives an empty listing, so it adds nothing and the walk
        // goes on.
        const FolderEntries listing = FolderEntries::read(current);
        for (const FolderEntries::Entry& entry : listing.entries()) {
            const QString relative = prefix + entry.name;
            // Links and special files have the type other and match neither branch, so the walk
            // cannot run in a circle through a link.
            if (entry.type == FolderEntries::Type::directory) {
                if (!isExcludedFolder(entry.name))
                    pending.emplace_back(entry.path, relative + u'/');
            } else if (entry.type == FolderEntries::Type::regularFile && !isExcluded(relative)) {
                relativePaths.append(relative);
            }
        }
    }
}

bool ProjectContextManager::isExcludedFolder(const QString& name) const
{
    return m_excludedDirectories.contains(name) || m_excludedBundleExtensions.contains(Paths::extension(name));
}

// Checks each component of the path, the file's own name included, against the excluded folder
// names: a plain file called "build" is left out as well. Bundle extensions are checked for the
// folders in the path, not for the file.
bool ProjectContextManager::isExcluded(const QString& relativePath) const
{
    const QStringList components = relativePath.split(u'/');
    for (qsizetype index = 0; index < components.size(); ++index) {
        if (m_excludedDirectories.contains(components[index]))
            return true;
        const bool isFolder = index < components.size() - 1;
        if (isFolder && m_excludedBundleExtensions.contains(Paths::extension(components[index])))
            return true;
    }
    const QString& name = components.last();
    return std::any_of(m_excludedFileSuffixes.begin(), m_excludedFileSuffixes.end(),
                       [&](const QString& suffix) { return name.endsWith(suffix); });
}

// Writes one line per file, and a folder's line when the path enters it, indented by two spaces
// per level. Expects sorted paths, since it compares each with the one before it and no further
// back.
QString ProjectContextManager::renderTree(const QStringList& relativePaths, const QString& folder) const
{
    QString text;
    QStringList previousFolders;
    for (const QString& path : relativePaths) {
        QStringList folders = path.split(u'/');
        const QString name = folders.takeLast();
        qsizetype depth = 0;
        // Finds how many leading folders are already written. After "a/b/x", the path "a/c/y"
        // shares one folder, so the loop below starts at depth 1 and writes "c/" alone, and then
        // "y" follows at four spaces.
        while (depth < folders.size() && depth < previousFolders.size() && folders[depth] == previousFolders[depth])
            ++depth;
        for (; depth < folders.size(); ++depth)
            text += QString(2 * depth, u' ') + folders[depth] + QStringLiteral("/\n");
        text += QString(2 * folders.size(), u' ') + name + QStringLiteral(" (")
            + fileSummary(Paths::appending(folder, path)) + QStringLiteral(")\n");
        previousFolders = folders;
    }
    return text;
}

// Binary files get a byte count, since lines mean nothing there; an unreadable size counts as 0.
// Each call may open the file, which is why the list is cut to its limit before rendering.
QString ProjectContextManager::fileSummary(const QString& file) const
{
    if (isBinaryFile(file))
        return formatByteCount(fileSize(file).value_or(0));
    return QStringLiteral("%1 lines").arg(lineCount(file));
}

bool ProjectContextManager::isBinaryFile(const QString& file) const
{
    // A known extension settles the question without opening the file.
    if (m_binaryExtensions.contains(Paths::extension(file).toLower()))
        return true;
    QFile handle(file);
    // A file that cannot be opened counts as text; lineCount then fails to open it too, and the
    // tree shows "0 lines".
    if (!handle.open(QIODevice::ReadOnly))
        return false;
    return !TextFileEncoding::looksLikeText(handle.read(sniffedBytes));
}

qint64 ProjectContextManager::lineCount(const QString& file)
{
    QFile handle(file);
    if (!handle.open(QIODevice::ReadOnly))
        return 0;

    // Counted chunk by chunk through one buffer, so a large log never sits in memory whole.
    QByteArray chunk(lineCountChunkBytes, Qt::Uninitialized);
    qint64 lineFeeds = 0;
    // Starting with a line feed makes an empty file come out as 0 lines, because the final check
    // then finds no unterminated line.
    char lastByte = '\n';
    bool isFirstChunk = true;
    for (qint64 length = handle.read(chunk.data(), chunk.size()); length > 0;
         length = handle.read(chunk.data(), chunk.size())) {
        const QByteArrayView bytes(chunk.constData(), length);
        // A zero byte near the start points to UTF-16, where a byte 0A can be half of another
        // character. The handle stands just after the first chunk, so readAll gives the rest, and
        // the two together are the whole file. The min keeps the view within a chunk shorter than
        // the sniffed length.
        if (isFirstChunk && bytes.first(std::min(length, sniffedBytes)).contains('\0'))
            return utf16AwareLineCount(bytes.toByteArray() + handle.readAll());
        isFirstChunk = false;
        lineFeeds += bytes.count('\n');
        lastByte = bytes.back();
    }
    // Adds the last line if it has no line feed: "a\nb" gives 1 + 1 = 2.
    return lineFeeds + (lastByte != '\n' ? 1 : 0);
}

// MARK: Anchor files

QString ProjectContextManager::projectContext(const AgentScope& scope) const
{
    if (!scope.root())
        return {};
    const ProjectLayout rootLayout = ProjectLayout::detect(*scope.root());
    QString text = anchorFileContents(*scope.root(), rootLayout.repositories());

    for (const QString& usedFolder : scope.usedFolders()) {
        const QString label = scope.usedFolderDisplayPath(usedFolder);
        // Used folders are searched without console messages, unlike the root, which
        // anchorFileContents handles.
        for (const QString& anchor : findAnchorFiles(anchorSearchFolders(usedFolder), false)) {
            const QString relative = relativePath(anchor, usedFolder);
            std::optional<QString> content = getFileContent(relative, usedFolder);
            if (!content)
                continue;
            // getFileContent heads a text with the path it was given, here relative to the used
            // folder. Putting the label in front, as in "Content of label/README.md:", tells it
            // from the root's file of the same name. The replacement touches the start of the text
            // alone, so the same words further down stay.
            const QString plainHeading = QStringLiteral("Content of %1:").arg(relative);
            if (content->startsWith(plainHeading))
                content->replace(0, plainHeading.size(), QStringLiteral("Content of %1/%2:").arg(label, relative));
            text += u'\n' + *content + u'\n';
        }
    }
    return text;
}

// The folder itself comes first, then each repository that the layout finds in it. findAnchorFiles
// reads just the direct entries of these folders, so other subfolders are not searched.
QStringList ProjectContextManager::anchorSearchFolders(const QString& folder) const
{
    QStringList folders{folder};
    const ProjectLayout layout = ProjectLayout::detect(folder);
    for (const QString& repository : layout.repositories())
        folders.append(Paths::appending(folder, repository));
    return folders;
}

// Takes the names of the subfolders to search from the caller, which has already detected the
// layout. A file that cannot be read is skipped, and the result is empty when none could be
// loaded.
QString ProjectContextManager::anchorFileContents(const QString& root, const QStringList& subfolderNames) const
{
    consoleLine(QStringLiteral("Loading anchor file contents from: ") + root);
    QStringList folders{root};
    for (const QString& name : subfolderNames)
        folders.append(Paths::appending(root, name));

    QString text;
    for (const QString& anchor : findAnchorFiles(folders, true)) {
        const QString relative = relativePath(anchor, root);
        const std::optional<QString> content = getFileContent(relative, root);
        if (!content)
            continue;
        text += u'\n' + *content + u'\n';
        consoleLine(QStringLiteral("Pre-loaded anchor file: ") + relative);
    }
    if (text.isEmpty())
        consoleLine(QStringLiteral("No anchor files found"));
    return text;
}

// Hidden files and links do not count, even when their name matches.
QStringList ProjectContextManager::findAnchorFiles(const QStringList& folders, bool writesConsole) const
{
    QStringList anchors;
    for (const QString& folder : folders) {
        const FolderEntries listing = FolderEntries::read(folder);
        for (const FolderEntries::Entry& entry : listing.entries()) {
            if (!entry.isHidden() && entry.type == FolderEntries::Type::regularFile
                && isAnchorFile(entry.name, entry.path, writesConsole))
                anchors.append(entry.path);
        }
    }
    // Compares whole paths without regard to case, so the final order follows the paths and not
    // the order of the folders passed in. The stable sort leaves paths that compare equal in the
    // order they were found.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(anchors.begin(), anchors.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return anchors;
}

bool ProjectContextManager::isAnchorFile(const QString& name, const QString& path, bool writesConsole) const
{
    if (!m_anchorFileNames.contains(name.toLower()))
        return false;
    // An unreadable size counts as the largest possible number, so the file is skipped under any
    // smaller limit. A file of exactly the maximum size is accepted.
    const qint64 size = fileSize(path).value_or(std::numeric_limits<qint64>::max());
    if (size <= m_maxAnchorFileSize)
        return true;
    if (writesConsole)
        consoleLine(QStringLiteral("Skipping anchor file ") + name
                    + QStringLiteral(": %1 bytes exceeds %2").arg(size).arg(m_maxAnchorFileSize));
    return false;
}

std::optional<QString> ProjectContextManager::getFileContent(const QString& path, const QString& folder) const
{
    // An absolute path is used as it is and the folder ignored; a relative one is taken from the
    // folder.
    const QString file = path.startsWith(u'/') ? path : Paths::appending(folder, path);
    if (!QFileInfo::exists(file)) {
        Vidiv::logger()->log(VidivLogLevel::warning, "getFileContent: file not found",
                             {{"action", "get_file_content"}, {"path", file}});
        return std::nullopt;
    }

    QFile handle(file);
    std::optional<QString> text;
    QString error;
    if (!handle.open(QIODevice::ReadOnly)) {
        error = handle.errorString();
    } else {
        text = StrictTextCodecs::decodeUtf8(handle.readAll());
        // readAll returns what it got before a failure, which may well decode, so the error state
        // is checked after reading and a partial text is thrown away.
        if (handle.error() != QFileDevice::NoError) {
            text.reset();
            error = handle.errorString();
        } else if (!text) {
            error = QStringLiteral("The file's contents are not valid UTF-8 text.");
        }
    }
    if (!text) {
        Vidiv::logger()->log(VidivLogLevel::warning, "getFileContent: failed to read file",
                             {{"action", "get_file_content"}, {"error", error}, {"path", file}});
        return std::nullopt;
    }
    // projectContext looks for this heading at the start of the text, so the wording in both
    // places must change together.
    return QStringLiteral("Content of %1:\n").arg(path) + numberedLines(*text);
}

// MARK: Instructions

QString ProjectContextManager::projectInstructions(const AgentScope& scope) const
{
    return ProjectInstructionFiles::block(scope);
}

// MARK: Diagnostics

void ProjectContextManager::printDirectoryTree(const QString& folder, const QString& prefix) const
{
    // Shows every folder that is not hidden, including those the file tree excludes, and without a
    // limit. Links are listed but not entered, since their type is other.
    const FolderEntries listing = FolderEntries::read(folder);
    if (listing.error()) {
        Vidiv::logger()->log(VidivLogLevel::warning, "Could not read directory while printing tree",
                             {{"action", "print_directory_tree"}, {"error", *listing.error()}, {"path", folder}});
        // An unreadable folder gets an error line in place of its entries, and the folders above
        // it carry on.
        consoleLine(prefix + QStringLiteral("└── [Error reading directory: ") + *listing.error() + u']');
        return;
    }

    std::vector<FolderEntries::Entry> entries;
    for (const FolderEntries::Entry& entry : listing.entries()) {
        if (!entry.isHidden())
            entries.push_back(entry);
    }
    sortByCodePoints(entries, [](const FolderEntries::Entry& entry) { return entry.name; });
    for (size_t index = 0; index < entries.size(); ++index) {
        const bool isLast = index == entries.size() - 1;
        const FolderEntries::Entry& entry = entries[index];
        consoleLine(prefix + (isLast ? QStringLiteral("└── ") : QStringLiteral("├── ")) + entry.name);
        // The prefix grows by four characters per level. Below a last entry they are spaces,
        // otherwise they start with a bar that joins the entry to its next sibling.
        if (entry.type == FolderEntries::Type::directory)
            printDirectoryTree(entry.path, prefix + (isLast ? QStringLiteral("    ") : QStringLiteral("│   ")));
    }
}

} // namespace duzudevi
