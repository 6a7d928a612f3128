/*
 * Creates the labels used by the usage pages, with font and colour chosen by style and level. The
 * wrapping kind is the plain one with a different size policy.
 */
#include "Screens/Usage/UsageLabels.h"

#include "Views/Style/TextColor.h"
#include "Views/Symbols/StandardColor.h"

#include <QLabel>

namespace vosk::UsageLabels {

QColor color(Level level, const QWidget* widget)
{
    return level == Level::primary ? widget->palette().color(QPalette::WindowText)
                                   : standardColor(StandardColor::secondary, widget->palette());
}

QLabel* label(const QString& text, TextStyle style, Level level, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    // Starts from the parent's font, or the application default without a parent.
    label->setFont(TextStyles::font(style, parent ? parent->font() : QFont()));
    label->setText(text);
    // The colour is computed from the palette at creation; nothing here updates it when the
    // palette changes later.
    setTextColor(label, color(level, label));
    return label;
}

QLabel* wrappingLabel(const QString& text, TextStyle style, Level level, QWidget* parent)
{
    QLabel* wrapping = label(text, style, level, parent);
    wrapping->setWordWrap(true);
    // Its height follows its width: every line it needs, never cut.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    wrapping->setSizePolicy(policy);
    return wrapping;
}

} // namespace vosk::UsageLabels
