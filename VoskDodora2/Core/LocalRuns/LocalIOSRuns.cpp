#include "Core/LocalRuns/LocalIOSRuns.h"

namespace vosk::LocalIOSRuns {

QCoro::Task<BuildResult> build(ScopedRepository, XcodeBuildArguments, QString)
{
    co_return BuildResult{false, unavailableText};
}

void forgetChat(const QString&) { }

void stopRunsInside(const QString&, const QStringList&) { }

} // namespace vosk::LocalIOSRuns
