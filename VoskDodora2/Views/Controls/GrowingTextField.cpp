/*
 * Fits the field's fixed height to its wrapped text, counting the lines again after every text
 * change and resize. Text that is set, pasted or dropped is first put on one line, and Return is
 * turned into a signal.
 */
#include "Views/Controls/GrowingTextField.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

QString onOneLine(QString text)
{
    // The pair goes first, so that "a\r\nb" becomes "a b" with one space instead of two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)})
        text.replace(lineBreak, QLatin1Char(' '));
    return text;
}

} // namespace

GrowingTextField::GrowingTextField(int maximumLines, QWidget* parent)
    : QPlainTextEdit(parent), m_maximumLines(std::max(1, maximumLines))
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextField::fitHeight);
    // No text has changed yet, so the empty field gets its first height here.
    fitHeight();
}

QString GrowingTextField::text() const
{
    return toPlainText();
}

void GrowingTextField::setText(const QString& text)
{
    setPlainText(onOneLine(text));
}

// Measured apart from the editor's own layout, which lays text out only as
// it is shown.
int GrowingTextField::lineCount() const
{
    // The editor keeps the document margin free on both sides; a visible vertical scroll bar
    // narrows the viewport and so the room for text.
    const double width = viewport()->width() - 2 * document()->documentMargin();
    if (width <= 0)
        return 1;
    QTextLayout layout(toPlainText(), font());
    QTextOption option;
    // Must match the wrap mode set in the constructor, or the count would differ from the lines
    // shown.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return std::max(1, lines);
}

int GrowingTextField::heightForLines(int lines) const
{
    const double margins = 2 * document()->documentMargin() + 2 * frameWidth();
    // Rounded up so the last line is not cut: three lines of 17.5 with margins of 10 in all take
    // 62.5, which gives 63.
    return int(std::ceil(lines * QFontMetricsF(font()).lineSpacing() + margins));
}

QSize GrowingTextField::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), heightForLines(std::min(lineCount(), m_maximumLines))};
}

QSize GrowingTextField::minimumSizeHint() const
{
    return {QPlainTextEdit::minimumSizeHint().width(), heightForLines(1)};
}

void GrowingTextField::keyPressEvent(QKeyEvent* event)
{
    // Modifiers are not looked at, so Shift+Return submits too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit returnPressed();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void GrowingTextField::insertFromMimeData(const QMimeData* source)
{
    if (source->hasText())
        insertPlainText(onOneLine(source->text()));
}

void GrowingTextField::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // The text wraps anew at another width.
    fitHeight();
}

void GrowingTextField::fitHeight()
{
    const int lines = lineCount();
    setVerticalScrollBarPolicy(lines > m_maximumLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int height = heightForLines(std::min(lines, m_maximumLines));
    // A new height resizes the field and leads back here through resizeEvent; the comparison ends
    // that round.
    if (height != this->height())
        setFixedHeight(height);
}

} // namespace vosk
