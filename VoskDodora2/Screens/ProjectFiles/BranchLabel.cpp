/*
 * Shows a branch symbol beside a branch name that can be shortened in its middle. The full name is
 * kept in the inner label, which is also where it is read back from.
 */
#include "Screens/ProjectFiles/BranchLabel.h"

#include "Screens/FileDetail/FileEntryLines.h"
#include "Screens/FileDetail/FileEntrySymbol.h"
#include "Views/Controls/MiddleElidedLabel.h"

#include <QFontMetrics>
#include <QHBoxLayout>

namespace vosk {

namespace {

constexpr int symbolGap = 4;

} // namespace

BranchLabel::BranchLabel(const QString& branch, const QFont& font, QWidget* parent)
    : QWidget(parent)
    , m_text(FileEntryLines::middleElided(branch, font, FileEntryLines::Tone::secondary, this))
{
    // A square as tall as the font's ascent, so the symbol scales with the text.
    const int side = QFontMetrics(font).ascent();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(symbolGap);
    layout->addWidget(new FileEntrySymbol(QStringLiteral("arrow.triangle.branch"), FileEntrySymbol::Tone::secondary,
                                          side, side, this));
    layout->addWidget(m_text, 1);
    setAccessibleName(branch);
}

void BranchLabel::setBranch(const std::optional<QString>& branch)
{
    // Without a branch both texts are emptied before the widget hides, so no former name lingers
    // for branch() to return.
    m_text->setFullText(branch.value_or(QString()));
    setAccessibleName(branch.value_or(QString()));
    setVisible(branch.has_value());
}

QString BranchLabel::branch() const
{
    return m_text->fullText();
}

} // namespace vosk
