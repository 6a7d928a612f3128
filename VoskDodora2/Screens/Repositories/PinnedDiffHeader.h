#pragma once

#include <QWidget>

namespace vosk {

class DiffListModel;

// The header of the file being scrolled through, laid over the top of the
// diff so that it stays in sight; the next file's header pushes it up.
// A tap opens that file, as its header in the list does.
class PinnedDiffHeader final : public QWidget {
    Q_OBJECT

public:
    PinnedDiffHeader(const DiffListModel* model, QWidget* parent = nullptr);

    // The list position of the header shown; -1 while hidden.
    int headerPosition() const { return m_headerPosition; }
    void showHeader(int headerPosition);

signals:
    void tapped(int headerPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const DiffListModel* m_model;
    int m_headerPosition = -1;
};

} // namespace vosk
