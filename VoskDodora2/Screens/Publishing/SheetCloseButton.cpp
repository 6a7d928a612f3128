/*
 * Paints a plain text button in the shared tint and turns its click into a reject of the enclosing
 * dialog, found by walking up the parents at the time of the click. The tint is read at each
 * paint, so a flavour change only asks for an update.
 */
#include "Screens/Publishing/SheetCloseButton.h"

#include "Screens/Publishing/SheetWideButton.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/TextStyles.h"

#include <QDialog>
#include <QPainter>

namespace vosk {

SheetCloseButton::SheetCloseButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setText(tr("Close"));
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    makeSheetWideButton(*this);
    connect(this, &QAbstractButton::clicked, this, &SheetCloseButton::dismiss);
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, qOverload<>(&QWidget::update));
}

QColor SheetCloseButton::titleColor() const
{
    return NoltTint::shared().tintColor(palette());
}

QSize SheetCloseButton::sizeHint() const
{
    // The title gets 8 of room a side. A font 20 high would give 28 and is raised to 36, while one
    // 32 high gives 40.
    return {fontMetrics().horizontalAdvance(text()) + 16, std::max(minimumHeight, fontMetrics().height() + 8)};
}

QSize SheetCloseButton::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void SheetCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor title = titleColor();
    // The press scales the tint's own alpha instead of replacing it, so a tint at 0.5 goes to 0.3
    // and still looks pressed.
    if (isDown())
        title.setAlphaF(title.alphaF() * 0.6);
    painter.setPen(title);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so taking 2
        // off the right and bottom leaves the same one-pixel margin as on the left and top.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void SheetCloseButton::dismiss()
{
    // The nearest dialog wins, even with other widgets in between. Without one the click does
    // nothing.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* dialog = qobject_cast<QDialog*>(ancestor)) {
            dialog->reject();
            return;
        }
}

} // namespace vosk
