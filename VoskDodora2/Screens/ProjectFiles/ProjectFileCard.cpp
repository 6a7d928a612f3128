/*
 * Turns one project entry into a card made of a tile, an optional second line and a spoken text.
 * The two static functions choose the icon and the text from the entry alone, so they can be used
 * without a card. The constructor calls them, builds the child widgets and hands the parts to the
 * base class.
 */
#include "Screens/ProjectFiles/ProjectFileCard.h"

#include "Core/RunConfiguration/RepoTypeTitle.h"
#include "Screens/ProjectFiles/BranchLabel.h"
#include "Screens/FileDetail/FileEntryLines.h"
#include "Screens/ProjectFiles/FileEntryText.h"
#include "Screens/ProjectFiles/FileEntryTile.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/RepoTypeImage.h"

#include <QLabel>

namespace vosk {

ProjectFileCard::Icon ProjectFileCard::iconFor(const ProjectFileSystemItem& item)
{
    // Either field is enough to mark a repository; with a branch but no type, the empty type is
    // passed on to RepoTypeImage.
    if (item.repoType || item.repositoryBranch)
        return {RepoTypeImage::name(item.repoType), FileEntrySymbol::Tone::primary};
    return {FileEntryText::fileSymbol(item.name(), item.isDirectory), FileEntrySymbol::Tone::secondary};
}

QString ProjectFileCard::accessibilityText(const ProjectFileSystemItem& item)
{
    // The branch alone selects this wording. An entry "App" on "main" with no type gives "App,
    // repository, on main".
    if (item.repositoryBranch) {
        const QString kind = item.repoType ? repoTypeTitle(*item.repoType) + QStringLiteral(" repository")
                                           : QStringLiteral("repository");
        return item.name() + QStringLiteral(", ") + kind + QStringLiteral(", on ") + *item.repositoryBranch;
    }
    if (const std::optional<QString> size = FileEntryText::sizeText(item.isDirectory, item.byteCount))
        return item.name() + QStringLiteral(", ") + *size;
    return item.name();
}

// The base class is initialised before the members, so item.name() is read before item is moved
// from; the body must use m_item.
ProjectFileCard::ProjectFileCard(ProjectFileSystemItem item, QWidget* parent)
    : FileEntryCard(item.name(), parent)
    , m_item(std::move(item))
{
    const Icon icon = iconFor(m_item);
    m_tile = new FileEntryTile(icon.image, icon.tone, tileSide, tileCornerRadius, this);
    QWidget* secondLine = nullptr;
    // At most one of m_branch and m_size is set; with neither, secondLine stays null.
    if (m_item.repositoryBranch) {
        m_branch = new BranchLabel(*m_item.repositoryBranch, TextStyles::monospacedFont(TextStyle::Footnote), this);
        secondLine = m_branch;
    } else if (const std::optional<QString> size = FileEntryText::sizeText(m_item.isDirectory, m_item.byteCount)) {
        m_size = FileEntryLines::plain(*size, TextStyles::font(TextStyle::Footnote), FileEntryLines::Tone::secondary,
                                       this);
        secondLine = m_size;
    }
    setParts(m_tile, secondLine, accessibilityText(m_item));
}

} // namespace vosk
