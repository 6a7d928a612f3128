#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QRectF>
#include <QTextBlock>

namespace vosk {

class CodeDocumentLayout;
class LineNumberGutterView;

// The code editor's text widget: a monospaced plain text view with line
// numbers in a gutter on its left. Every block is one line, so a wrapped
// line is numbered once, beside its first row, and the empty line after a
// final line feed has its own number. The gutter is as wide as the digits
// of the line count (two at least) and grows only when that count gains a
// digit or the font changes. GUI thread only.
class LineNumberedTextView final : public QPlainTextEdit {
    Q_OBJECT

public:
    // A block drawn in the viewport and where it lies there.
    struct ShownBlock {
        QTextBlock block;
        QRectF bounds;
    };

    // A line number and where its first row lies in the viewport.
    struct NumberedRow {
        int number = 0;
        QRectF rect;
        bool operator==(const NumberedRow&) const = default;
    };

    explicit LineNumberedTextView(QWidget* parent = nullptr);

    LineNumberGutterView* gutter() const { return m_gutter; }
    // The layout of the view's document, which colouring tells what a change touches.
    CodeDocumentLayout* codeLayout() const { return m_layout; }
    int gutterWidth() const { return m_gutterWidth; }
    // The lines whose first row is at least partly in the viewport, in order.
    QList<NumberedRow> visibleNumberedRows() const;
    // The blocks from the first drawn in the viewport down to its bottom,
    // in order, for work that only the shown lines need.
    QList<ShownBlock> shownBlocks() const;

    static int decimalDigitCount(int number);
    // While a text is filled in: the line count it will reach (0 when none
    // is expected). The gutter is made that wide at once, since widening it
    // lays out every line again.
    void setExpectedLineCount(int lineCount);

signals:
    // The font or the palette changed; colours and widths follow.
    void appearanceChanged();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateGutterWidth();
    int gutterDigitsFor(int lineCount) const;
    void lineCountChanged(int lineCount);
    void followScrolling(const QRect& rect, int dy);

    CodeDocumentLayout* m_layout;
    LineNumberGutterView* m_gutter;
    int m_gutterWidth = 0;
    int m_gutterDigits = 0;
    int m_expectedLineCount = 0;
};

} // namespace vosk
