/*
 * Builds a word-wrapping label whose text format is fixed to plain, so Qt does not guess it from
 * the text.
 */
#include "Views/Controls/PlainLabel.h"

#include <QLabel>

namespace vosk {

QLabel* plainLabel(const QString& text, TextStyle style, QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyles::font(style));
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

} // namespace vosk
