#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace vosk {

// A simulator's screen as last pictured (a paused remote run's), fitted into
// the pane with its proportions kept. Main thread only.
class SimulatorScreenView final : public QWidget {
    Q_OBJECT

public:
    explicit SimulatorScreenView(QWidget* parent = nullptr);

    void setScreen(std::optional<QImage> screen);
    // Where the screen is drawn (all of the view before a picture exists).
    QRect screenFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QImage> m_screen;
};

} // namespace vosk
