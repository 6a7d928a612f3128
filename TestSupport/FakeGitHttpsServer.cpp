/*
 * Serves git repositories over HTTPS on the loopback by running `git http-backend` for each
 * request and turning its CGI output into an HTTP response. A certificate shared by the whole
 * process is made on first use and given to libgit2 as trusted; if that fails, start() throws the
 * reason. Paths given a fixed status are answered before git is asked. The repositories are bare
 * clones of small working folders built with the git command line.
 */
#include "FakeGitHttpsServer.h"

#include "GitCommandLine.h"
#include "ScopedHangGuard.h"
#include "SelfSignedCertificate.h"

#include "Git/LibGit2Repository.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSslServer>
#include <QTemporaryDir>

#include <git2.h>

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

struct GitHostCertificate {
    // Its unavailableReason also takes the failures of the later steps, so one string tells
    // whether the whole set-up worked.
    SelfSignedCertificate made;
    // Where libgit2 reads it from; kept for the whole process.
    QTemporaryDir folder;
};

// Made once per process: libgit2's trusted authorities are process-wide, and
// setting them replaces those it had, so every server shares one certificate.
const GitHostCertificate& gitHostCertificate()
{
    // The initializer of a local static runs once, even with several threads asking. A failure is
    // therefore kept as well: later callers get the same reason and nothing is tried again.
    static const GitHostCertificate* const made = [] {
        auto certificate = new GitHostCertificate{
            SelfSignedCertificate::make(FakeGitHttpsServer::host, {FakeGitHttpsServer::host}), {}};
        if (!certificate->made.unavailableReason.isEmpty())
            return certificate;
        const QString file = certificate->folder.filePath(QStringLiteral("git-host.pem"));
        QFile pem(file);
        if (!pem.open(QIODevice::WriteOnly) || pem.write(certificate->made.certificate.toPem()) < 0) {
            certificate->made.unavailableReason = QStringLiteral("the certificate could not be written: ") + file;
            return certificate;
        }
        // Closed before libgit2 is given the path, as the bytes may still be in QFile's buffer
        // until then.
        pem.close();
        // Never destroyed, so that no git call at exit finds it gone: its folder goes at exit.
        std::atexit([] { const_cast<QTemporaryDir&>(gitHostCertificate().folder).remove(); });
        // libgit2 has to be started before its options are set.
        duzudevi::LibGit2Repository::startLibGit2();
        if (git_libgit2_opts(GIT_OPT_SET_SSL_CERT_LOCATIONS, QFile::encodeName(file).constData(), nullptr) != 0)
            certificate->made.unavailableReason = QStringLiteral("libgit2 did not take the certificate");
        return certificate;
    }();
    return *made;
}

void runGitIn(const QString& folder, QStringList arguments)
{
    // Options for git itself must stand before the subcommand. The name and address let a commit
    // work on a machine where no git identity is configured.
    arguments = QStringList{QStringLiteral("-C"), folder, QStringLiteral("-c"), QStringLiteral("user.name=Fixture"),
                    QStringLiteral("-c"), QStringLiteral("user.email=fixture@example.invalid")}
        + arguments;
    runGit(arguments);
}

// The CGI answer's status (from its "Status" field) and its header fields.
int readCgiHead(const QByteArray& head, HttpResponder::Headers& headers)
{
    // A CGI answer may leave out "Status", which then means 200.
    int status = 200;
    for (const QByteArray& rawLine : head.split('\n')) {
        // Splitting at "\n" leaves a "\r" on lines that end in CRLF; trimming takes it off.
        const QByteArray line = rawLine.trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // "Status: 404 Not Found" gives 404 from the first three characters. The field is meant
        // for the server, so it is not passed on as a header.
        if (name.compare("Status", Qt::CaseInsensitive) == 0)
            status = value.left(3).toInt();
        else
            headers.emplaceBack(name, value);
    }
    return status;
}

} // namespace

std::unique_ptr<FakeGitHttpsServer> FakeGitHttpsServer::start()
{
    const QString reason = unavailableReason();
    // Asked first, so that no listener is set up with a certificate that could not be made or
    // trusted.
    if (!reason.isEmpty())
        throw std::runtime_error(reason.toStdString());
    auto listener = std::make_unique<QSslServer>();
    listener->setSslConfiguration(gitHostCertificate().made.serverConfiguration());
    return std::unique_ptr<FakeGitHttpsServer>(new FakeGitHttpsServer(std::move(listener)));
}

QString FakeGitHttpsServer::unavailableReason()
{
    return gitHostCertificate().made.unavailableReason;
}

FakeGitHttpsServer::FakeGitHttpsServer(std::unique_ptr<QTcpServer> listener)
    : LoopbackHttpServer(std::move(listener))
{
}

void FakeGitHttpsServer::addRepository(const QString& name, const QByteArray& readme)
{
    // The commit is made in "work/<name>", and only its bare clone "served/<name>.git" is
    // reachable, at "/<name>.git". The clone is a copy: later commits in the working folder do not
    // show up in it. A name can be added once, as git refuses to clone into a folder that already
    // has contents.
    const QString work = m_repositories.makeFolder(QStringLiteral("work/") + name);
    runGitIn(work, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    m_repositories.writeFile(QStringLiteral("work/") + name + QStringLiteral("/README.md"), readme);
    runGitIn(work, {QStringLiteral("add"), QStringLiteral("README.md")});
    runGitIn(work, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Start")});
    runGit({QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--bare"), work,
        m_repositories.filePath(QStringLiteral("served/") + name + QStringLiteral(".git"))});
}

void FakeGitHttpsServer::answerWithStatus(const QString& pathPrefix, int status)
{
    // A second status for the same prefix replaces the first.
    m_statuses.insert(pathPrefix, status);
}

QUrl FakeGitHttpsServer::url(const QString& path) const
{
    // Uses the host name the certificate was made for, as a client that checks the certificate
    // compares the two.
    return QUrl(QStringLiteral("https://%1:%2%3").arg(host).arg(port()).arg(path));
}

void FakeGitHttpsServer::handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    for (auto rule = m_statuses.cbegin(); rule != m_statuses.cend(); ++rule) {
        if (!request.path.startsWith(rule.key()))
            continue;
        HttpResponder::Headers headers;
        // The challenge tells the client which kind of credentials to send; a 401 without it gives
        // none to answer.
        if (rule.value() == 401)
            headers.emplaceBack("WWW-Authenticate", "Basic realm=\"fake git host\"");
        responder->respond(rule.value(), {}, headers);
        return;
    }
    runBackend(request, *responder);
}

// One CGI run of `git http-backend` per request. Blocking this thread is
// fine: the clients wait on threads of their own.
void FakeGitHttpsServer::runBackend(const HttpRequest& request, HttpResponder& responder) const
{
    // The request reaches the backend as CGI variables, on top of this process's environment,
    // which also supplies the PATH that git is found by.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_PROJECT_ROOT"), m_repositories.filePath(QStringLiteral("served")));
    environment.insert(QStringLiteral("GIT_HTTP_EXPORT_ALL"), QStringLiteral("1"));
    // Together with HOME below, keeps the machine's system-wide git settings and the user's
    // ~/.gitconfig from changing the answers.
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), m_repositories.path());
    environment.insert(QStringLiteral("REQUEST_METHOD"), QString::fromLatin1(request.method));
    environment.insert(QStringLiteral("PATH_INFO"), request.path);
    // A target of "/demo.git/info/refs?service=git-upload-pack" gives "service=git-upload-pack",
    // by which the backend knows the service asked for.
    const qsizetype queryStart = request.target.indexOf('?');
    environment.insert(QStringLiteral("QUERY_STRING"),
        queryStart < 0 ? QString() : QString::fromLatin1(request.target.mid(queryStart + 1)));
    environment.insert(QStringLiteral("CONTENT_TYPE"), QString::fromLatin1(request.header("content-type")));
    environment.insert(QStringLiteral("CONTENT_LENGTH"), QString::number(request.body.size()));
    environment.insert(QStringLiteral("REMOTE_ADDR"), QStringLiteral("127.0.0.1"));
    // The backend refuses pushes from clients that are not authenticated, and no REMOTE_USER is
    // set here, unless http.receivepack is on. These variables set it for this one run, without
    // touching a repository's config.
    if (m_acceptsPushes) {
        environment.insert(QStringLiteral("GIT_CONFIG_COUNT"), QStringLiteral("1"));
        environment.insert(QStringLiteral("GIT_CONFIG_KEY_0"), QStringLiteral("http.receivepack"));
        environment.insert(QStringLiteral("GIT_CONFIG_VALUE_0"), QStringLiteral("true"));
    }

    QProcess backend;
    backend.setProcessEnvironment(environment);
    backend.start(QStringLiteral("git"), {QStringLiteral("http-backend")});
    backend.write(request.body);
    // Ends the backend's standard input, so that a read there meets the end instead of waiting for
    // more.
    backend.closeWriteChannel();
    // Also false when git could not be started, which gives the same 500. The second wait lets the
    // killed process end before its QProcess is destroyed.
    if (!backend.waitForFinished(hangLimitInMilliseconds)) {
        backend.kill();
        backend.waitForFinished();
        responder.respond(500, "git http-backend did not finish");
        return;
    }
    const QByteArray output = backend.readAllStandardOutput();
    // The head ends at the first blank line, with either line ending: the body starts 4 bytes
    // after a CRLF one, 2 bytes after a bare one. The second search runs only when the first finds
    // nothing.
    qsizetype headEnd = output.indexOf("\r\n\r\n");
    qsizetype bodyStart = headEnd + 4;
    if (headEnd < 0) {
        headEnd = output.indexOf("\n\n");
        bodyStart = headEnd + 2;
    }
    // No blank line means no CGI head, so the backend's standard error is sent back to show why.
    if (headEnd < 0) {
        responder.respond(500, "git http-backend gave no answer: " + backend.readAllStandardError());
        return;
    }
    HttpResponder::Headers headers;
    const int status = readCgiHead(output.left(headEnd), headers);
    responder.respond(status, output.mid(bodyStart), headers);
}

} // namespace testsupport
