#pragma once

#include <QStyledItemDelegate>

namespace vosk {

class DiffListModel;

// Sizes and paints the items of a DiffListModel with DiffRowPainter: no
// widget per row, so tens of thousands of rows scroll smoothly.
class DiffRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    DiffRowDelegate(const DiffListModel* model, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const DiffListModel* m_model;
};

} // namespace vosk
