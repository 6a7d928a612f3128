/*
 * Builds a list row in its constructor: a symbol, then a column holding the name and an optional
 * detail line. The constructor is protected, so subclasses decide what the detail says and whether
 * it may be cut.
 */
#include "Screens/ProjectFiles/FileEntryRow.h"

#include "Screens/FileDetail/FileEntryLines.h"
#include "Screens/FileDetail/FileEntrySymbol.h"
#include "Screens/ProjectFiles/FileEntryText.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Style/TextStyles.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

FileEntrySymbol* rowSymbol(const QString& name, bool isDirectory, QWidget* parent)
{
    // The symbol at the size of semibold body text.
    const QFont font = FileEntryLines::weighted(TextStyles::font(TextStyle::Body), QFont::DemiBold);
    // Follows the text size but never outgrows its frame: an ascent of 18 gives a side of 18, one
    // of 34 is held to 28.
    const int side = std::min(FileEntryRow::symbolFrame, QFontMetrics(font).ascent());
    return new FileEntrySymbol(FileEntryText::fileSymbol(name, isDirectory),
                               isDirectory ? FileEntrySymbol::Tone::tint : FileEntrySymbol::Tone::secondary,
                               FileEntryRow::symbolFrame, side, parent);
}

} // namespace

FileEntryRow::FileEntryRow(const QString& name, bool isDirectory, const std::optional<QString>& detail,
                           bool elideDetail, QWidget* parent)
    : QWidget(parent)
    , m_symbol(rowSymbol(name, isDirectory, this))
    , m_name(FileEntryLines::middleElided(
          name, FileEntryLines::weighted(TextStyles::monospacedFont(TextStyle::Body), QFont::Medium),
          FileEntryLines::Tone::primary, this))
{
    auto* texts = new QVBoxLayout;
    texts->setSpacing(lineSpacing);
    texts->addWidget(m_name);
    // Presence decides, not content: an empty string still gets its line, and without a value
    // m_detail stays null.
    if (detail) {
        const QFont font = TextStyles::monospacedFont(TextStyle::Caption2);
        if (elideDetail)
            m_detail = FileEntryLines::middleElided(*detail, font, FileEntryLines::Tone::secondary, this);
        else
            m_detail = FileEntryLines::plain(*detail, font, FileEntryLines::Tone::secondary, this);
        texts->addWidget(m_detail);
    }

    auto* layout = new QHBoxLayout(this);
    // No side insets here; the row's contents start at its left edge. Two lines of 20 and 14 make
    // a row of 20 + 4 + 14 + 2 * 8 = 54.
    layout->setContentsMargins(0, insetY, 0, insetY);
    layout->setSpacing(spacing);
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    // Keeps a gap after the texts, which otherwise stretch to the row's end.
    layout->addSpacing(minimumGap);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace vosk
