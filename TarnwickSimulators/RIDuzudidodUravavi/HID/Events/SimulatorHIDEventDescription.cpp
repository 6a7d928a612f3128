#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDEvent.h"

#include "RADurerirEdad/Text/NumberText.h"

#include <QStringList>

namespace riduzudidoduravavi {

namespace {

using radureriredad::doubleText;

QString pointText(double x, double y) { return QStringLiteral("(") + doubleText(x) + QStringLiteral(",") + doubleText(y) + QStringLiteral(")"); }

// Detailed lines show key codes and points, which can be a password or a
// signature, so only the detailed mode writes them.
class EventDescriber {
public:
    explicit EventDescriber(SimulatorHIDEventLogging logging) : m_detailed(logging == SimulatorHIDEventLogging::detailed) {}

    QString operator()(const SimulatorHIDEvent::Touch& touch) const
    {
        if (!m_detailed)
            return QStringLiteral("Touch <hidden>");
        QString text = QStringLiteral("Touch ") + name(touch.direction) + QStringLiteral(" at ") + pointText(touch.x, touch.y);
        if (touch.edge != SimulatorHIDEdge::none)
            text += QStringLiteral(" from the ") + name(touch.edge) + QStringLiteral(" edge");
        return text;
    }
    QString operator()(const SimulatorHIDEvent::Button& button) const
    {
        return m_detailed ? QStringLiteral("Button ") + name(button.button) + QStringLiteral(" ") + name(button.direction) : QStringLiteral("Button <hidden>");
    }
    QString operator()(const SimulatorHIDEvent::RemoteButton& button) const
    {
        return m_detailed ? QStringLiteral("Remote ") + name(button.button) + QStringLiteral(" ") + name(button.direction) : QStringLiteral("Remote <hidden>");
    }
    QString operator()(const SimulatorHIDEvent::Keyboard& key) const
    {
        return m_detailed ? QStringLiteral("Keyboard Code=") + QString::number(key.keyCode) + QStringLiteral(" ") + name(key.direction)
                          : QStringLiteral("Key <hidden>");
    }
    QString operator()(const SimulatorHIDEvent::TwoFingerTouch& touch) const
    {
        if (!m_detailed)
            return QStringLiteral("TwoFingerTouch <hidden>");
        return QStringLiteral("TwoFingerTouch ") + name(touch.direction) + QStringLiteral(" at ") + pointText(touch.finger1.x, touch.finger1.y)
               + QStringLiteral(" ") + pointText(touch.finger2.x, touch.finger2.y);
    }
    QString operator()(const SimulatorHIDEvent::Trackpad& trackpad) const
    {
        return m_detailed ? QStringLiteral("Trackpad ") + name(trackpad.phase) + QStringLiteral(" at ") + pointText(trackpad.point.x(), trackpad.point.y())
                          : QStringLiteral("Trackpad <hidden>");
    }
    QString operator()(const SimulatorHIDEvent::WatchButton& button) const
    {
        return m_detailed ? QStringLiteral("WatchButton side ") + name(button.direction) : QStringLiteral("WatchButton <hidden>");
    }
    QString operator()(const SimulatorHIDEvent::Crown& crown) const
    {
        if (!m_detailed)
            return QStringLiteral("Crown <hidden>");
        return crown.direction == SimulatorHIDDirection::up ? QStringLiteral("Crown release") : QStringLiteral("Crown rotate ") + doubleText(crown.delta);
    }
    QString operator()(const SimulatorHIDEvent::Delay& delay) const { return QStringLiteral("Delay for ") + doubleText(delay.seconds); }
    QString operator()(const SimulatorHIDEvent::Composite& composite) const
    {
        QStringList elements;
        for (const SimulatorHIDEvent& element : composite.events)
            elements.append(std::visit(*this, element.payload()));
        return QStringLiteral("Composite [") + elements.join(QStringLiteral(", ")) + QStringLiteral("]");
    }

private:
    bool m_detailed;
};

} // namespace

QString SimulatorHIDEvent::logDescription(SimulatorHIDEventLogging logging) const { return std::visit(EventDescriber(logging), payload()); }

} // namespace riduzudidoduravavi
