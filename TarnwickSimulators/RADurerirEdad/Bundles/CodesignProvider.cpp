/*
 * Runs the codesign tool as a subprocess to sign a bundle or to read its CDHash, and turns bad
 * outcomes into errors that carry the tool's output. Both operations are coroutines that go
 * through one shared runner, which reports death by signal itself and hands every other status
 * back. The callers then accept only exit code 0. Signing first makes the code-resources file
 * writable; reading the hash searches the tool's error output for it.
 */
#include "RADurerirEdad/Bundles/CodesignProvider.h"

#include "RADurerirEdad/Host/HostPaths.h"
#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"
#include "RADurerirEdad/Subprocess/SubprocessRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace radureriredad {

namespace {

// The lead must end in a space, since the code is appended directly: code 1 with output "a" and
// error "b" gives "... exit code 1, a", then "b" on a new line.
QString toolFailureText(const QString& lead, qint32 exitCode, const QString& standardOutput, const QString& standardError)
{
    return lead + QString::number(exitCode) + QStringLiteral(", ") + standardOutput + u'\n' + standardError;
}

QCoro::Task<CompletedSubprocess> runCodesign(QStringList arguments, LoggerPointer logger,
                                             duzudevi::CancellationToken cancellation)
{
    static const HostSubprocessLauncher host;
    const Subprocess codesign{HostPaths::resolve(QStringLiteral("/usr/bin/codesign")), std::move(arguments),
                              SubprocessEnvironment::dodDefault(), {}};
    // Any exit code is accepted here so that each caller can build its own error with both output
    // texts. A signal has no exit code to report, so it is thrown below as a termination error
    // instead.
    const CompletedSubprocess completed = co_await runForText(codesign, &host, SubprocessInput::closed(), ExitPolicy::any(),
                                                              std::nullopt, std::move(logger), std::move(cancellation));
    if (completed.terminationStatus.kind == TerminationStatus::Kind::signalled)
        throw ProcessTerminationError::exitedWithSignal(completed.processIdentifier, QStringLiteral("codesign"),
                                                        completed.terminationStatus.value);
    co_return completed;
}

// The exit code of a tool that exited, or -1 for a status that could not be collected.
qint32 exitCodeOf(const TerminationStatus& status)
{
    return status.kind == TerminationStatus::Kind::exited ? status.value : -1;
}

// The code-resources file must be writable for the tool to replace it.
bool makeCodeResourcesWritable(const QString& bundlePath)
{
    const QString path = bundlePath + QStringLiteral("/_CodeSignature/CodeResources");
    const QFileInfo file(path);
    // The owner's write bit, not access: as root every file reads as writable.
    if (!file.exists() || (file.permissions() & QFileDevice::WriteOwner))
        return false;
    // No tool has run yet, so the error carries -1, the same code as for a status that could not
    // be collected.
    if (!QFile::setPermissions(path, file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser))
        throw CodesignError::signingFailed(-1, QString(), QStringLiteral("The permissions of ") + path + QStringLiteral(" could not be changed."));
    // True means the permissions were changed. A missing file and one already writable by its
    // owner both give false, and signing goes on in either case.
    return true;
}

} // namespace

CodesignError CodesignError::signingFailed(qint32 exitCode, const QString& standardOutput, const QString& standardError)
{
    return CodesignError(toolFailureText(QStringLiteral("Codesigning failed with exit code "), exitCode, standardOutput, standardError),
                         QStringLiteral("signing_failed"));
}

CodesignError CodesignError::cdHashCheckFailed(qint32 exitCode, const QString& standardOutput, const QString& standardError)
{
    return CodesignError(toolFailureText(QStringLiteral("Checking CDHash of codesign execution failed "), exitCode,
                                         standardOutput, standardError),
                         QStringLiteral("cdhash_check_failed"));
}

CodesignError CodesignError::cdHashNotFound(const QString& output)
{
    return CodesignError(QStringLiteral("Could not find 'CDHash' in output: ") + output, QStringLiteral("cdhash_not_found"));
}

CodesignProvider::CodesignProvider(QString identityName, LoggerPointer logger)
    : m_identityName(std::move(identityName))
    , m_logger(std::move(logger))
{
}

void CodesignProvider::log(const QString& message) const
{
    // The logger is optional; without one, messages are dropped.
    if (m_logger)
        m_logger->log(message);
}

QCoro::Task<> CodesignProvider::signBundle(QString path, duzudevi::CancellationToken cancellation) const
{
    // Has to come before the tool starts, because the tool replaces this file while signing. A
    // failure here throws and leaves the bundle unsigned by this call.
    if (makeCodeResourcesWritable(path))
        log(QStringLiteral("Added user writable permission to code sign file"));
    log(QStringLiteral("Signing bundle ") + path + QStringLiteral(" with identity ") + m_identityName);
    // "-f" replaces a signature that is already there; without it codesign refuses a signed
    // bundle.
    QStringList arguments{QStringLiteral("-s"), m_identityName, QStringLiteral("-f"), path};
    const CompletedSubprocess completed = co_await runCodesign(std::move(arguments), m_logger, std::move(cancellation));
    // Comparing the whole status, not just its value, also rejects a status that was never
    // collected.
    if (completed.terminationStatus != TerminationStatus::exited(0))
        throw CodesignError::signingFailed(exitCodeOf(completed.terminationStatus), completed.outputText(), completed.errorText());
    log(QStringLiteral("Successfully signed bundle ") + path);
}

QCoro::Task<QString> CodesignProvider::cdHash(QString path, duzudevi::CancellationToken cancellation) const
{
    log(QStringLiteral("Obtaining CDHash for bundle at path ") + path);
    QStringList arguments{QStringLiteral("-dvvvv"), path};
    const CompletedSubprocess completed = co_await runCodesign(std::move(arguments), m_logger, std::move(cancellation));
    if (completed.terminationStatus != TerminationStatus::exited(0))
        throw CodesignError::cdHashCheckFailed(exitCodeOf(completed.terminationStatus), completed.outputText(), completed.errorText());
    // The dot does not match a line break, so the capture ends with the line: "CDHash=ab12" gives
    // "ab12".
    static const QRegularExpression hashLine(QStringLiteral("CDHash=(.+)"));
    // codesign prints its "-d" details on standard error, so standard output is not searched. The
    // first matching line wins.
    const QRegularExpressionMatch match = hashLine.match(completed.errorText());
    if (!match.hasMatch())
        throw CodesignError::cdHashNotFound(completed.errorText());
    const QString hash = match.captured(1);
    log(QStringLiteral("Successfully obtained hash ") + hash + QStringLiteral(" from bundle ") + path);
    co_return hash;
}

} // namespace radureriredad
