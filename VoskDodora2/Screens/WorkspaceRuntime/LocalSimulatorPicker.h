#pragma once

#include "Core/Simulators/SimulatorCatalog.h"
#include "Core/Simulators/SimulatorPick.h"

#include <QToolButton>

#include <functional>
#include <optional>

class QMenu;

namespace vosk {

// The menu that chooses a run's simulator: the current pick's name as its
// label, and the catalog's iPhones and iPads new enough for the app, the
// first eight of each family as rows and the rest under "More". Choosing a
// row, the current one too, reports that pick. Main thread only.
class LocalSimulatorPicker final : public QToolButton {
    Q_OBJECT

public:
    using PickHandler = std::function<void(const SimulatorPick&)>;

    static constexpr int rowsBeforeMore = 8;

    LocalSimulatorPicker(SimulatorCatalog catalog, SimulatorPick current, std::optional<QString> minimumVersion,
                         QWidget* parent = nullptr);

    // Fills the menu with the two sections; each chosen action calls onPick.
    static void fill(QMenu& menu, const SimulatorCatalog& catalog, const SimulatorPick& current,
                     const std::optional<QString>& minimumVersion, PickHandler onPick);

    const SimulatorPick& current() const { return m_current; }

signals:
    void picked(const SimulatorPick& pick);

private:
    SimulatorPick m_current;
};

} // namespace vosk
