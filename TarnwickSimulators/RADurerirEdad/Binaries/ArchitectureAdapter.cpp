#include "RADurerirEdad/Binaries/ArchitectureAdapter.h"

#include "RADurerirEdad/Host/HostPaths.h"
#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessRunner.h"
#include "RADurerirEdad/Text/CollectionInformation.h"

#include <QFileInfo>
#include <QUuid>

#include <set>

namespace radureriredad {

ArchitectureAdapterError ArchitectureAdapterError::noCompatibleArchitecture(const QStringList& requested, const QStringList& host)
{
    return ArchitectureAdapterError(QStringLiteral("Could not select an architecture from ")
                                        + CollectionInformation::oneLineDescription(requested)
                                        + QStringLiteral(" compatible with ") + CollectionInformation::oneLineDescription(host),
                                    QStringLiteral("no_compatible_architecture"));
}

ArchitectureAdapterError ArchitectureAdapterError::verificationFailed(const QString& architecture, const QString& binary)
{
    return ArchitectureAdapterError(QStringLiteral("Desired architecture ") + architecture + QStringLiteral(" not found in ")
                                        + binary + QStringLiteral(" binary"),
                                    QStringLiteral("verification_failed"));
}

ArchitectureAdapterError ArchitectureAdapterError::extractionFailed(const QString& architecture, const QString& binary)
{
    return ArchitectureAdapterError(QStringLiteral("Failed to thin ") + architecture + QStringLiteral(" architecture out from ")
                                        + binary + QStringLiteral(" binary"),
                                    QStringLiteral("extraction_failed"));
}

ArchitectureAdapterError ArchitectureAdapterError::otoolFailed(const QString& binary)
{
    return ArchitectureAdapterError(QStringLiteral("Failed query otool -l from ") + binary, QStringLiteral("otool_failed"));
}

namespace {

QStringList rawValues(const ArchitectureSet& architectures)
{
    QStringList values;
    for (const BinaryArchitecture& architecture : architectures)
        values.append(architecture.rawValue);
    return values;
}

QCoro::Task<CompletedSubprocess> runTool(QString tool, QStringList arguments, SubprocessOutput output, SubprocessOutput error,
                                         double limit, duzudevi::CancellationToken cancellation)
{
    static const HostSubprocessLauncher host;
    const Subprocess subprocess{HostPaths::resolve(tool), std::move(arguments), SubprocessEnvironment::dodDefault(), {}};
    co_return co_await run(subprocess, &host, std::move(output), std::move(error), SubprocessInput::closed(),
                           ExitPolicy::any(), limit, nullptr, std::move(cancellation));
}

bool exitedCleanly(const CompletedSubprocess& completed) { return completed.terminationStatus == TerminationStatus::exited(0); }

} // namespace

QStringList executablePathRunPaths(const QString& otoolOutput, const QString& executableFolder)
{
    const QStringList lines = otoolOutput.split(u'\n');
    std::set<QString> entries;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QStringList tokens = lines[index].split(u' ');
        if (!tokens.contains(QStringLiteral("cmd")) || !tokens.contains(QStringLiteral("LC_RPATH")) || index + 2 >= lines.size())
            continue;
        for (const QString& token : lines[index + 2].split(u' ')) {
            if (token.startsWith(QStringLiteral("@executable_path"))) {
                entries.insert(token);
                break;
            }
        }
    }
    QStringList paths;
    for (QString entry : entries)
        paths.append(entry.replace(QStringLiteral("@executable_path"), executableFolder));
    return paths;
}

QCoro::Task<ThinnedExecutable> thinExecutable(QString binary, ArchitectureSet accepted, ArchitectureSet host,
                                              QString temporaryFolder, duzudevi::CancellationToken cancellation)
{
    const QString arm64 = BinaryArchitecture::arm64().rawValue;
    if (!accepted.count(BinaryArchitecture::arm64()) || !host.count(BinaryArchitecture::arm64()))
        throw ArchitectureAdapterError::noCompatibleArchitecture(rawValues(accepted), rawValues(host));
    const QString lipo = QStringLiteral("/usr/bin/lipo");
    QStringList verifyArguments{binary, QStringLiteral("-verify_arch"), arm64};
    const CompletedSubprocess verified = co_await runTool(lipo, std::move(verifyArguments), SubprocessOutput::closed(),
                                                          SubprocessOutput::closed(), 20, cancellation);
    if (!exitedCleanly(verified))
        throw ArchitectureAdapterError::verificationFailed(arm64, binary);
    const QString copy = temporaryFolder + u'/' + QFileInfo(binary).fileName()
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".arm64");
    QStringList extractArguments{binary, QStringLiteral("-extract"), arm64, QStringLiteral("-output"), copy};
    std::function<void(const QString&)> toStandardError = [](const QString& line) { qWarning("LINE %s", qUtf8Printable(line)); };
    const CompletedSubprocess extracted = co_await runTool(lipo, std::move(extractArguments), SubprocessOutput::closed(),
                                                           SubprocessOutput::toLines(toStandardError), 10, cancellation);
    if (!exitedCleanly(extracted))
        throw ArchitectureAdapterError::extractionFailed(arm64, binary);
    const QString executableFolder = QFileInfo(QFileInfo(binary).canonicalFilePath()).path();
    QStringList otoolArguments{QStringLiteral("-l"), binary};
    const CompletedSubprocess listed = co_await runTool(QStringLiteral("/usr/bin/otool"), std::move(otoolArguments),
                                                        SubprocessOutput::string(), SubprocessOutput::closed(), 10, cancellation);
    if (!exitedCleanly(listed))
        throw ArchitectureAdapterError::otoolFailed(binary);
    const QString searchPath = executablePathRunPaths(listed.outputText(), executableFolder).join(u':');
    ThinnedExecutable thinned;
    thinned.path = copy;
    thinned.environment[QStringLiteral("DYLD_FRAMEWORK_PATH")] = searchPath;
    thinned.environment[QStringLiteral("DYLD_LIBRARY_PATH")] = searchPath;
    co_return thinned;
}

} // namespace radureriredad
