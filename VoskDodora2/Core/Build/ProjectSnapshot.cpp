/*
 * Builds the sorted list of files and links a build needs and hashes it into a fingerprint. make
 * maps the layout's folders below the resolved library, has one walk collect their entries and
 * then sorts them. fingerprint hashes entries in their stored order, so that sorting is what makes
 * the result independent of the order in which the disk lists files.
 */
#include "Core/Build/ProjectSnapshot.h"

#include "Core/Build/ProjectSnapshotWalk.h"
#include "Core/PublishFiles/PublishFileDigest.h"
#include "Foundation/Paths.h"

#include <QCryptographicHash>

#include <algorithm>

namespace vosk {

namespace {

// Unicode scalar order of the composed form, which UTF-8's byte order is.
QByteArray sortKey(const QString& path)
{
    return path.normalized(QString::NormalizationForm_C).toUtf8();
}

void sortByPath(std::vector<ProjectSnapshotEntry>& entries)
{
    // Each key is computed once here; building it inside the comparison would normalize the same
    // paths over and over.
    std::vector<std::pair<QByteArray, ProjectSnapshotEntry>> keyed;
    keyed.reserve(entries.size());
    for (ProjectSnapshotEntry& entry : entries)
        keyed.emplace_back(sortKey(entry.path), std::move(entry));
    std::sort(keyed.begin(), keyed.end(), [](const auto& left, const auto& right) { return left.first < right.first; });
    entries.clear();
    for (auto& [key, entry] : keyed)
        entries.push_back(std::move(entry));
}

QByteArray fingerprintText(const ProjectSnapshotEntry& entry)
{
    // A link counts by its target text, a file by its mode and digest. The mode is a number, as in
    // "420:" and the digest, so a file's text cannot begin like a link's.
    if (entry.linkTarget)
        return "link:" + entry.linkTarget->toUtf8();
    return QByteArray::number(entry.mode) + ':' + entry.sha256.toUtf8();
}

// Compact, keys ascending, every "/" escaped as "\/" (it only occurs inside strings).
QByteArray argumentsText(const XcodeBuildArguments& arguments)
{
    return QByteArray::fromStdString(arguments.toJson().dump()).replace("/", "\\/");
}

} // namespace

ProjectSnapshot ProjectSnapshot::make(const BuildLayout& layout)
{
    ProjectSnapshot snapshot;
    snapshot.baseURL = duzudevi::Paths::resolved(layout.library);
    QStringList walkFolders;
    QStringList prefixes;
    for (const QString& folder : layout.folders) {
        // The prefix comes from the unresolved layout and is then put below the resolved base, so
        // entry paths keep the layout's names while the walk reads from the resolved library.
        const QString relative = BuildLayout::relativePath(folder, layout.library);
        prefixes.append(relative);
        walkFolders.append(duzudevi::Paths::appending(snapshot.baseURL, relative));
    }
    // The walk gets all folders before the first is walked, because a link in one may point into
    // another that comes later.
    ProjectSnapshotWalk walk(walkFolders);
    for (qsizetype index = 0; index < walkFolders.size(); ++index)
        walk.walkFolder(walkFolders[index], prefixes[index]);
    snapshot.entries = walk.takeEntries();
    sortByPath(snapshot.entries);
    snapshot.rootName = BuildLayout::relativePath(layout.root, layout.library);
    return snapshot;
}

std::optional<QString> ProjectSnapshot::fileSHA256(const QString& path)
{
    return PublishFileDigest::sha256Hex(path);
}

QString ProjectSnapshot::fingerprint(const XcodeBuildArguments& arguments) const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const ProjectSnapshotEntry& entry : entries) {
        hash.addData(entry.path.toUtf8());
        // The length is explicit because a lone zero byte would otherwise be read as an empty
        // string. The separator keeps path and content apart: without it "ab" then "c" would hash
        // like "a" then "bc".
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(fingerprintText(entry));
        hash.addData(QByteArrayView("\0", 1));
    }
    hash.addData(argumentsText(arguments));
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace vosk
