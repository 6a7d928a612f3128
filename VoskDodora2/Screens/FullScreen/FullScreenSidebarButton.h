#pragma once

#include <QWidget>

#include <functional>

namespace vosk {

// The round glass button over a full-screen pane that brings the sidebar
// back; 44 × 44.
class FullScreenSidebarButton final : public QWidget {
    Q_OBJECT

public:
    explicit FullScreenSidebarButton(std::function<void()> action, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_action;
};

} // namespace vosk
