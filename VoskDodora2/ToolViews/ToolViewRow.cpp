/*
 * Draws a fixed header line above a single content widget, which is either a progress indicator or
 * a warning sign with a problem text. The constructor sets the header and calls showContent for
 * the first time; later, setProblem replaces the content through the same method. The presence of
 * m_problem alone decides which of the two is built.
 */
#include "ToolViews/ToolViewRow.h"

#include "Animation/FrameTicker.h"
#include "Controls/SmallProgressIndicator.h"
#include "Style/TextStyles.h"
#include "Symbols/StandardColor.h"
#include "Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk {
namespace {

QLabel* secondaryLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette look = label->palette();
    look.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, look));
    label->setPalette(look);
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
    m_header = secondaryLabel(headerFont, this);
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
    // An unchanged problem returns early, so the content isn't torn down and rebuilt for nothing.
    // Passing no value after a problem brings the progress indicator back.
    if (problem == m_problem)
        return;
    m_problem = std::move(problem);
    showContent();
}

void ToolViewRow::showContent()
{
    // Deleting the content also deletes its children and takes it out of the layout. m_progress
    // and m_problemLabel may point into it, so they are cleared before a new content is built.
    delete m_content;
    m_progress = nullptr;
    m_problemLabel = nullptr;
    if (m_problem) {
        m_content = new QWidget(this);
        auto* row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(problemSpacing);
        const QFont font = TextStyles::font(TextStyle::Footnote);
        // The sign is a square as high as one line of the text, so it lines up with the first line
        // when the problem wraps.
        const int side = QFontMetrics(font).height();
        auto* sign = new QLabel(m_content);
        sign->setFixedSize(side, side);
        sign->setPixmap(SystemSymbols::icon(QStringLiteral("exclamationmark.triangle"),
                                            standardColor(StandardColor::secondary, palette()))
                            .pixmap(side, side));
        m_problemLabel = secondaryLabel(font, m_content);
        m_problemLabel->setText(*m_problem);
        m_problemLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->addWidget(sign, 0, Qt::AlignTop);
        row->addWidget(m_problemLabel, 1);
    } else {
        m_progress = new SmallProgressIndicator(m_ticker, this);
        m_content = m_progress;
    }
    // Only the indicator sets m_progress. It is kept at the left, while the problem row gets no
    // alignment and so fills the width its text needs for wrapping.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_content, 0, m_progress ? Qt::AlignLeft : Qt::Alignment());
    // A child created after its parent is on screen starts out hidden, as happens when setProblem
    // swaps the content.
    m_content->show();
}

} // namespace vosk
