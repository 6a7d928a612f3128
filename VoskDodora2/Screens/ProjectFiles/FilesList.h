#pragma once

#include <QListView>

#include <functional>

namespace vosk {

class RowLabelDelegate;

// A files screen's list over a model of any length: plain, frameless, its
// rows drawn by a RowLabelDelegate. A tap or an activation of a row that can
// be opened is told by rowOpened; the screen decides what opens.
class FilesList final : public QListView {
    Q_OBJECT

public:
    FilesList(QAbstractItemModel* model, RowLabelDelegate* delegate, QWidget* parent = nullptr);

    RowLabelDelegate* rowDelegate() const { return m_delegate; }
    // Scrolls the row to the middle of the list, without animation.
    void centreOn(int row);

signals:
    void rowOpened(int row);

protected:
    // Keeps the rows at the readable column width in a regular window.
    void resizeEvent(QResizeEvent* event) override;

private:
    void open(const QModelIndex& index);

    RowLabelDelegate* m_delegate;
};

} // namespace vosk
