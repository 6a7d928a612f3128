#pragma once

#include "Core/Simulators/SimulatorPick.h"

#include <QWidget>

class QProgressBar;

namespace vosk {

// What the simulator pane shows before the chat's simulator is attached:
// the outline of the device the run uses, iPhone or iPad, with a spinner
// while the run starts. Main thread only.
class LocalSimulatorStartingColumn final : public QWidget {
    Q_OBJECT

public:
    LocalSimulatorStartingColumn(SimulatorFamily family, bool showsSpinner, QWidget* parent = nullptr);

    SimulatorFamily family() const { return m_family; }
    bool showsSpinner() const;
    void setShowsSpinner(bool shows);
    // The outline's place inside the widget.
    QRectF deviceFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    SimulatorFamily m_family;
    QProgressBar* m_spinner;
};

} // namespace vosk
