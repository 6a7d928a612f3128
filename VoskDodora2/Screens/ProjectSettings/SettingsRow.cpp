/*
 * Draws a settings row as a button whose text, value and mark are child labels, so the button
 * itself paints only the hover and press shade. Colours are not left to the labels: refreshColors
 * sets them from the palette, the enabled state and m_mark, and runs after construction, on
 * setMark and on each enabled or palette change. It also decides whether the mark is visible.
 */
#include "Screens/ProjectSettings/SettingsRow.h"

#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vosk {

namespace {

constexpr int rowMarkSide = 14;
constexpr int rowSpacing = 12;

// Plain text keeps a name such as <b>x</b> as typed instead of rendering it as markup.
QLabel* rowLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

SettingsRow::SettingsRow(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_layout(new QHBoxLayout(this))
    , m_title(rowLabel(this))
    , m_value(rowLabel(this))
    , m_markLabel(new QLabel(this))
{
    // The button's own text is not painted, since paintEvent is overridden; m_title shows the
    // title instead.
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Repainted as the pointer comes and goes.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title->setText(title);
    m_title->setFont(TextStyles::font(TextStyle::Body));
    m_value->setFont(TextStyles::font(TextStyle::Body));
    m_value->hide();
    m_markLabel->hide();
    m_layout->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    m_layout->setSpacing(rowSpacing);
    // The stretch of 1 gives the title the spare width and so pushes the value and the mark to the
    // trailing edge.
    m_layout->addWidget(m_title, 1);
    m_layout->addWidget(m_value);
    m_layout->addWidget(m_markLabel);
    refreshColors();
}

void SettingsRow::setLeading(QWidget* view)
{
    view->setParent(this);
    m_layout->insertWidget(0, view);
}

void SettingsRow::setValue(const QString& value)
{
    m_value->setText(value);
    // Hiding the empty label also removes its spacing from the layout.
    m_value->setVisible(!value.isEmpty());
}

QString SettingsRow::value() const
{
    return m_value->text();
}

void SettingsRow::setMark(Mark mark)
{
    m_mark = mark;
    refreshColors();
}

void SettingsRow::paintEvent(QPaintEvent*)
{
    // A disabled row gets no shade, even under the pointer. A press takes precedence over
    // hovering: 0.12 opacity against 0.05.
    if (!isEnabled() || !(isDown() || underMouse()))
        return;
    QPainter painter(this);
    QColor shade = palette().color(QPalette::Text);
    shade.setAlphaF(isDown() ? 0.12 : 0.05);
    painter.fillRect(rect(), shade);
}

void SettingsRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        refreshColors();
    QAbstractButton::changeEvent(event);
}

void SettingsRow::refreshColors()
{
    // The mark is a pixmap with its colour baked in, so it has to be made again here and cannot
    // follow the palette by itself.
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    setTextColor(m_title, isEnabled() ? palette().color(QPalette::Text) : secondary);
    setTextColor(m_value, secondary);
    switch (m_mark) {
    case Mark::none:
        m_markLabel->hide();
        // Returns early so that the show() after the switch does not bring the label back.
        return;
    case Mark::chevron:
        m_markLabel->setPixmap(SystemSymbols::icon(QStringLiteral("chevron.right"), secondary).pixmap(rowMarkSide, rowMarkSide));
        break;
    case Mark::checkmark:
        m_markLabel->setPixmap(
            SystemSymbols::icon(QStringLiteral("checkmark"), palette().color(QPalette::Highlight)).pixmap(rowMarkSide, rowMarkSide));
        break;
    }
    m_markLabel->show();
}

} // namespace vosk
