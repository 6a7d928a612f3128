/*
 * Lays out a caption, a card of rows and a footnote in one column, hiding whichever of them is
 * empty. Because the layout skips hidden widgets together with their spacing, a section with only
 * rows takes no extra height. The footnote doubles as the place for failures: setFooter records
 * which kind it shows in m_footerIsFailure, and refreshFooterColor turns that into a colour, again
 * on each palette change.
 */
#include "Screens/ProjectSettings/SettingsSection.h"

#include "Screens/ProjectSettings/SettingsRow.h"
#include "Views/Controls/InsetGroupedSection.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int captionSpacing = 6;

QLabel* sectionCaption(TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyles::font(style));
    // The same side inset as the rows use, so captions line up with the row titles.
    label->setContentsMargins(SettingsRow::paddingX, 0, SettingsRow::paddingX, 0);
    return label;
}

} // namespace

SettingsSection::SettingsSection(const QString& header, const QString& footer, QWidget* parent)
    : QWidget(parent)
    , m_header(sectionCaption(TextStyle::Footnote, this))
    , m_card(new InsetGroupedSection(SettingsRow::paddingX, this))
    , m_footer(sectionCaption(TextStyle::Footnote, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(captionSpacing);
    layout->addWidget(m_header);
    layout->addWidget(m_card);
    layout->addWidget(m_footer);
    setTextColor(m_header, standardColor(StandardColor::secondary, palette()));
    setHeader(header);
    // Also gives the footnote its first colour, by way of refreshFooterColor.
    setFooter(footer);
    // A new section has no rows yet; setRows shows the card once there are some.
    m_card->hide();
}

QList<QWidget*> SettingsSection::rows() const
{
    return m_card->rows();
}

void SettingsSection::setRows(const QList<QWidget*>& rows)
{
    m_card->setRows(rows);
    m_card->setVisible(!rows.isEmpty());
}

void SettingsSection::setHeader(const QString& header)
{
    m_header->setText(header);
    m_header->setVisible(!header.isEmpty());
}

void SettingsSection::setFooter(const QString& footer, bool isFailure)
{
    m_footer->setText(footer);
    m_footer->setVisible(!footer.isEmpty());
    // The flag is replaced on each call, so a later setFooter without isFailure turns a red
    // footnote back to the secondary colour.
    m_footerIsFailure = isFailure;
    refreshFooterColor();
}

void SettingsSection::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshFooterColor();
    QWidget::changeEvent(event);
}

void SettingsSection::refreshFooterColor()
{
    setTextColor(m_footer, standardColor(m_footerIsFailure ? StandardColor::red : StandardColor::secondary, palette()));
}

} // namespace vosk
