#pragma once

#include "Screens/HostWindow/HostWindow.h"

#include <QString>
#include <QWidget>

namespace vosk::testing {

// A top-level window that stands for one of the application's windows in a
// screen's test: a scene id of the test's choosing and no menu bar.
class TestHostWindow : public QWidget, public HostWindow {
public:
    explicit TestHostWindow(QString sceneID)
        : m_sceneID(std::move(sceneID))
    {
    }

    const QString& sceneID() const override { return m_sceneID; }
    WindowMenuCommands* menuCommands() const override { return nullptr; }

private:
    QString m_sceneID;
};

} // namespace vosk::testing
