/*
 * Sizes a wrapping label by the width its text takes unwrapped, then asks for the height that
 * belongs to that width.
 */
#include "Views/Controls/NaturalWidthLabel.h"

#include <QFontMetrics>

namespace vosk {

NaturalWidthLabel::NaturalWidthLabel(const QString& text, TextStyle style, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(TextStyles::font(style));
    setWordWrap(true);
}

QSize NaturalWidthLabel::sizeHint() const
{
    // Without a word-wrap flag, and in a practically unlimited rectangle, only the text's own line
    // breaks end a line.
    const QRect unwrapped = fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                                       Qt::TextExpandTabs, text());
    const QMargins margins = contentsMargins();
    const int width = unwrapped.width() + margins.left() + margins.right() + 2 * margin();
    return {width, heightForWidth(width)};
}

} // namespace vosk
