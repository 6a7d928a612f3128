#pragma once

#include <QByteArray>
#include <QStringList>

#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace vosk {

// The program's arguments as its QApplication holds them, with room for the
// web engine's switches. The engine builds its command line once, as it
// starts, from QCoreApplication::arguments() after a "--webEngineArgs"
// marker, and from none of them while QTWEBENGINE_CHROMIUM_FLAGS is set; on
// Linux those arguments are the very count and array handed to the
// QApplication. So the person's variable is taken out of the environment at
// the program's start, before any thread exists, and the engine's switches
// are appended to the arguments for the moment the engine starts: the
// process's environment never changes while other threads read it or start
// programs that inherit it.
//
// Every program that may start the engine makes one, first in main, and
// makes its QApplication from count() and values(); one per program. Main
// thread.
class EngineArguments {
public:
    EngineArguments(int argc, char** argv);
    ~EngineArguments();

    EngineArguments(const EngineArguments&) = delete;
    EngineArguments& operator=(const EngineArguments&) = delete;

    // For the QApplication, and for whatever reads the program's arguments
    // after it (a test framework that takes its own out): without the
    // person's engine switches, which the engine gets apart.
    int& count() { return m_count; }
    char** values() { return m_values.data(); }

    // A switch of the program's own for the engine (a test's), given after
    // the person's; before the engine starts.
    void add(const QString& engineSwitch);

    // Starts the engine (`start` makes its first profile) with the person's
    // switches the app keeps, the program's, and the app's own last, which
    // the engine takes over any before them; then takes them off the
    // arguments again. Ends the program when its QApplication was made from
    // other arguments, or the variable was set again since: the engine would
    // then start without the app's switches.
    void startEngine(const QStringList& appSwitches, const std::function<void()>& start);

    // This program's; ends the program when it made none.
    static EngineArguments& ofProgram();

private:
    void append(const QStringList& arguments);

    int m_count = 0;
    // Of a fixed size: the QApplication keeps the array's address.
    std::vector<char*> m_values;
    std::deque<QByteArray> m_appended;
    QStringList m_personSwitches;
    QStringList m_droppedNames;
    QStringList m_programSwitches;
    std::thread::id m_thread;
    bool m_engineStarted = false;
};

} // namespace vosk
