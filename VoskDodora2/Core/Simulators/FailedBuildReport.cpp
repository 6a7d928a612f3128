/*
 * Packs what a failed build left behind into one value, then sends it out as an error log line and
 * a crash report. make copies what is needed while the build's arguments and outcome are at hand,
 * and send works later from that copy and the services alone. send waits for the repository's
 * stored values, joins them to the environment values and blanks the texts with the joined list.
 * Whether that read succeeded decides if any of the build log goes out.
 */
#include "Core/Simulators/FailedBuildReport.h"

#include "Configuration/Vidiv.h"
#include "Core/Simulators/BuildLogRedaction.h"
#include "Foundation/BackgroundWork.h"

#include <exception>
#include <functional>

namespace vosk {

namespace {

const QString failedBuildMessage = QStringLiteral("Build before simulator launch failed");
constexpr qsizetype loggedLogTail = 500;

// The values of the build's "KEY=VALUE" environment entries.
QStringList environmentValuesOf(const XcodeBuildArguments& arguments)
{
    QStringList values;
    for (const QString& entry : arguments.env.value_or(QStringList())) {
        const qsizetype equals = entry.indexOf(u'=');
        // An entry without "=" or with an empty name is skipped. The first "=" splits, so
        // "FLAGS=a=b" gives "a=b".
        if (equals > 0)
            values.append(entry.mid(equals + 1));
    }
    return values;
}

QString failureReasonOf(const BuildJobOutcome& outcome)
{
    if (outcome.failureMessage)
        return *outcome.failureMessage;
    // With neither a message nor an exit code the reason reads "exit code -1".
    return QStringLiteral("exit code ") + QString::number(outcome.exitCode.value_or(-1));
}

// None when the repository's values could not be read.
QCoro::Task<std::optional<QStringList>> storedValues(std::optional<ScopedRepository> repository,
                                                     SimulatorRunServices::KnownSecretValues read)
{
    // Nothing to read counts as an empty list and not as a failed read, so the report still goes
    // out with its log.
    if (!repository || !read)
        co_return QStringList();
    std::function<QStringList()> work = [read, repository = *repository] { return read(repository); };
    try {
        co_return co_await duzudevi::runInBackground(std::move(work));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

} // namespace

FailedBuildReport FailedBuildReport::make(const QString& assetName, const XcodeBuildArguments& arguments,
                                          const BuildJobOutcome& outcome, std::optional<ScopedRepository> repository)
{
    return {assetName, failureReasonOf(outcome), outcome.lines.join(u'\n'), environmentValuesOf(arguments),
            std::move(repository)};
}

QCoro::Task<> FailedBuildReport::send(FailedBuildReport report, SimulatorRunServices services)
{
    const std::optional<QStringList> stored = co_await storedValues(report.repository, services.knownSecretValues);
    const QStringList known = report.environmentValues + stored.value_or(QStringList());
    // The whole log is blanked before the tail is cut: a value cut in two at the tail's start
    // would no longer match.
    const QString blanked = stored ? BuildLogRedaction::redacted(report.log, known) : QString();
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, failedBuildMessage,
                                   {{QStringLiteral("action"), QStringLiteral("buildBeforeLaunch")},
                                    {QStringLiteral("assetName"), report.assetName},
                                    {QStringLiteral("reason"), BuildLogRedaction::redacted(report.reason, known)},
                                    {QStringLiteral("buildLogTail"), blanked.right(loggedLogTail)}});
    if (!stored || !services.reportCrash)
        co_return;
    const duzudevi::LogFields fields{{QStringLiteral("action"), QStringLiteral("buildBeforeLaunch")},
                                     {QStringLiteral("assetName"), report.assetName},
                                     {QStringLiteral("buildLogBytes"), qint64(blanked.toUtf8().size())}};
    services.reportCrash(failedBuildMessage, fields, blanked, QStringLiteral("build-log.txt"));
}

} // namespace vosk
