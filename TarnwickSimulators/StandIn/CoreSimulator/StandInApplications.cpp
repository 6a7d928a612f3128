/*
 * Keeps a device's installed and launched applications in two files below its data folder and
 * reads them afresh for each question, holding nothing but the folder's path in memory. Installing
 * copies a bundle and records it; launching looks that record up, starts the bundle's program and
 * notes its process identifier under a service label. Terminating finds the process again by that
 * label. Failures reach callers as CoreSimulatorError.
 */
#include "StandIn/CoreSimulator/StandInApplications.h"

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"

#include "RADurerirEdad/Bundles/BundleDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace standin {

using riduzudidoduravavi::coresim::CoreSimulatorError;

namespace {

QVariantMap groupURLs(const QJsonObject& groups)
{
    QVariantMap urls;
    for (auto group = groups.begin(); group != groups.end(); ++group)
        urls.insert(group.key(), QUrl::fromLocalFile(group.value().toString()));
    return urls;
}

// Turns a stored entry into the property names callers look up. The first four are present even
// when the entry lacks them, then as empty strings; the two container properties are left out
// instead, so their presence means there is a container.
QVariantMap propertiesOf(const QString& bundleIdentifier, const QJsonObject& entry)
{
    QVariantMap properties{
        {QStringLiteral("CFBundleIdentifier"), bundleIdentifier},
        {QStringLiteral("CFBundleName"), entry.value(QStringLiteral("name")).toString()},
        {QStringLiteral("Path"), entry.value(QStringLiteral("path")).toString()},
        {QStringLiteral("ApplicationType"), entry.value(QStringLiteral("type")).toString()},
    };
    const QString container = entry.value(QStringLiteral("dataContainer")).toString();
    if (!container.isEmpty())
        properties.insert(QStringLiteral("DataContainer"), QUrl::fromLocalFile(container));
    const QJsonObject groups = entry.value(QStringLiteral("groups")).toObject();
    if (!groups.isEmpty())
        properties.insert(QStringLiteral("GroupContainers"), groupURLs(groups));
    return properties;
}

// The parent folder of the target is made first, but the target itself must not exist: cp -R would
// then put the bundle inside it instead of at that path. A cp that cannot start also gives a
// nonzero result.
bool copyBundleKeepingModes(const QString& from, const QString& to)
{
    // cp keeps the modes, so the bundle's programs stay executable.
    return QDir().mkpath(QFileInfo(to).path()) && QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-R"), from, to}) == 0;
}

// A descriptor of -1 stands for an output that was not asked for or not opened yet.
void closeOutputs(int output, int error)
{
    for (const int descriptor : {output, error}) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
}

} // namespace

StandInApplications::StandInApplications(QString dataPath)
    : m_dataPath(std::move(dataPath))
{
}

// Gives "UIKitApplication:com.example.demo[a1b2][rb-legacy]" for "com.example.demo". Launch and
// terminate compare whole labels, so both must build them here.
QString StandInApplications::serviceName(const QString& bundleIdentifier)
{
    return QStringLiteral("UIKitApplication:") + bundleIdentifier + QStringLiteral("[a1b2][rb-legacy]");
}

// A file that is absent or does not hold a JSON object reads as no applications, which is the
// state of a new device.
QJsonObject StandInApplications::readRecords() const
{
    QFile file(QDir(m_dataPath).filePath(QStringLiteral("applications.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void StandInApplications::writeRecords(const QJsonObject& records) const
{
    QDir().mkpath(m_dataPath);
    // QSaveFile writes to a temporary file and renames it on commit, so another process reading
    // the records finds the old or the new text, not half of one.
    QSaveFile file(QDir(m_dataPath).filePath(QStringLiteral("applications.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(records).toJson()) < 0 || !file.commit())
        throw CoreSimulatorError(0, QStringLiteral("The device could not record its applications."));
}

void StandInApplications::install(const QString& bundlePath)
{
    radureriredad::BundleDescriptor bundle;
    try {
        // The reading error is replaced by a CoreSimulatorError, the one kind of failure install
        // promises its callers.
        bundle = radureriredad::BundleDescriptor::read(bundlePath, false);
    } catch (const duzudevi::UserFacingError& error) {
        throw CoreSimulatorError(1, QStringLiteral("Failed to load Info.plist from bundle at path ") + bundlePath);
    }
    // The bundle keeps its own folder name below a folder named by its identifier: "/tmp/Demo.app"
    // with identifier "com.example.demo" goes to
    // "Containers/Bundle/Application/com.example.demo/Demo.app" in the data folder.
    const QString installed = QDir(m_dataPath).filePath(QStringLiteral("Containers/Bundle/Application/")
                                                        + bundle.identifier + u'/' + QFileInfo(bundlePath).fileName());
    // The whole identifier folder goes, so an earlier bundle with another folder name leaves
    // nothing behind and cp finds no existing target.
    QDir(QFileInfo(installed).path()).removeRecursively();
    if (!copyBundleKeepingModes(bundlePath, installed))
        throw CoreSimulatorError(1, QStringLiteral("The bundle could not be copied to ") + installed);
    // The data container is not emptied, so an application installed again keeps its data.
    const QString container = QDir(m_dataPath).filePath(QStringLiteral("Containers/Data/Application/") + bundle.identifier);
    QDir().mkpath(container);
    record(bundle.identifier, {{QStringLiteral("name"), bundle.name},
                               {QStringLiteral("path"), installed},
                               {QStringLiteral("type"), QStringLiteral("User")},
                               {QStringLiteral("dataContainer"), container}});
}

// An entry already stored under the identifier is replaced whole, not merged with the new one.
void StandInApplications::record(const QString& bundleIdentifier, const QJsonObject& entry)
{
    QJsonObject records = readRecords();
    records.insert(bundleIdentifier, entry);
    writeRecords(records);
}

bool StandInApplications::isInstalled(const QString& bundleIdentifier) const
{
    return readRecords().contains(bundleIdentifier);
}

std::optional<QVariantMap> StandInApplications::properties(const QString& bundleIdentifier) const
{
    const QJsonObject records = readRecords();
    if (!records.contains(bundleIdentifier))
        return std::nullopt;
    return propertiesOf(bundleIdentifier, records.value(bundleIdentifier).toObject());
}

QVariantMap StandInApplications::all() const
{
    QVariantMap applications;
    const QJsonObject records = readRecords();
    for (auto entry = records.begin(); entry != records.end(); ++entry)
        applications.insert(entry.key(), propertiesOf(entry.key(), entry.value().toObject()));
    return applications;
}

void StandInApplications::uninstall(const QString& bundleIdentifier)
{
    QJsonObject records = readRecords();
    if (!records.contains(bundleIdentifier))
        throw CoreSimulatorError(2, QStringLiteral("The application ") + bundleIdentifier + QStringLiteral(" is not installed."));
    const QString path = records.value(bundleIdentifier).toObject().value(QStringLiteral("path")).toString();
    QDir(QFileInfo(path).path()).removeRecursively();
    records.remove(bundleIdentifier);
    writeRecords(records);
}

std::vector<std::pair<qint32, QString>> StandInApplications::readServices() const
{
    std::vector<std::pair<qint32, QString>> services;
    QFile file(QDir(m_dataPath).filePath(QStringLiteral("launchd-services.tsv")));
    if (!file.open(QIODevice::ReadOnly))
        return services;
    // The empty piece after the last line break has one word, not two, and is dropped like other
    // malformed lines. A first word that is no number reads as 0, which terminate treats as not
    // running.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.split('\t');
        if (words.size() == 2)
            services.emplace_back(words[0].toInt(), QString::fromUtf8(words[1]));
    }
    return services;
}

// Rewrites the whole list. Unlike writeRecords it does not make the data folder, which must
// already exist; for a launch it does, as the application's record was read from there.
void StandInApplications::writeServices(const std::vector<std::pair<qint32, QString>>& services) const
{
    QSaveFile file(QDir(m_dataPath).filePath(QStringLiteral("launchd-services.tsv")));
    QByteArray text;
    for (const auto& [pid, label] : services)
        text += QByteArray::number(pid) + '\t' + label.toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit())
        throw CoreSimulatorError(0, QStringLiteral("The device could not record its services."));
}

int StandInApplications::openOutput(const QVariant& path) const
{
    // An option missing from the launch options arrives as an invalid variant, so nothing is
    // opened and no file is made.
    if (!path.isValid())
        return -1;
    const QString resolved = QDir::cleanPath(QDir(m_dataPath).filePath(path.toString()));
    // Appending lets output of successive launches collect in one file, and lets both outputs name
    // the same file without overwriting each other. The file is created when absent, but its
    // folder is not. The close-on-exec flag keeps the descriptor itself out of other programs this
    // process starts.
    const int descriptor = ::open(QFile::encodeName(resolved).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw CoreSimulatorError(5, QStringLiteral("The output ") + resolved + QStringLiteral(" cannot be opened."));
    return descriptor;
}

qint32 StandInApplications::launch(const QString& bundleIdentifier, const QVariantMap& options,
                                   const StandInProcessPlace& place)
{
    const std::optional<QVariantMap> found = properties(bundleIdentifier);
    if (!found)
        throw CoreSimulatorError(2, QStringLiteral("The application ") + bundleIdentifier + QStringLiteral(" is not installed."));
    // The program comes from the recorded path, so changing the layout in install needs no change
    // here.
    const QString program = QDir(found->value(QStringLiteral("Path")).toString()).filePath(QStringLiteral("run"));
    radureriredad::EnvironmentMap environment;
    const QVariantMap given = options.value(QStringLiteral("environment")).toMap();
    for (auto entry = given.begin(); entry != given.end(); ++entry)
        environment[entry.key()] = entry.value().toString();
    const int output = openOutput(options.value(QStringLiteral("stdout")));
    // Starts at -1 and is opened inside the try block, so that when the error output cannot be
    // opened the standard output is still closed.
    int error = -1;
    radureriredad::LaunchedProcess launched;
    try {
        error = openOutput(options.value(QStringLiteral("stderr")));
        launched = spawnInDevice(program, options.value(QStringLiteral("arguments")).toStringList(), environment, output,
                                 error, place);
    } catch (const duzudevi::UserFacingError& failure) {
        closeOutputs(output, error);
        throw CoreSimulatorError(6, failure.message());
    }
    // The outputs were needed here only for starting the process; kept open, each launch would use
    // up descriptors.
    closeOutputs(output, error);
    // A debugger continues an app that waits for it.
    if (options.value(QStringLiteral("wait_for_debugger")).toInt() == 1)
        ::kill(launched.processIdentifier, SIGSTOP);
    std::vector<std::pair<qint32, QString>> services = readServices();
    // An older line with the same label is dropped before the new one is added. Terminate takes
    // the first match, so a leftover line would lead it to the earlier process.
    std::erase_if(services, [&](const auto& service) { return service.second == serviceName(bundleIdentifier); });
    services.emplace_back(launched.processIdentifier, serviceName(bundleIdentifier));
    writeServices(services);
    return launched.processIdentifier;
}

void StandInApplications::terminate(const QString& bundleIdentifier)
{
    std::vector<std::pair<qint32, QString>> services = readServices();
    const auto found = std::find_if(services.begin(), services.end(),
                                    [&](const auto& service) { return service.second == serviceName(bundleIdentifier); });
    // Signal 0 delivers nothing and only tests that the process can be signalled. The check for
    // positive numbers must come first, because kill reads 0 and negative numbers as process
    // groups.
    if (found == services.end() || found->first <= 0 || ::kill(found->first, 0) != 0)
        throw CoreSimulatorError(3, QStringLiteral("The application ") + bundleIdentifier + QStringLiteral(" is not running."));
    ::kill(found->first, SIGKILL);
    // The line is removed after the kill, so terminating again reports that the application is not
    // running.
    services.erase(found);
    writeServices(services);
}

} // namespace standin
