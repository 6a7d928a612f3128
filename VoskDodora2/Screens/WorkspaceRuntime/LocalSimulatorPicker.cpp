/*
 * Builds a tool button whose drop-down menu offers simulator models by family and reports the one
 * chosen. The constructor labels the button from the current pick and has fill build the menu
 * once, out of the catalog's models for the minimum version. Each section turns its models into
 * rows or submenus, and every action carries its own pick to the handler, which for the button
 * emits picked. Choosing a row leaves the button's label, checkmarks and stored pick as they were.
 */
#include "Screens/WorkspaceRuntime/LocalSimulatorPicker.h"

#include "Views/Symbols/SystemSymbols.h"

#include <QMenu>

namespace vosk {

namespace {

QIcon checkmarkWhen(bool checked)
{
    return checked ? SystemSymbols::icon(QStringLiteral("checkmark")) : QIcon();
}

// Joins the ids of model and runtime with the model's name and family, so a pick can label the
// button without the catalog.
SimulatorPick pickOf(const SimulatorModel& model, const SimulatorRuntime& runtime)
{
    return {model.id, runtime.id, model.name, model.family};
}

void addPickAction(QMenu& menu, const QString& title, const SimulatorPick& pick, bool checked,
                   const LocalSimulatorPicker::PickHandler& onPick)
{
    QAction* action = menu.addAction(checkmarkWhen(checked), title);
    // The lambda holds copies of handler and pick, since the references end with fill while the
    // action lives on. With the menu as context, the connection goes when the menu does.
    QObject::connect(action, &QAction::triggered, &menu, [onPick, pick] { onPick(pick); });
}

// A model of one runtime is a row naming both; one of several, a submenu of its runtimes.
void addModel(QMenu& menu, const SimulatorModel& model, const SimulatorPick& current,
              const LocalSimulatorPicker::PickHandler& onPick)
{
    // The model alone decides the mark on a submenu; a runtime's row also needs the runtime to
    // match.
    const bool isCurrentModel = model.id == current.deviceType;
    if (model.runtimes.size() == 1) {
        const SimulatorRuntime& runtime = model.runtimes.front();
        addPickAction(menu, model.name + QStringLiteral(", iOS ") + runtime.version, pickOf(model, runtime),
                      isCurrentModel && runtime.id == current.runtime, onPick);
        return;
    }
    // A model without runtimes gets no row, yet it still counts towards the rows before "More".
    if (model.runtimes.empty())
        return;
    QMenu* runtimes = menu.addMenu(checkmarkWhen(isCurrentModel), model.name);
    for (const SimulatorRuntime& runtime : model.runtimes)
        addPickAction(*runtimes, QStringLiteral("iOS ") + runtime.version, pickOf(model, runtime),
                      isCurrentModel && runtime.id == current.runtime, onPick);
}

void addSection(QMenu& menu, const QString& title, const std::vector<SimulatorModel>& models, const SimulatorPick& current,
                const LocalSimulatorPicker::PickHandler& onPick)
{
    menu.addSection(title);
    QMenu* more = nullptr;
    for (std::size_t index = 0; index < models.size(); ++index) {
        // With eight models the submenu is never made; with nine, index 8 makes it and the ninth
        // model goes inside.
        if (index == std::size_t(LocalSimulatorPicker::rowsBeforeMore))
            more = new QMenu(QStringLiteral("More"), &menu);
        addModel(more ? *more : menu, models[index], current, onPick);
    }
    // Added after the loop, so it closes the section. addMenu takes no ownership here; the parent
    // given at creation does.
    if (more)
        menu.addMenu(more);
}

QString symbolOf(SimulatorFamily family)
{
    return family == SimulatorFamily::iPad ? QStringLiteral("ipad") : QStringLiteral("iphone");
}

} // namespace

LocalSimulatorPicker::LocalSimulatorPicker(SimulatorCatalog catalog, SimulatorPick current,
                                           std::optional<QString> minimumVersion, QWidget* parent)
    : QToolButton(parent)
    , m_current(std::move(current))
{
    setText(m_current.name);
    setIcon(SystemSymbols::icon(symbolOf(m_current.family)));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    setAccessibleName(QStringLiteral("Simulator: ") + m_current.name);
    QFont labelFont = font();
    labelFont.setWeight(QFont::Medium);
    setFont(labelFont);
    auto* menu = new QMenu(this);
    fill(*menu, catalog, m_current, minimumVersion, [this](const SimulatorPick& pick) { emit picked(pick); });
    setMenu(menu);
}

void LocalSimulatorPicker::fill(QMenu& menu, const SimulatorCatalog& catalog, const SimulatorPick& current,
                                const std::optional<QString>& minimumVersion, PickHandler onPick)
{
    addSection(menu, QStringLiteral("iPhone"), catalog.modelsOf(SimulatorFamily::iPhone, minimumVersion), current, onPick);
    addSection(menu, QStringLiteral("iPad"), catalog.modelsOf(SimulatorFamily::iPad, minimumVersion), current, onPick);
}

} // namespace vosk
