#pragma once

#include <QCache>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

namespace vosk {

// Draws each row of a files list with the label widget made for it, so a
// list of any length builds labels only for the rows that are painted, and
// keeps the most recent ones for the next paint. Rows of one shape (their
// data under shapeRole) are as tall as each other: a height is measured once
// per shape, not once per row. A row whose data under highlightRole is true
// is drawn on the accent colour at 0.12 opacity.
class RowLabelDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The row's identity: labels are kept under it.
    static constexpr int idRole = Qt::UserRole + 1;
    static constexpr int highlightRole = Qt::UserRole + 2;
    // What decides a row's height ("folder", "file with size", ...); a row
    // without one is measured on its own.
    static constexpr int shapeRole = Qt::UserRole + 3;
    static constexpr double highlightOpacity = 0.12;
    static constexpr double hoverOpacity = 0.05;
    static constexpr int cachedLabels = 256;
    static constexpr int insetX = 16;

    using LabelFactory = std::function<std::unique_ptr<QWidget>(const QModelIndex& index)>;

    explicit RowLabelDelegate(LabelFactory factory, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Drops the labels and heights kept, for rows whose contents changed.
    void forgetLabels();
    // How many labels are kept for the next paint.
    int keptLabelCount() const { return int(m_labels.size()); }

private:
    QWidget* labelFor(const QModelIndex& index) const;

    LabelFactory m_factory;
    mutable QCache<QString, QWidget> m_labels;
    mutable QHash<QString, QSize> m_shapeSizes;
};

} // namespace vosk
