/*
 * Makes a text edit report the height its text needs at a given width, so that a layout can show
 * it without scrolling. Heights come from a second document with the same settings, and the last
 * width and height are remembered. A new text or font drops both and asks the layout to measure
 * again.
 */
#include "Screens/SubAgents/RunSheet/SelectablePlainText.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

// Applied to the shown and the measuring document alike: if margin, font or wrapping differed
// between them, the measured height would not fit the shown text.
void prepare(QTextDocument& document, const QFont& font)
{
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
}

} // namespace

SelectablePlainText::SelectablePlainText(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    prepare(*document(), font());
}

SelectablePlainText::~SelectablePlainText() = default;

void SelectablePlainText::setText(const QString& text)
{
    // An unchanged text keeps its measures and causes no new layout pass.
    if (text == m_text)
        return;
    m_text = text;
    setPlainText(text);
    setAccessibleName(text);
    forgetMeasures();
}

// Must run after each change of text or font, since the measuring document holds its own copy of
// both.
void SelectablePlainText::forgetMeasures()
{
    m_measured.reset();
    m_measuring.reset();
    updateGeometry();
}

int SelectablePlainText::heightForWidth(int width) const
{
    // Layouts often ask for the same width several times in a row; one remembered pair answers
    // those calls.
    if (m_measured && m_measured->first == width)
        return m_measured->second;
    // Built on the first question after a change, then kept: another width merely wraps the same
    // document again.
    if (!m_measuring) {
        m_measuring = std::make_unique<QTextDocument>();
        prepare(*m_measuring, font());
        m_measuring->setPlainText(m_text);
    }
    m_measuring->setTextWidth(width);
    // Rounded up so the last line is not cut: 40.2 becomes 41.
    const int height = int(std::ceil(m_measuring->size().height()));
    m_measured = std::pair(width, height);
    return height;
}

QSize SelectablePlainText::sizeHint() const
{
    // A widget that is still very narrow is measured at 20 average characters instead, or the hint
    // would be extremely tall. With characters 7 wide and a width of 100, the hint uses 140.
    const int width = std::max(this->width(), fontMetrics().averageCharWidth() * 20);
    return {width, heightForWidth(width)};
}

QSize SelectablePlainText::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

void SelectablePlainText::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The shown document gets the new font as its default before the old measures are dropped.
        prepare(*document(), font());
        forgetMeasures();
    }
}

void SelectablePlainText::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // Shown whole: the text never scrolls inside its own box.
    verticalScrollBar()->setValue(0);
}

} // namespace vosk
