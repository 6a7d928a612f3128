#pragma once

#include "RADurerirEdad/Data/DataConsumer.h"
#include "RADurerirEdad/Subprocess/RunningSubprocess.h"

#include <QCoroTask>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

namespace radureriredad {

// A tail that goes on until cancelled; dropping it does not end the process.
class FileContainerTailOperation {
public:
    explicit FileContainerTailOperation(RunningSubprocess running);
    const RunningSubprocess& running() const { return m_running; }
    // SIGTERM, SIGKILL after a second; never fails.
    QCoro::Task<> cancel() const;

private:
    RunningSubprocess m_running;
};

// A file area inside a target, addressed by paths relative to it.
class AsyncFileContainer {
public:
    virtual ~AsyncFileContainer() = default;
    virtual QCoro::Task<> copyFromHost(QString hostPath, QString containerPath) = 0;
    // Returns the host path.
    virtual QCoro::Task<QString> copyToHost(QString containerPath, QString hostPath) = 0;
    virtual QCoro::Task<std::shared_ptr<FileContainerTailOperation>> tail(QString containerPath,
                                                                          std::shared_ptr<DataConsumer> consumer) = 0;
    virtual QCoro::Task<> createDirectory(QString containerPath) = 0;
    virtual QCoro::Task<> move(QString from, QString to) = 0;
    virtual QCoro::Task<> remove(QString containerPath) = 0;
    virtual QCoro::Task<QStringList> contentsOfDirectory(QString containerPath) = 0;
    virtual std::optional<QString> pathOnHostFileSystem() const { return std::nullopt; }
    virtual std::optional<std::map<QString, QString>> pathMapping() const { return std::nullopt; }
};

} // namespace radureriredad
