#include "Core/LocalRuns/LocalIOSRuns.h"

namespace vosk::LocalIOSRuns {

QCoro::Task<Outcome> start(ScopedRepository, QString, bool, bool)
{
    co_return Outcome{Outcome::NeedsXcode{unavailableText}};
}

QCoro::Task<BuildResult> build(ScopedRepository, XcodeBuildArguments, QString)
{
    co_return BuildResult{false, unavailableText};
}

void forgetChat(const QString&) { }

void stopRunsInside(const QString&, const QStringList&) { }

} // namespace vosk::LocalIOSRuns
