#pragma once

#include "Core/Shell/ShellOutput.h"

#include <mutex>

namespace vosk {

// The output of one command, written by its process on the shell reactor and
// read by the command's owner; 15,000 characters of head and of tail.
class ShellOutputSink {
public:
    static constexpr qsizetype limit = 15000;

    void append(QByteArrayView chunk)
    {
        std::scoped_lock lock(m_mutex);
        m_output.append(chunk);
    }
    QString text() const
    {
        std::scoped_lock lock(m_mutex);
        return m_output.text();
    }
    QString truncated()
    {
        std::scoped_lock lock(m_mutex);
        return m_output.truncated();
    }

private:
    mutable std::mutex m_mutex;
    ShellOutput m_output{limit, limit};
};

} // namespace vosk
