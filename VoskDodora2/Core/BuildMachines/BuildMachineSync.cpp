/*
 * Uploads a project snapshot as one binary body and interprets the machine's answer. upload() has
 * writeBody() put the body into a private file on a worker queue, then posts that file and passes
 * the reply to answerOf(). The manifest lists every entry of the snapshot, but only the files to
 * send contribute bytes. Each of those is hashed while it is copied, so a file edited since the
 * snapshot stops the upload instead of arriving under the wrong hash.
 */
#include "Core/BuildMachines/BuildMachineSync.h"

#include "Core/Application/PrivateCopyFolder.h"
#include "Core/BuildMachines/AnswerText.h"
#include "Core/BuildMachines/BuildMachineAddress.h"
#include "Core/BuildMachines/InstanceProviderError.h"
#include "Foundation/HttpClient.h"
#include "Foundation/Paths.h"
#include "Foundation/SerialQueue.h"
#include "Json/Json.h"
#include "Json/JsonText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QUuid>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::BuildMachineSync {

namespace {

using duzudevi::Json;

constexpr qint64 readChunkBytes = 1024 * 1024;

// Made on first use and shared by all uploads; it keeps the file reading and hashing off the
// calling thread.
duzudevi::SerialQueue& bodyQueue()
{
    static duzudevi::SerialQueue queue(QStringLiteral("build-machine-sync"));
    return queue;
}

// Gives for example "sync-1700000000-3FA91C"; the random part tells apart two uploads within the
// same second.
QString manifestID()
{
    return QStringLiteral("sync-%1-%2")
        .arg(QDateTime::currentSecsSinceEpoch())
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(6));
}

Json fileItem(const ProjectSnapshotEntry& entry)
{
    // A link is described by its target alone, without size, hash or mode.
    if (entry.linkTarget)
        return {{"path", entry.path}, {"link", *entry.linkTarget}};
    return {{"path", entry.path}, {"size", entry.size}, {"sha256", entry.sha256}, {"mode", entry.mode}};
}

QByteArray manifestBytes(const ProjectSnapshot& snapshot, const std::vector<ProjectSnapshotEntry>& filesToSend)
{
    Json files = Json::array();
    for (const ProjectSnapshotEntry& entry : snapshot.entries)
        files.push_back(fileItem(entry));
    // The payload bytes follow the manifest without separators, so this list must keep the order
    // in which writeBody() appends the files, and the lengths must be exact.
    Json payloads = Json::array();
    for (const ProjectSnapshotEntry& entry : filesToSend)
        payloads.push_back({{"kind", "full"}, {"path", entry.path}, {"targetSha256", entry.sha256}, {"length", entry.size}});
    const Json manifest = {{"id", manifestID()},
                           {"rootName", duzudevi::Paths::lastComponent(snapshot.baseURL)},
                           {"install", false},
                           {"files", files},
                           {"payloads", payloads}};
    return QByteArray::fromStdString(manifest.dump());
}

InstanceProviderError changedWhileUploading(const QString& path)
{
    return InstanceProviderError(InstanceProviderError::Kind::syncFailed, path + QStringLiteral(" changed while it was being uploaded."));
}

// Closes the file on every way out, including the exceptions of appendFile(). It cannot be copied,
// as two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int value) : m_value(value) { }
    ~Descriptor()
    {
        if (m_value >= 0)
            ::close(m_value);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_value; }

private:
    int m_value;
};

// Copies exactly the entry's recorded length, never through a link, and
// checks that what went is what the snapshot hashed.
void appendFile(QFile& body, const QString& baseFolder, const ProjectSnapshotEntry& entry)
{
    // A negative size can describe no file and would otherwise skip the copy loop.
    if (entry.size < 0)
        throw changedWhileUploading(entry.path);
    const QString path = duzudevi::Paths::appending(baseFolder, entry.path);
    // O_NOFOLLOW makes the open fail when the path itself is now a link, so the files to send must
    // be regular files.
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    // fstat() asks the opened descriptor, so the check concerns the very file that is read, even
    // if the path is replaced meanwhile.
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw changedWhileUploading(entry.path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A file of 300 bytes gets a buffer of 300, one of 5 MiB a buffer of 1 MiB, and an empty one a
    // buffer of 1.
    QByteArray buffer(int(std::min(readChunkBytes, std::max<qint64>(entry.size, 1))), Qt::Uninitialized);
    qint64 missing = entry.size;
    while (missing > 0) {
        // Never asks for more than is missing, so a file that has grown cannot push extra bytes
        // into the body and shift the payloads after it.
        const ssize_t count = ::read(file.get(), buffer.data(), size_t(std::min<qint64>(missing, buffer.size())));
        // A signal interrupted the read before any byte came; nothing is lost by trying again.
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before its recorded length.
        if (count <= 0)
            throw changedWhileUploading(entry.path);
        const QByteArrayView chunk(buffer.constData(), count);
        hash.addData(chunk);
        if (body.write(chunk.data(), chunk.size()) != chunk.size())
            throw InstanceProviderError(InstanceProviderError::Kind::syncFailed, body.errorString());
        missing -= count;
    }
    // Catches an edit that kept the length. An empty file passes through here as well, with the
    // hash of no bytes.
    if (QString::fromLatin1(hash.result().toHex()) != entry.sha256)
        throw changedWhileUploading(entry.path);
}

// The body: the manifest's length (4 bytes, big-endian), the manifest, then
// each payload's bytes. Runs on the worker.
void writeBody(const QString& bodyPath, const ProjectSnapshot& snapshot, const std::vector<ProjectSnapshotEntry>& filesToSend,
               const duzudevi::CancellationToken& cancellation)
{
    QFile body(bodyPath);
    // NewOnly refuses a file that already exists, and only the owner may read or write the new
    // one.
    if (!body.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw InstanceProviderError(InstanceProviderError::Kind::syncFailed, body.errorString());
    const QByteArray manifest = manifestBytes(snapshot, filesToSend);
    uchar length[4];
    // A manifest of 300 bytes gives 00 00 01 2C, whatever the byte order of this machine.
    qToBigEndian(quint32(manifest.size()), length);
    body.write(reinterpret_cast<const char*>(length), 4);
    body.write(manifest);
    for (const ProjectSnapshotEntry& entry : filesToSend) {
        // Asked between files, so a cancellation takes effect once the current file is copied.
        cancellation.throwIfCancelled();
        appendFile(body, snapshot.baseURL, entry);
    }
    // QFile buffers its writes, so a full disk may show only at the flush, which must succeed
    // before the body is sent.
    if (!body.flush() || body.error() != QFileDevice::NoError)
        throw InstanceProviderError(InstanceProviderError::Kind::syncFailed, body.errorString());
    body.close();
}

std::optional<QStringList> textList(const Json& object, const char* key)
{
    const auto member = object.find(key);
    if (member == object.end() || !member->is_array())
        return std::nullopt;
    QStringList texts;
    for (const Json& item : *member) {
        // One item that is no text voids the whole list, rather than giving a shorter one that
        // looks complete. An empty array gives an empty list, which differs from none.
        if (!item.is_string())
            return std::nullopt;
        texts.append(QString::fromStdString(item.get<std::string>()));
    }
    return texts;
}


// The sync answer names its trouble by "error" before "message".
std::optional<QString> messageOf(const Json& object)
{
    if (std::optional<QString> error = AnswerText::stringMember(object, "error"))
        return error;
    return AnswerText::stringMember(object, "message");
}


} // namespace

Answer answerOf(int status, const QByteArray& body)
{
    const std::optional<Json> object = duzudevi::JsonText::parseObject(body);
    if (status < 400) {
        // A success without a JSON object gives the default answer.
        if (!object)
            return {};
        const auto ok = object->find("ok");
        // Only an explicit false refuses; a missing "ok" or one that is no boolean counts as
        // accepted.
        const bool accepted = ok == object->end() || !ok->is_boolean() || ok->get<bool>();
        return {accepted, textList(*object, "needFull"), messageOf(*object)};
    }
    // An error status that names "needFull" is an answer and not a failure: the caller gets the
    // list of paths instead of an exception.
    if (object && object->contains("needFull"))
        return {false, textList(*object, "needFull"), messageOf(*object)};
    throw InstanceProviderError(InstanceProviderError::Kind::syncFailed,
                                QStringLiteral("HTTP %1: ").arg(status) + AnswerText::utf8OrEmpty(body));
}

QCoro::Task<Answer> upload(ProjectSnapshot snapshot, std::vector<ProjectSnapshotEntry> filesToSend, QString apiUrl,
                           QString token, duzudevi::CancellationToken cancellation)
{
    // The body holds the project's files: a private folder of its own,
    // removed with the body however the upload ends.
    const PrivateCopyFolder work(PrivateCopyFolder::Area::temporaryCopies);
    const QString bodyPath = work.filePath(QStringLiteral("tarnwick-sync-body"));
    // The worker gets its own copies of the snapshot and the file list.
    std::function<void()> write = [bodyPath, snapshot, filesToSend, cancellation] {
        writeBody(bodyPath, snapshot, filesToSend, cancellation);
    };
    // The request reads the body from disk, so it must be written completely before the send
    // begins.
    co_await bodyQueue().run(std::move(write));

    const std::optional<QUrl> url = BuildMachineAddress::url(apiUrl, QStringLiteral("/sync"));
    if (!url)
        throw InstanceProviderError(InstanceProviderError::Kind::syncFailed, QStringLiteral("Invalid instance URL"));
    duzudevi::HttpRequest request = BuildMachineAddress::request(*url, "POST", token, std::chrono::seconds(300));
    request.setHeader("Content-Type", "application/octet-stream");
    // The body is passed by path instead of being loaded into memory, so the folder has to last
    // until the send has ended.
    request.bodyFile = bodyPath;
    duzudevi::HttpClient client;
    const duzudevi::HttpResponse response = co_await client.send(request, cancellation);
    co_return answerOf(response.status, response.body);
}

} // namespace vosk::BuildMachineSync
