/*
 * Paints list rows by rendering cached label widgets that are never shown themselves. Painting and
 * measuring both get their label from labelFor, which builds it through the factory on a miss.
 */
#include "Screens/ProjectFiles/RowLabelDelegate.h"

#include <QPainter>

namespace vosk {

RowLabelDelegate::RowLabelDelegate(LabelFactory factory, QObject* parent)
    : QStyledItemDelegate(parent), m_factory(std::move(factory)), m_labels(cachedLabels)
{
}

void RowLabelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The highlight wins over the hover, so the two tints never add up.
    if (index.data(highlightRole).toBool()) {
        QColor accent = option.palette.color(QPalette::Highlight);
        accent.setAlphaF(highlightOpacity);
        painter->fillRect(option.rect, accent);
    } else if (option.state & QStyle::State_MouseOver) {
        QColor hover = option.palette.color(QPalette::Text);
        hover.setAlphaF(hoverOpacity);
        painter->fillRect(option.rect, hover);
    }
    QWidget* label = labelFor(index);
    if (!label)
        return;
    const QRect area = option.rect.adjusted(insetX, 0, -insetX, 0);
    // A kept label may have been drawn with another palette or width, so both are set before each
    // paint.
    label->setPalette(option.palette);
    label->resize(area.size());
    // Placed by the painter: a render into another widget's painter does not
    // take its target offset into account for the label's children.
    painter->save();
    painter->translate(area.topLeft());
    // Drawing only the children leaves out the label's background, which could cover the tint.
    label->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->restore();
}

QSize RowLabelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString shape = index.data(shapeRole).toString();
    if (const auto measured = m_shapeSizes.constFind(shape); !shape.isEmpty() && measured != m_shapeSizes.constEnd())
        return *measured;
    QWidget* label = labelFor(index);
    if (!label)
        return QStyledItemDelegate::sizeHint(option, index);
    // A label hinting 200 wide gives 232, matching the inset paint takes off at both sides.
    const QSize size(label->sizeHint().width() + 2 * insetX, label->sizeHint().height());
    if (!shape.isEmpty())
        m_shapeSizes.insert(shape, size);
    return size;
}

void RowLabelDelegate::forgetLabels()
{
    m_labels.clear();
    m_shapeSizes.clear();
}

QWidget* RowLabelDelegate::labelFor(const QModelIndex& index) const
{
    const QString id = index.data(idRole).toString();
    if (QWidget* kept = m_labels.object(id))
        return kept;
    std::unique_ptr<QWidget> made = m_factory(index);
    if (!made)
        return nullptr;
    QWidget* label = made.release();
    // The cache now owns the label and drops the least recently used one beyond 256. Callers must
    // use the pointer at once, as a later call may delete it.
    m_labels.insert(id, label);
    return label;
}

} // namespace vosk
