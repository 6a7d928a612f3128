#pragma once

#include <QListView>

namespace vosk {

class DiffListModel;
class PinnedDiffHeader;

// The commit sheet's diff: painted rows of a DiffListModel, scrolled by
// the pixel, with the header of the file at the top pinned there while the
// files are expanded. A tap on a header, pinned or not, opens its file. It
// tells of the files in sight whose lines are not read yet, so that they
// are read as they come into view.
class DiffListView final : public QListView {
    Q_OBJECT

public:
    explicit DiffListView(DiffListModel* model, QWidget* parent = nullptr);

    DiffListModel* diffModel() const { return m_model; }
    PinnedDiffHeader* pinnedHeader() const { return m_pinned; }
    // Tells of the unread files in sight and a screen below it, the list
    // laid out first.
    void askForUnreadFiles();

signals:
    // The header at that list position was tapped.
    void fileActivated(int headerPosition);
    // The headers at these list positions, in order, are of files not read yet.
    void unreadFilesShown(const QList<int>& headerPositions);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void placePinnedHeader();
    void listChanged();
    // The first list position whose row reaches down to y in the viewport,
    // or the row count when none does; the layout's batches not laid out yet
    // count as below.
    int firstPositionReaching(int y) const;
    void itemClicked(const QModelIndex& index);

    DiffListModel* m_model;
    PinnedDiffHeader* m_pinned;
};

} // namespace vosk
