/*
 * Turns folders of Markdown documents into Skill values and reads files back out of them. load
 * goes through a group's folder and builds a Skill from the front matter of each subfolder's
 * document; loadOnce keeps that result for the life of the process. A Skill holds its folder, not
 * its text, so readFile and files go to the disk at each call and see what lies there then.
 */
#include "Core/Skills/Skill.h"

#include "Core/Application/AppResources.h"
#include "Foundation/BlankTrimming.h"
#include "Foundation/Paths.h"
#include "Text/StrictTextCodecs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <mutex>

namespace vosk {
namespace {

const QString documentName = QStringLiteral("SKILL.md");
const QString frontMatterFence = QStringLiteral("---");

std::optional<QString> readUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll may return part of a file without a sign of it, so the error state decides whether
    // the bytes count.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return duzudevi::StrictTextCodecs::decodeUtf8(bytes);
}

// A double-quoted value loses its quotes and the backslashes before inner quotes.
QString unquoted(const QString& value)
{
    // The size test keeps a lone quote mark, which both begins and ends with one, from counting as
    // a pair.
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value;
    return value.mid(1, value.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
}

std::optional<Skill> skillIn(const QString& folder)
{
    const std::optional<QString> document = readUtf8(folder + u'/' + documentName);
    if (!document)
        return std::nullopt;
    const QMap<QString, QString> frontMatter = Skill::parseFrontMatter(*document);
    const QString id = duzudevi::Paths::lastComponent(folder);
    // The folder name stands in only when the key is absent: a bare "name:" line gives an empty
    // name.
    return Skill{id, frontMatter.value(QStringLiteral("name"), id), frontMatter.value(QStringLiteral("description")),
                 folder};
}

// Takes the path below the skill's folder, so a dot folder further up hides nothing. "a/.b/c" is
// hidden, "a/b.c" is not.
bool isHiddenBelow(const QString& relativePath)
{
    const QStringList components = relativePath.split(u'/');
    return std::any_of(components.begin(), components.end(),
                       [](const QString& component) { return component.startsWith(u'.'); });
}

} // namespace

std::vector<Skill> Skill::load(const QString& group)
{
    const QDir groupFolder(duzudevi::Paths::standardized(AppResources::path(QStringLiteral("Skills/") + group)));
    std::vector<Skill> loaded;
    // A group folder that does not exist lists no entries and so gives an empty result.
    for (const QFileInfo& entry : groupFolder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // QDir::Dirs also lists links to folders.
        if (entry.isSymLink())
            continue;
        if (std::optional<Skill> skill = skillIn(duzudevi::Paths::standardized(entry.filePath())))
            loaded.push_back(*std::move(skill));
    }
    // QString's < compares code units, so "Zip" comes before "art".
    std::stable_sort(loaded.begin(), loaded.end(), [](const Skill& a, const Skill& b) { return a.id < b.id; });
    return loaded;
}

const std::vector<Skill>& Skill::loadOnce(const QString& group)
{
    static std::mutex mutex;
    static std::map<std::pair<QString, QString>, std::vector<Skill>> loaded;
    const std::pair key{AppResources::folder(), group};
    // Held while load runs, so two threads asking first do not both read the disk. The reference
    // returned outlives the lock because nothing is erased and a std::map's elements stay in place
    // as others are added.
    const std::scoped_lock guard(mutex);
    auto found = loaded.find(key);
    if (found == loaded.end())
        found = loaded.emplace(key, load(group)).first;
    return found->second;
}

QMap<QString, QString> Skill::parseFrontMatter(const QString& text)
{
    // Even an empty text splits into one line, so first() has something to look at.
    const QStringList lines = text.split(u'\n');
    if (duzudevi::trimmedOfSpacesAndTabs(lines.first()) != frontMatterFence)
        return {};
    QMap<QString, QString> values;
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QString& line = lines[index];
        if (duzudevi::trimmedOfSpacesAndTabs(line) == frontMatterFence)
            break;
        // Only the first colon divides: "description: a: b" has the value "a: b". A key given
        // twice keeps its last value, and without a closing fence the lines are read to the end of
        // the text.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        values.insert(duzudevi::trimmedOfSpacesAndTabs(line.left(colon)),
                      unquoted(duzudevi::trimmedOfSpacesAndTabs(line.mid(colon + 1))));
    }
    return values;
}

QString Skill::listing(const std::vector<Skill>& skills)
{
    QStringList lines;
    for (const Skill& skill : skills)
        lines.append(QStringLiteral("- ") + skill.id + QStringLiteral(": ") + skill.description);
    return lines.join(u'\n');
}

std::optional<QString> Skill::readFile(const Skill& skill, const std::optional<QString>& relativePath)
{
    const bool given = relativePath && !relativePath->trimmed().isEmpty();
    // Joined as text: a path join would drop the folder for a path that begins with "/".
    const QString joined = duzudevi::Paths::standardized(skill.directory + u'/' + (given ? *relativePath : documentName));
    // The slash at the end makes the match stop at a whole component: "/s/git2/a" does not begin
    // with "/s/git/".
    const QString folder = duzudevi::Paths::standardized(skill.directory) + u'/';
    if (!joined.startsWith(folder))
        return std::nullopt;
    return readUtf8(joined);
}

QStringList Skill::files(const Skill& skill)
{
    const QString folder = duzudevi::Paths::standardized(skill.directory);
    // A folder that is gone still lists the document's name.
    if (!QFileInfo(folder).isDir())
        return {documentName};
    const QString prefix = folder + u'/';
    QStringList paths;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo entry(walk.next());
        const QString path = duzudevi::Paths::standardized(entry.filePath());
        // The walk does not enter linked folders, but it does list links to files, for which
        // isFile alone would be true.
        if (!entry.isFile() || entry.isSymLink() || !path.startsWith(prefix))
            continue;
        const QString relative = path.mid(prefix.size());
        if (!isHiddenBelow(relative))
            paths.append(relative);
    }
    std::sort(paths.begin(), paths.end());
    // Matches only the document at the top; "a/SKILL.md" keeps its sorted place.
    if (paths.removeOne(documentName))
        paths.prepend(documentName);
    return paths;
}

} // namespace vosk
