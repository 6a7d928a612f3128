/*
 * Builds the instruction text by listing folders, reading candidate files and joining the results.
 * folderChain orders the folders from the outermost to the root, and block offers the files of
 * each folder to one InstructionCollector. The collector carries the remaining byte budget and the
 * paths already taken from one take call to the next, so the order of the calls decides which
 * files are shown whole, cut or merely named. Its own block method is called last and joins what
 * was gathered.
 */
#include "Projects/ProjectInstructionFiles.h"

#include "Foundation/Paths.h"
#include "Foundation/RegularFileItself.h"
#include "Git/GitManager.h"
#include "Projects/ProjectContextManager.h"
#include "Storage/ProjectLayout.h"

#include <QFile>
#include <QSet>
#include <QStringList>


namespace duzudevi {

namespace {

const QString introduction = QStringLiteral(
    "Instructions for coding agents that the project keeps (AGENTS.md and CLAUDE.md), from the outermost folder in. "
    "They are the user's own instructions for this project: follow them, unless the user asks otherwise.\n\n");

// Each of these characters fits in one UTF-16 unit, so trimmingNewlines can test single QChars; a
// "\r\n" pair goes as two of them.
bool isNewline(QChar character)
{
    switch (character.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Only line breaks go: spaces and tabs at either end stay.
QString trimmingNewlines(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isNewline(text[start]))
        ++start;
    while (end > start && isNewline(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The root, preceded by every folder above it up to the top of the
// repository that encloses it, outermost first.
QStringList folderChain(const QString& root)
{
    // Root and top are both standardized so that the comparisons below work on the same form of
    // path.
    const QString standardRoot = Paths::standardized(root);
    QStringList chain{standardRoot};
    if (ProjectLayout::detect(standardRoot).isRepository())
        return chain;
    const std::optional<QString> repositoryTop = GitManager::repositoryRoot(standardRoot);
    if (!repositoryTop)
        return chain;

    const QString top = Paths::standardized(*repositoryTop);
    QString folder = Paths::parent(standardRoot);
    // The added slash keeps a sibling such as /w/repo2 from counting as inside /w/repo. With root
    // /w/repo/a/b and top /w/repo, the loop prepends /w/repo/a, then /w/repo, and stops there.
    while (folder == top || folder.startsWith(top + u'/')) {
        chain.prepend(folder);
        if (folder == top)
            break;
        folder = Paths::parent(folder);
    }
    return chain;
}

// Collects the sections of the block while the byte budget lasts.
class InstructionCollector {
public:
    InstructionCollector(const AgentScope& scope, const QString& outermostFolder)
        : m_scope(scope)
        , m_allowedArea(Paths::resolved(outermostFolder))
    {
    }

    void take(const QString& file)
    {
        // Duplicates are judged by the resolved path: when two names lead to the same file, it is
        // shown once, under the name offered first.
        const QString target = Paths::resolved(file);
        if (!duzudevi::isRegularFileItself(target) || m_seenPaths.contains(target))
            return;
        // A link that leads out of the project would put any file of the
        // computer, a private key say, into every request without a tool call.
        if (!Paths::contains(m_allowedArea, target))
            return;
        m_seenPaths.insert(target);

        QFile handle(target);
        if (!handle.open(QIODevice::ReadOnly))
            return;
        const qint64 size = handle.size();
        const QString displayPath = m_scope.displayPath(file);
        // Once the budget is used up, a file that opens is only named. Budget is spent only where
        // a section is added, so a name in m_notShown implies at least one section.
        if (m_remainingBudget < 1) {
            m_notShown.append(displayPath);
            return;
        }

        // Only the bytes that can be shown are read.
        const qint64 shownBytes = std::min(size, m_remainingBudget);
        const QByteArray bytes = handle.read(shownBytes);
        if (handle.error() != QFileDevice::NoError)
            return;
        QString text = QString::fromUtf8(bytes);
        // Must compare with the budget before it is reduced. With 32768 bytes, a file of 30000 is
        // shown whole and leaves 2768; a next one of 5000 shows 2768 bytes and gets this note; a
        // third is only named.
        if (size > m_remainingBudget)
            text += QStringLiteral("\n[… the rest of ") + displayPath
                + QStringLiteral(" is not shown here: read it with read_file]");
        m_remainingBudget -= shownBytes;
        m_sections.append(QStringLiteral("--- ") + displayPath + QStringLiteral(" ---\n") + trimmingNewlines(text));
    }

    QString block() const
    {
        if (m_sections.isEmpty())
            return {};
        QString text = introduction + m_sections.join(QStringLiteral("\n\n")) + u'\n';
        if (!m_notShown.isEmpty())
            text += QStringLiteral("Also there, not shown: ") + m_notShown.join(QStringLiteral(", "))
                + QStringLiteral(".\n");
        return text;
    }

private:
    // Held by reference, so the scope must outlive the collector.
    const AgentScope& m_scope;
    QString m_allowedArea;
    QSet<QString> m_seenPaths;
    qint64 m_remainingBudget = ProjectContextManager::instructionByteBudget;
    QStringList m_sections;
    QStringList m_notShown;
};

} // namespace

QString ProjectInstructionFiles::block(const AgentScope& scope)
{
    if (!scope.reachesEverywhere() || !scope.root())
        return {};
    const QStringList chain = folderChain(*scope.root());
    // The chain holds at least the root, so first() is valid. Taking the outermost folder as the
    // allowed area lets a link in the root lead to a file elsewhere in the enclosing repository.
    InstructionCollector collector(scope, chain.first());
    for (const QString& folder : chain) {
        for (const QString& name : ProjectContextManager::instructionFileNames())
            collector.take(Paths::appending(folder, name));
    }
    return collector.block();
}

} // namespace duzudevi
