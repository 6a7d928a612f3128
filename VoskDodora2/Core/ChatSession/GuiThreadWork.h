#pragma once

#include <QCoroTask>

#include <functional>

namespace vosk {

// Runs the work on the GUI thread and resumes once it is done, so that an
// agent request that awaits it goes on only after the chat took in its event.
// Unlike onMainThread it always queues, even on the GUI thread, so the work
// comes after the run's events already posted there. Work the application
// drops at quit counts as done.
QCoro::Task<> awaitGuiThreadWork(std::function<void()> work);

} // namespace vosk
