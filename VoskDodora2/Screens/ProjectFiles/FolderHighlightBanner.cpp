/*
 * Builds a tinted strip holding a folder symbol and the folder's name, all of it set up once in
 * the constructor.
 */
#include "Screens/ProjectFiles/FolderHighlightBanner.h"

#include "Screens/FileDetail/FileEntryLines.h"
#include "Screens/ProjectFiles/RowLabelDelegate.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vosk {

FolderHighlightBanner::FolderHighlightBanner(const QString& folderName, QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(folderName);
    // A copy of the palette is changed and set back, so the tint stays with this widget and the
    // highlight colour keeps its own opacity elsewhere.
    QPalette tinted = palette();
    QColor accent = tinted.color(QPalette::Highlight);
    accent.setAlphaF(RowLabelDelegate::highlightOpacity);
    tinted.setColor(QPalette::Window, accent);
    setPalette(tinted);
    // A plain QWidget does not paint its Window colour unless this is on.
    setAutoFillBackground(true);

    auto* symbol = new QLabel(this);
    symbol->setPixmap(SystemSymbols::icon(QStringLiteral("folder")).pixmap(symbolSide, symbolSide));
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::Medium);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(symbol);
    // The stretch of 1 gives all spare width to the name, and the symbol keeps its own.
    layout->addWidget(FileEntryLines::plain(folderName, font, FileEntryLines::Tone::primary, this), 1);
}

} // namespace vosk
