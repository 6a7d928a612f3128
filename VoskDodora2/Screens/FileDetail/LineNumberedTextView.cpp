/*
 * Keeps a gutter beside a plain text editor in step with its text. The editor's signals for block
 * count and viewport updates, together with font, palette and resize events, lead to resizing,
 * scrolling or repainting the gutter. The gutter in turn asks for the numbered rows when it
 * paints. Width changes are kept rare because a new viewport margin wraps the whole text anew.
 */
#include "Screens/FileDetail/LineNumberedTextView.h"

#include "Screens/FileDetail/CodeDocumentLayout.h"
#include "Screens/FileDetail/LineNumberGutterView.h"
#include "Views/Style/TextStyles.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace vosk {

namespace {

// Room around the digits and between the gutter and the text.
constexpr int gutterPadding = 20;
constexpr int gutterGap = 4;
constexpr int fewestGutterDigits = 2;

} // namespace

LineNumberedTextView::LineNumberedTextView(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_layout(new CodeDocumentLayout(new QTextDocument(this)))
    , m_gutter(new LineNumberGutterView(this))
{
    // A document of the view's own, laid out by the code layout.
    m_layout->document()->setDocumentLayout(m_layout);
    // The document needs its layout before this call, since QPlainTextEdit accepts only documents
    // with a plain text layout.
    setDocument(m_layout->document());
    setFont(TextStyles::monospacedFont(TextStyle::Footnote));
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Code is typed as it is: no automatic capitals or predictions.
    setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &LineNumberedTextView::lineCountChanged);
    connect(this, &QPlainTextEdit::updateRequest, this, &LineNumberedTextView::followScrolling);
    // Sets the first margin and geometry, whether or not setting the font has already caused a
    // change event.
    updateGutterWidth();
}

// Counts by dividing by ten: 1000 goes to 100, 10 and 1, giving 4. Zero gives 1.
int LineNumberedTextView::decimalDigitCount(int number)
{
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

void LineNumberedTextView::setExpectedLineCount(int lineCount)
{
    m_expectedLineCount = lineCount;
    if (gutterDigitsFor(blockCount()) != m_gutterDigits)
        updateGutterWidth();
}

int LineNumberedTextView::gutterDigitsFor(int lineCount) const
{
    // The larger count wins, so with 5000 lines expected the gutter stays four digits wide while
    // the first lines arrive.
    return decimalDigitCount(std::max(lineCount, m_expectedLineCount));
}

void LineNumberedTextView::updateGutterWidth()
{
    m_gutterDigits = gutterDigitsFor(blockCount());
    // m_gutterDigits keeps the real digit count for later comparisons; the minimum of two affects
    // the width alone.
    const int digits = std::max(m_gutterDigits, fewestGutterDigits);
    const qreal digitWidth = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0'));
    // Rounded up so that no digit is cut: three digits of 7.2 make 21.6, then 22, and with the
    // padding 42. The text then starts at 46.
    m_gutterWidth = int(std::ceil(digitWidth * digits)) + gutterPadding;
    setViewportMargins(m_gutterWidth + gutterGap, 0, 0, 0);
    const QRect contents = contentsRect();
    // The gutter starts at the same height as the viewport, whose top margin is 0, so row
    // positions in the viewport serve unchanged in the gutter.
    m_gutter->setGeometry(contents.left(), contents.top(), m_gutterWidth + gutterGap, contents.height());
    m_gutter->update();
}

void LineNumberedTextView::lineCountChanged(int lineCount)
{
    if (gutterDigitsFor(lineCount) != m_gutterDigits)
        updateGutterWidth();
    m_gutter->update();
}

void LineNumberedTextView::followScrolling(const QRect& rect, int dy)
{
    // A scroll moves the pixels already painted and repaints just the uncovered strip; with dy 0
    // the rows of the changed area are painted again.
    if (dy != 0)
        m_gutter->scroll(0, dy);
    else
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
}

QList<LineNumberedTextView::ShownBlock> LineNumberedTextView::shownBlocks() const
{
    QList<ShownBlock> shown;
    const qreal height = viewport()->height();
    // Each block lies below the one before it, as the widget draws them:
    // asking the widget where a block lies walks down to it from the first
    // one shown, every time.
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF bounds = blockBoundingRect(block).translated(offset);
        if (bounds.top() > height)
            break;
        shown.append({block, bounds});
        offset.ry() += bounds.height();
    }
    return shown;
}

QList<LineNumberedTextView::NumberedRow> LineNumberedTextView::visibleNumberedRows() const
{
    QList<NumberedRow> rows;
    for (const auto& [block, bounds] : shownBlocks()) {
        if (!block.isVisible() || bounds.bottom() < 0)
            continue;
        const QTextLayout* layout = block.layout();
        // A block not laid out yet has no lines to measure, so its whole height stands in for the
        // first row.
        const qreal firstRowHeight = layout && layout->lineCount() > 0 ? layout->lineAt(0).height() : bounds.height();
        rows.append({block.blockNumber() + 1, QRectF(bounds.left(), bounds.top(), bounds.width(), firstRowHeight)});
    }
    return rows;
}

void LineNumberedTextView::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The digit count is the same but each digit's width may differ, so the width is computed
        // without comparing counts.
        updateGutterWidth();
        emit appearanceChanged();
    } else if (event->type() == QEvent::PaletteChange) {
        m_gutter->update();
        emit appearanceChanged();
    }
}

void LineNumberedTextView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    m_gutter->setGeometry(contents.left(), contents.top(), m_gutterWidth + gutterGap, contents.height());
}

} // namespace vosk
