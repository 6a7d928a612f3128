/*
 * Draws a short two-tone text as one button, with a single QTextDocument serving both measuring
 * and painting. build() fills the document from the current font and palette, and changeEvent()
 * runs it again when either changes. The size hints and paintEvent() go through textHeight(),
 * which lays the document out at the width it is given. That layout is shared state: it stays at
 * whatever width the last caller asked for.
 */
#include "Screens/ModelPicker/ExpiredSignInFootnote.h"

#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vosk {

ExpiredSignInFootnote::ExpiredSignInFootnote(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setFont(TextStyles::font(TextStyle::Footnote));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QStringLiteral("OpenAI sign-in expired"));
    setAccessibleDescription(QStringLiteral("Signs in with ChatGPT"));
    m_document.setDocumentMargin(0);
    build();
}

void ExpiredSignInFootnote::build()
{
    m_document.clear();
    m_document.setDefaultFont(font());
    QTextCursor cursor(&m_document);
    QTextCharFormat subdued;
    subdued.setForeground(standardColor(StandardColor::secondary, palette()));
    QTextCharFormat link;
    link.setForeground(palette().color(QPalette::WindowText));
    link.setFontUnderline(true);
    cursor.insertText(QStringLiteral("(OpenAI auth expired. "), subdued);
    cursor.insertText(QStringLiteral("Sign in"), link);
    cursor.insertText(QStringLiteral(")"), subdued);
    updateGeometry();
    update();
}

QString ExpiredSignInFootnote::plainText() const
{
    return m_document.toPlainText();
}

double ExpiredSignInFootnote::textHeight(int width) const
{
    // Changes the document's layout even though the method is const, so a caller that draws must
    // measure at its own width first.
    m_document.setTextWidth(width);
    const QTextLayout* layout = m_document.firstBlock().layout();
    double height = 0;
    // Lines past the second are left out of the sum: three lines of 14 give 28, not 42.
    for (int line = 0; line < std::min(layout->lineCount(), maximumLines); ++line)
        height += layout->lineAt(line).height();
    return height;
}

QSize ExpiredSignInFootnote::sizeHint() const
{
    // A width of -1 turns wrapping off, so idealWidth() is that of the whole text on one line.
    m_document.setTextWidth(-1);
    const int natural = int(std::ceil(m_document.idealWidth()));
    return {natural, heightForWidth(natural)};
}

QSize ExpiredSignInFootnote::minimumSizeHint() const
{
    // Two lines at most: never narrower than half the text.
    const int half = int(std::ceil(sizeHint().width() / 2.0));
    return {half, heightForWidth(half)};
}

int ExpiredSignInFootnote::heightForWidth(int width) const
{
    // Rounded up so that a fractional line height is not cut; 28.4 becomes 29, and the minimum
    // then makes it 44.
    return std::max(minimumHeight, int(std::ceil(textHeight(width))));
}

void ExpiredSignInFootnote::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? (isDown() ? 0.6 : 1.0) : 0.4);
    // Besides giving the height, this lays the document out at the current width, which
    // drawContents() below relies on.
    const double height = textHeight(width());
    painter.translate(0, (this->height() - height) / 2);
    // Hides a third line, which drawContents() would otherwise paint below the two that were
    // counted.
    painter.setClipRect(QRectF(0, 0, width(), height));
    m_document.drawContents(&painter);
    if (hasFocus()) {
        painter.setClipping(false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        // The half-unit inset keeps the one-wide outline inside the text's box; it frames the
        // text, not the full height of the button.
        painter.drawRect(QRectF(0, 0, width(), height).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void ExpiredSignInFootnote::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // build() sets neither the widget's font nor its palette, so it does not lead back here.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        build();
}

} // namespace vosk
