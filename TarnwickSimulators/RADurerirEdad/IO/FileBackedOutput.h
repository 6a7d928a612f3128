#pragma once

#include "RADurerirEdad/Data/DataConsumer.h"

#include <QString>
#include <memory>

namespace radureriredad {

// A path for a process that can only write to a path: a plain file, the
// null device, or a FIFO whose bytes a thread of its own drains into a
// consumer. The drain holds a write end open until finish(), so the reader
// never sees the end of file before the real writer came and went.
class FileBackedOutput {
public:
    static std::shared_ptr<FileBackedOutput> file(QString path);
    static std::shared_ptr<FileBackedOutput> nullDevice();
    // A FIFO in the temporary folder; throws SubprocessError (outputUnavailable).
    static std::shared_ptr<FileBackedOutput> fifo(std::shared_ptr<DataConsumer> consumer);
    ~FileBackedOutput();

    const QString& path() const { return m_path; }
    // Lets the drain end (at most about 4 s from now), waits for it and
    // removes the FIFO. A cancelled wait abandons the drain at once.
    QCoro::Task<> finish(duzudevi::CancellationToken cancellation);

    // How long finish() lets a writer go on; tests shorten it.
    static constexpr double finishLimit = 4.0;

    // The FIFO's reader side; internal to this class and its reading thread.
    struct Drain;

private:
    FileBackedOutput(QString path, std::shared_ptr<Drain> drain);

    QString m_path;
    std::shared_ptr<Drain> m_drain;
    bool m_removed = false;
};

} // namespace radureriredad
