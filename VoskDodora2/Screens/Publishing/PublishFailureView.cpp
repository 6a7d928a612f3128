/*
 * Lays out a failed publish as a column: heading, message, then the failing step, the error lines
 * and a button for the agent, each of these three only when there is something to show. Everything
 * is built once in the constructor from the failure, which the view keeps because the button's
 * prompt is made from it later. PublishFailurePrompt decides which lines appear and whether a fix
 * is offered.
 */
#include "Screens/Publishing/PublishFailureView.h"

#include "Core/Publishing/PublishFailurePrompt.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vosk {
namespace {

constexpr int columnSpacing = 14;
constexpr int boxPadding = 10;
constexpr int boxCornerRadius = 10;

// An empty string counts as absent, so no bare "Step: " line appears.
bool isPresent(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// Returns the row for the column and hands the label inside it back through heading; the row owns
// the label.
QWidget* headingRow(QLabel*& heading, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const QColor orange = standardColor(StandardColor::orange, parent->palette());
    auto* symbol = new QLabel(row);
    // The symbol is as tall as the heading font's ascent, so the two match in size.
    const int side = QFontMetrics(TextStyles::font(TextStyle::Headline)).ascent();
    symbol->setPixmap(SystemSymbols::icon(QStringLiteral("exclamationmark.triangle.fill"), orange).pixmap(side, side));
    heading = plainLabel(QStringLiteral("It didn't publish"), TextStyle::Headline, row);
    setTextColor(heading, orange);
    layout->addWidget(symbol);
    layout->addWidget(heading, 1);
    return row;
}

// The lines scroll sideways rather than wrap, as build output reads best.
QPlainTextEdit* errorBox(const QStringList& lines, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QStringLiteral("publishErrorLines"));
    box->setPlainText(lines.join(QLatin1Char('\n')));
    box->setReadOnly(true);
    // Comes after setReadOnly, which sets interaction flags of its own. With the keyboard flag the
    // lines can also be selected without a mouse.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setFont(TextStyles::monospacedFont(TextStyle::Caption));
    box->setFrameShape(QFrame::NoFrame);
    box->document()->setDocumentMargin(boxPadding);
    const QColor ground = parent->palette().color(QPalette::AlternateBase);
    // The object name limits the style to this box, so it does not reach its scroll bars. HexArgb
    // keeps the alpha of the ground colour.
    box->setStyleSheet(QStringLiteral("QPlainTextEdit#publishErrorLines { background: %1; border-radius: %2px; }")
                           .arg(ground.name(QColor::HexArgb))
                           .arg(boxCornerRadius));
    // Measured after the monospaced font is set, since the height below is counted in its lines.
    const int lineHeight = box->fontMetrics().lineSpacing();
    // With a line height of 14, three lines give 3 * 14 + 20 + 4 = 66. From eight lines on the
    // height stays at 8 * 14 + 24 = 136 and the rest scrolls.
    box->setFixedHeight(std::min<int>(int(lines.size()), 8) * lineHeight + 2 * boxPadding + 4);
    return box;
}

} // namespace

PublishFailureView::PublishFailureView(PublishFailure failure, AskAgent onAskAgent, QWidget* parent)
    : QWidget(parent)
    , m_failure(std::move(failure))
    , m_onAskAgent(std::move(onAskAgent))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(columnSpacing);
    column->addWidget(headingRow(m_heading, this));

    // The member is read from here on, as the parameter was moved into it.
    m_message = plainLabel(m_failure.message, TextStyle::Body, this);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_message);

    if (isPresent(m_failure.step)) {
        // Plain text and wrapping are set by hand here; a step name with markup characters shows
        // as it is.
        m_stepLine = new QLabel(this);
        m_stepLine->setTextFormat(Qt::PlainText);
        m_stepLine->setText(QStringLiteral("Step: ") + *m_failure.step);
        m_stepLine->setFont(TextStyles::monospacedFont(TextStyle::Footnote));
        m_stepLine->setWordWrap(true);
        setTextColor(m_stepLine, standardColor(StandardColor::secondary, palette()));
        column->addWidget(m_stepLine);
    }

    if (const QStringList lines = PublishFailurePrompt::shownErrorLines(m_failure); !lines.isEmpty()) {
        m_errorLines = errorBox(lines, this);
        column->addWidget(m_errorLines);
    }

    // Both are needed: calling an empty function would throw, and not every failure is one the
    // agent is offered.
    if (m_onAskAgent && PublishFailurePrompt::offersAgentFix(m_failure)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        m_askAgent = new ProminentButton(PlainText::withoutMnemonics(QStringLiteral("Ask Agent to Fix")), this);
        m_askAgent->setIcon(SystemSymbols::icon(QStringLiteral("wrench.and.screwdriver")));
        QFont font = TextStyles::font(TextStyle::Subheadline);
        font.setWeight(QFont::DemiBold);
        m_askAgent->setFont(font);
        // The prompt is made at the click, from the failure the view holds.
        connect(m_askAgent, &QAbstractButton::clicked, this,
                [this] { m_onAskAgent(PublishFailurePrompt::agentPrompt(m_failure)); });
        row->addWidget(m_askAgent);
        // Takes the remaining width, so the button keeps its own size at the leading edge.
        row->addStretch(1);
        column->addLayout(row);
    }
}

} // namespace vosk
