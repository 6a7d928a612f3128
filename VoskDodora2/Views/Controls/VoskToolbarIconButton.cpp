/*
 * Shows a toolbar action in one of four looks derived from a single set of fields. New fields, a
 * palette change or, for the prominent look, a flavour change lead to apply, which writes the
 * texts, enabled state and icon to the base button and then starts or stops the spinner. sizeHint
 * and paintEvent switch on the same look, so size and drawing change together. The spinner's
 * animation is tied to the button being both loading and visible.
 */
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Views/Controls/ProminentButtonLook.h"
#include "Views/Controls/SpinnerArc.h"
#include "Views/Controls/VoskToolbarHitArea.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/PlainText.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVariantAnimation>

namespace vosk {
namespace {

constexpr int spinnerTurnMilliseconds = 1000;
// Room between the 44-point square and the prominent capsule drawn in it.
constexpr int capsuleInset = 4;
// Room beside a title inside the prominent capsule.
constexpr int capsulePadding = 8;

} // namespace

// The order of the tests is the precedence: loading hides both other flags, and a button marked
// monochrome and prominent is drawn monochrome.
VoskToolbarIconButton::Look VoskToolbarIconButton::lookOf(const Fields& fields)
{
    if (fields.isLoading)
        return Look::loading;
    if (fields.usesMonochromeSymbol)
        return Look::monochromeSymbol;
    if (fields.isProminent)
        return Look::prominent;
    return Look::plain;
}

// apply and the click handler share this rule, so a loading button is disabled even when
// isDisabled is false.
bool VoskToolbarIconButton::refusesTaps(const Fields& fields)
{
    return fields.isLoading || fields.isDisabled;
}

VoskToolbarIconButton::VoskToolbarIconButton(const QString& title, const QString& systemImage, bool isLoading, bool isDisabled,
                                             bool usesMonochromeSymbol, bool isProminent, std::function<void()> action, QWidget* parent)
    : QToolButton(parent)
    , m_fields{title, systemImage, isLoading, isDisabled, usesMonochromeSymbol, isProminent}
    , m_action(std::move(action))
    , m_spinnerTurn(new QVariantAnimation(this))
{
    setAutoRaise(true);
    m_spinnerTurn->setStartValue(0.0);
    m_spinnerTurn->setEndValue(360.0);
    m_spinnerTurn->setDuration(spinnerTurnMilliseconds);
    m_spinnerTurn->setLoopCount(-1);
    connect(m_spinnerTurn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // An empty action is allowed and makes the click do nothing; calling an empty std::function
    // would throw.
    connect(this, &QToolButton::clicked, this, [this] {
        // A disabled button sends no click; the check covers a click queued
        // just before the fields changed.
        if (m_action && !refusesTaps(m_fields))
            m_action();
    });
    // Other looks take no colour from the flavour and need no new icon.
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, [this] {
        if (look() == Look::prominent)
            apply();
    });
    // The button is not visible yet, so a loading one gets its icon here but starts turning in
    // showEvent.
    apply();
}

void VoskToolbarIconButton::setFields(const Fields& fields)
{
    // Passing the same fields again costs no new icon and no relayout.
    if (fields == m_fields)
        return;
    m_fields = fields;
    apply();
}

void VoskToolbarIconButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
}

// Worked out at each paint, because the pressed state changes without a call to apply.
QColor VoskToolbarIconButton::prominentFill() const
{
    const ProminentButtonLook::Look look =
        ProminentButtonLook::look(ProminentButtonLook::inputsFor(NoltTint::shared().flavor(), palette(), isEnabled()));
    return ProminentButtonLook::fill(look, isEnabled(), isDown());
}

// Ignores the enabled state, unlike the label in ProminentButtonLook::look, which becomes the
// subdued colour when disabled.
QColor VoskToolbarIconButton::prominentLabel() const
{
    return NoltFlavors::accentForeground(colorSchemeOf(palette()), NoltTint::shared().flavor());
}

void VoskToolbarIconButton::apply()
{
    // Qt reads an ampersand in a button's text as a shortcut mark, so the text is prepared first;
    // the accessible name takes the title as it is.
    setText(PlainText::withoutMnemonics(m_fields.title));
    setToolTip(PlainText::toolTip(m_fields.title));
    setAccessibleName(m_fields.title);
    // Only the button's own flag: a disabled container keeps it disabled.
    setEnabled(!refusesTaps(m_fields));
    switch (look()) {
    case Look::loading:
        // A still frame that gives the base class an icon to measure; paintEvent puts the current
        // frame in its place.
        setIcon(spinnerFrame());
        break;
    case Look::monochromeSymbol:
        setIcon(SystemSymbols::icon(m_fields.systemImage, palette().color(QPalette::WindowText)));
        break;
    case Look::prominent:
        setIcon(SystemSymbols::icon(m_fields.systemImage, prominentLabel()));
        break;
    case Look::plain:
        setIcon(SystemSymbols::icon(m_fields.systemImage));
        break;
    }
    updateSpinner();
    updateGeometry();
    update();
}

void VoskToolbarIconButton::updateSpinner()
{
    if (look() == Look::loading && isVisible()) {
        // An arc already turning is left alone, so repeated calls to apply do not throw it back to
        // the start.
        if (m_spinnerTurn->state() != QAbstractAnimation::Running)
            m_spinnerTurn->start();
    } else {
        m_spinnerTurn->stop();
    }
}

QIcon VoskToolbarIconButton::spinnerFrame() const
{
    const double scale = devicePixelRatioF();
    // The pixmap is in device pixels while painting stays in logical ones: an icon size of 20 at a
    // ratio of 1.5 gives 30 pixels, painted as 20.
    QPixmap frame(iconSize() * scale);
    frame.setDevicePixelRatio(scale);
    frame.fill(Qt::transparent);
    {
        QPainter painter(&frame);
        SpinnerArc::paint(painter, QRectF(QPointF(0, 0), QSizeF(iconSize())), palette().color(QPalette::PlaceholderText),
                          m_spinnerTurn->currentValue().toDouble());
    }
    // The spinner keeps turning in full colour on the always disabled button.
    QIcon icon;
    icon.addPixmap(frame, QIcon::Normal);
    icon.addPixmap(frame, QIcon::Disabled);
    return icon;
}

QSize VoskToolbarIconButton::sizeHint() const
{
    switch (look()) {
    case Look::monochromeSymbol:
        // Measured from the icon alone because this look is painted without its title; an icon of
        // 24 gives 44 by 44.
        return VoskToolbarHitArea::framed(iconSize());
    case Look::prominent:
        // A base hint of 90 by 30 grows by 24 and 8 to 114 by 38, and the hit area then raises the
        // height to 44.
        return VoskToolbarHitArea::framed(QToolButton::sizeHint() + QSize(2 * (capsuleInset + capsulePadding), 2 * capsuleInset));
    case Look::loading:
    case Look::plain:
        break;
    }
    return VoskToolbarHitArea::framed(QToolButton::sizeHint());
}

QSize VoskToolbarIconButton::minimumSizeHint() const
{
    // Keeps a layout from squeezing the button below its hit area.
    return sizeHint();
}

void VoskToolbarIconButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    switch (look()) {
    case Look::loading:
        // Changed in the option only: calling setIcon here would schedule another repaint from
        // within the paint.
        option.icon = spinnerFrame();
        break;
    case Look::monochromeSymbol:
        // The title stays in the button's text and is left out of the drawing only.
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        break;
    case Look::prominent: {
        // A button of 114 by 44 gets a capsule of 106 by 36.
        const QPainterPath capsule = GlassPanel::capsule(QRectF(rect()).adjusted(capsuleInset, capsuleInset, -capsuleInset, -capsuleInset));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(capsule, prominentFill());
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawPath(capsule);
        }
        // The label keeps its colour when disabled; the dimmed symbol and
        // fill show the state.
        option.palette.setColor(QPalette::ButtonText, prominentLabel());
        option.palette.setColor(QPalette::WindowText, prominentLabel());
        // Draws just the icon and title; the full control could add the style's own button panel
        // over the capsule.
        painter.drawControl(QStyle::CE_ToolButtonLabel, option);
        return;
    }
    case Look::plain:
        break;
    }
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void VoskToolbarIconButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    // Icons are made in colours read from the palette and go stale with it. apply calls
    // setEnabled, so reacting to EnabledChange here too would enter it again.
    if (event->type() == QEvent::PaletteChange)
        apply();
}

void VoskToolbarIconButton::showEvent(QShowEvent* event)
{
    QToolButton::showEvent(event);
    // Qt marks the widget visible before this event, so the visibility test in updateSpinner
    // passes.
    updateSpinner();
}

void VoskToolbarIconButton::hideEvent(QHideEvent* event)
{
    QToolButton::hideEvent(event);
    // A hidden button needs no frames; showing it again starts the turn from zero.
    m_spinnerTurn->stop();
}

} // namespace vosk
