#pragma once

#include "RADurerirEdad/Containers/AsyncFileContainer.h"
#include "RADurerirEdad/Containers/ContainedFile.h"

#include "Foundation/SerialQueue.h"

namespace radureriredad {

// A container over a host folder or a virtual root of named folders; its
// file work runs on a serial queue of its own, one operation at a time.
class ContainedRoot final : public AsyncFileContainer {
public:
    explicit ContainedRoot(const QString& basePath);
    explicit ContainedRoot(std::map<QString, QString> pathMapping);

    QCoro::Task<> copyFromHost(QString hostPath, QString containerPath) override;
    QCoro::Task<QString> copyToHost(QString containerPath, QString hostPath) override;
    // "tail -c+1 -f -- <path>": the whole file, then what is appended.
    QCoro::Task<std::shared_ptr<FileContainerTailOperation>> tail(QString containerPath,
                                                                  std::shared_ptr<DataConsumer> consumer) override;
    QCoro::Task<> createDirectory(QString containerPath) override;
    QCoro::Task<> move(QString from, QString to) override;
    QCoro::Task<> remove(QString containerPath) override;
    QCoro::Task<QStringList> contentsOfDirectory(QString containerPath) override;
    std::optional<QString> pathOnHostFileSystem() const override { return m_rootFile->pathOnHostFileSystem(); }
    std::optional<std::map<QString, QString>> pathMapping() const override { return m_rootFile->pathMapping(); }

private:
    template<class Work>
    auto onQueue(Work work) -> QCoro::Task<std::invoke_result_t<Work&>>
    {
        return m_queue->run(std::move(work));
    }

    std::shared_ptr<const ContainedFile> m_rootFile;
    std::shared_ptr<duzudevi::SerialQueue> m_queue;
};

} // namespace radureriredad
