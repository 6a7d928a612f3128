/*
 * Gives a subclass the common card: the constructor makes only the name label, and the subclass
 * then calls setParts once to lay out the tile, the texts and the chevron. Until then the card has
 * no layout, and a second call would meet the one already installed.
 */
#include "Screens/ProjectFiles/FileEntryCard.h"

#include "Screens/FileDetail/FileEntryLines.h"
#include "Screens/FileDetail/FileEntrySymbol.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vosk {

FileEntryCard::FileEntryCard(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_name(FileEntryLines::middleElided(name, TextStyles::font(TextStyle::Headline), FileEntryLines::Tone::primary,
                                          this))
{
    // The height stays at what the layout asks for, while the width takes what is offered.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FileEntryCard::setParts(QWidget* tile, QWidget* secondLine, const QString& accessibleText)
{
    auto* texts = new QVBoxLayout;
    texts->setSpacing(lineSpacing);
    texts->addWidget(m_name);
    if (secondLine)
        texts->addWidget(secondLine);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(insetX, insetY, insetX, insetY);
    layout->setSpacing(spacing);
    layout->addWidget(tile, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    layout->addWidget(FileEntryLines::chevron(this), 0, Qt::AlignVCenter);

    setAccessibleName(accessibleText);
    // Comes last, when the tile, texts and chevron have all become children of the card.
    FileEntryLines::hideParts(this);
}

void FileEntryCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour scheme is read from the palette at each paint, so a repaint after a theme change
    // uses the new one.
    GlassPanel::paint(painter, ContinuousRoundedRect::path(QRectF(rect()), cornerRadius), colorSchemeOf(palette()));
}

} // namespace vosk
