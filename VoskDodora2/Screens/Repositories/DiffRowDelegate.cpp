/*
 * Looks up the model's item for an index and hands its values to DiffRowPainter, once for the
 * height and once for the drawing. Both choose by the item's kind, so a new kind needs a branch in
 * each.
 */
#include "Screens/Repositories/DiffRowDelegate.h"

#include "Screens/Repositories/DiffListModel.h"
#include "Screens/Repositories/DiffRowPainter.h"

#include <QPainter>

namespace vosk {

DiffRowDelegate::DiffRowDelegate(const DiffListModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

QSize DiffRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    using Kind = DiffListModel::Item::Kind;
    const DiffListModel::Item& item = m_model->item(index.row());
    // The height must come from the same painter that draws the item, since its insets are counted
    // in. The width is passed back as the view gave it.
    const int height = item.kind == Kind::header ? DiffRowPainter::headerHeight()
        : item.kind == Kind::divider             ? DiffRowPainter::dividerHeight()
                                                 : DiffRowPainter::rowHeight(m_model->rowOf(item));
    return {option.rect.width(), height};
}

void DiffRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    using Kind = DiffListModel::Item::Kind;
    const DiffListModel::Item& item = m_model->item(index.row());
    // The painter functions set font and pen and do not restore them; saving here keeps those from
    // carrying over to the next item.
    painter->save();
    switch (item.kind) {
    case Kind::header:
        DiffRowPainter::paintHeader(*painter, option.rect, option.palette, m_model->repositoryOf(item), m_model->sectionOf(item));
        break;
    case Kind::row:
        DiffRowPainter::paintRow(*painter, option.rect, option.palette, m_model->rowOf(item));
        break;
    case Kind::divider:
        DiffRowPainter::paintDivider(*painter, option.rect, option.palette);
        break;
    }
    painter->restore();
}

} // namespace vosk
