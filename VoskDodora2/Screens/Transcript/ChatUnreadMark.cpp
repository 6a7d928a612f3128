#include "Screens/Transcript/ChatUnreadMark.h"

#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>

namespace vosk {

ChatUnreadMark::ChatUnreadMark(TurnOutcome outcome, QWidget* parent) : QWidget(parent), m_outcome(outcome)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChatUnreadMark::setOutcome(TurnOutcome outcome)
{
    if (m_outcome == outcome)
        return;
    m_outcome = outcome;
    updateGeometry();
    update();
}

QString ChatUnreadMark::symbolName() const
{
    switch (m_outcome) {
    case TurnOutcome::finished:
        return {};
    case TurnOutcome::failed:
        return QStringLiteral("exclamationmark.circle.fill");
    case TurnOutcome::paused:
        return QStringLiteral("pause.circle.fill");
    }
    return {};
}

QColor ChatUnreadMark::color() const
{
    switch (m_outcome) {
    case TurnOutcome::finished:
        return standardColor(StandardColor::blue, palette());
    case TurnOutcome::failed:
        return standardColor(StandardColor::red, palette());
    case TurnOutcome::paused:
        return standardColor(StandardColor::orange, palette());
    }
    return {};
}

int ChatUnreadMark::symbolSide() const
{
    return QFontInfo(TextStyles::font(TextStyle::Body, font())).pixelSize();
}

QSize ChatUnreadMark::sizeHint() const
{
    if (m_outcome == TurnOutcome::finished)
        return {dotSide, dotSide};
    return {symbolSide(), symbolSide()};
}

void ChatUnreadMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize side = sizeHint();
    const QRectF box(QPointF((width() - side.width()) / 2.0, (height() - side.height()) / 2.0), side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    painter.drawEllipse(box);
    if (m_outcome == TurnOutcome::finished)
        return;
    // The filled-circle symbols, drawn here so that they are the same disc
    // in every icon theme: a white mark cut into the coloured circle.
    const double unit = box.width() / 16.0;
    const QPointF centre = box.center();
    painter.setBrush(Qt::white);
    if (m_outcome == TurnOutcome::failed) {
        painter.drawRoundedRect(QRectF(centre.x() - unit, centre.y() - 5 * unit, 2 * unit, 7 * unit), unit, unit);
        painter.drawEllipse(QRectF(centre.x() - 1.1 * unit, centre.y() + 3 * unit, 2.2 * unit, 2.2 * unit));
    } else {
        painter.drawRoundedRect(QRectF(centre.x() - 3 * unit, centre.y() - 4 * unit, 2 * unit, 8 * unit), unit, unit);
        painter.drawRoundedRect(QRectF(centre.x() + unit, centre.y() - 4 * unit, 2 * unit, 8 * unit), unit, unit);
    }
}

void ChatUnreadMark::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        updateGeometry();
        update();
    }
}

} // namespace vosk
