#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace vosk {

// A simulator's screen as last pictured (a paused remote run's), fitted into the pane
// with its proportions kept, under the capture flash. Main thread only.
class SimulatorScreenView final : public QWidget {
    Q_OBJECT

public:
    explicit SimulatorScreenView(QWidget* parent = nullptr);

    void setScreen(std::optional<QImage> screen);
    // 0 to 1: the white of the capture flash over the screen.
    void setFlashOpacity(double opacity);
    double flashOpacity() const { return m_flashOpacity; }
    // Where the screen is drawn (all of the view before a picture exists).
    QRect screenFrame() const;

signals:
    void screenFrameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<QImage> m_screen;
    double m_flashOpacity = 0;
};

} // namespace vosk
