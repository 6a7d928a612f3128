#include "Screens/ToolViews/ToolViewRow.h"

#include "Views/Animation/FrameTicker.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk {
namespace {

QLabel* textLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

} // namespace

ToolViewRow::ToolViewRow(duzudevi::ToolViewReference reference, QString chatID, QWidget* parent)
    : ToolViewRow(std::move(reference), std::move(chatID), FrameTicker::shared(), parent)
{
}

ToolViewRow::ToolViewRow(duzudevi::ToolViewReference reference, QString chatID, FrameTicker& ticker, QWidget* parent)
    : QWidget(parent)
    , m_reference(std::move(reference))
    , m_chatID(std::move(chatID))
    , m_ticker(ticker)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    QFont headerFont = TextStyles::font(TextStyle::Footnote);
    headerFont.setWeight(QFont::DemiBold);
    m_header = textLabel(headerFont, this);
    m_header->setText(headerText(m_reference));
    column->addWidget(m_header);
    showContent();
}

QString ToolViewRow::headerText(const duzudevi::ToolViewReference& reference)
{
    return reference.source + QStringLiteral(": ") + reference.title;
}

void ToolViewRow::setProblem(std::optional<QString> problem)
{
    if (problem == m_problem)
        return;
    m_problem = std::move(problem);
    showContent();
}

void ToolViewRow::showContent()
{
    delete m_content;
    m_progress = nullptr;
    m_problemLabel = nullptr;
    m_sign = nullptr;
    if (m_problem) {
        m_content = new QWidget(this);
        auto* row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(problemSpacing);
        const QFont font = TextStyles::font(TextStyle::Footnote);
        const int side = QFontMetrics(font).height();
        m_sign = new QLabel(m_content);
        m_sign->setFixedSize(side, side);
        m_problemLabel = textLabel(font, m_content);
        m_problemLabel->setText(*m_problem);
        m_problemLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->addWidget(m_sign, 0, Qt::AlignTop);
        row->addWidget(m_problemLabel, 1);
    } else {
        m_progress = new SmallProgressIndicator(m_ticker, this);
        m_content = m_progress;
    }
    static_cast<QVBoxLayout*>(layout())->addWidget(m_content, 0, m_progress ? Qt::AlignLeft : Qt::Alignment());
    m_content->show();
    applyColors();
}

// The texts and the sign in the secondary colour of the palette, light or dark.
void ToolViewRow::applyColors()
{
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    setTextColor(m_header, secondary);
    if (m_problemLabel)
        setTextColor(m_problemLabel, secondary);
    if (m_sign) {
        const int side = m_sign->width();
        m_sign->setPixmap(SystemSymbols::icon(QStringLiteral("exclamationmark.triangle"), secondary).pixmap(side, side));
    }
}

void ToolViewRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

} // namespace vosk
