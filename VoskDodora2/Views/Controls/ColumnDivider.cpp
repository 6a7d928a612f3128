/*
 * Draws a thin line in a wider strip that can be dragged, and turns drags and assistive
 * technology's requests into resizeRequested. The divider does not change its own width on a
 * request: the owner answers by calling setColumnWidth(), which stores the width and announces it.
 * Drag and step arithmetic is left to ColumnDividerDrag, which is given the current column each
 * time.
 */
#include "Views/Controls/ColumnDivider.h"

#include "Views/Controls/AccessibleFactoryTargets.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vosk {

namespace {

// Presents the divider as a slider. It holds no values of its own but reads the divider's column
// at each question, so its answers follow setColumnWidth() and setRange() at once.
class ColumnDividerAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ColumnDividerAccessible(ColumnDivider* divider)
        : QAccessibleWidget(divider, QAccessible::Slider)
    {
    }

    ColumnDivider* divider() const { return static_cast<ColumnDivider*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt reaches the value methods through this pointer. The cast to the second base matters,
        // since a plain this turned into void* would point at the wrong part of the object.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // One element: what lies under the strip is not part of it.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return QStringLiteral("Divider");
        case QAccessible::Value:
            return ColumnDividerDrag::spokenValue(divider()->column().width);
        case QAccessible::Description:
            return divider()->accessibleDescription();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QStringList actionNames() const override
    {
        // These names have to be the ones doAction() compares with; it ignores others.
        return {increaseAction(), decreaseAction()};
    }

    void doAction(const QString& name) override
    {
        if (name == increaseAction())
            divider()->increase();
        else if (name == decreaseAction())
            divider()->decrease();
    }

    QVariant currentValue() const override { return divider()->column().width; }
    // Values are asked for through resizeRequested like every other change.
    void setCurrentValue(const QVariant& value) override
    {
        bool isNumber = false;
        const double width = value.toDouble(&isNumber);
        // Text that is no number, infinity and NaN are dropped; other values are brought into the
        // column's range before the request goes out.
        if (isNumber && std::isfinite(width))
            emit divider()->resizeRequested(divider()->column().range.clamped(width));
    }
    QVariant maximumValue() const override { return divider()->column().range.upper; }
    QVariant minimumValue() const override { return divider()->column().range.lower; }
    QVariant minimumStepSize() const override { return ColumnDividerDrag::adjustmentStep; }
};

QAccessibleInterface* accessibleDivider(const QString& className, QObject* object)
{
    if (auto* divider = askedAboutClass<ColumnDivider>(className, object))
        return new ColumnDividerAccessible(divider);
    return nullptr;
}

} // namespace

ColumnDivider::ColumnDivider(const ColumnDividerDrag::Column& column, const QString& hint, QWidget* parent)
    : QWidget(parent)
    , m_column(column)
{
    // A static local is initialised once, so further dividers do not install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleDivider);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAccessibleName(QStringLiteral("Divider"));
    setAccessibleDescription(hint);
    setFixedWidth(grabWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void ColumnDivider::setColumnWidth(double width)
{
    // An unchanged width is not announced, so an owner may pass it on every layout without making
    // a screen reader repeat it.
    if (m_column.width == width)
        return;
    m_column.width = width;
    announceValue();
}

void ColumnDivider::setRange(const ColumnWidthRange& range)
{
    // Only the limits change: the width stays as it is, even outside the new range, until the
    // owner sets another.
    m_column.range = range;
}

void ColumnDivider::increase()
{
    emit resizeRequested(ColumnDividerDrag::increased(m_column));
}

void ColumnDivider::decrease()
{
    emit resizeRequested(ColumnDividerDrag::decreased(m_column));
}

QSize ColumnDivider::sizeHint() const
{
    // No height is asked for; the expanding vertical policy lets the strip fill what the layout
    // has.
    return {grabWidth, 0};
}

void ColumnDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.12);
    // One pixel wide in the middle of the strip: at a width of 8 it lies at x 4. The rest of the
    // strip is there to be grabbed.
    painter.fillRect(QRect(width() / 2, 0, 1, height()), line);
}

void ColumnDivider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // The base class ignores the press, so it goes on to the parent widget.
        QWidget::mousePressEvent(event);
        return;
    }
    // Screen coordinates, because the strip can move with the column during the drag, which would
    // shift positions measured from the strip itself.
    m_drag.press(event->globalPosition());
    event->accept();
}

void ColumnDivider::mouseMoveEvent(QMouseEvent* event)
{
    // Without a width from the drag, nothing is requested.
    if (const std::optional<double> width = m_drag.move(event->globalPosition(), m_column))
        emit resizeRequested(*width);
    event->accept();
}

void ColumnDivider::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button leaves a drag with the left one going.
    if (event->button() == Qt::LeftButton)
        m_drag.release();
    event->accept();
}

void ColumnDivider::announceValue()
{
    // The event can live on the stack, as updateAccessibility() does not take ownership of it.
    QAccessibleValueChangeEvent event(this, m_column.width);
    QAccessible::updateAccessibility(&event);
}

} // namespace vosk
