#include "DODuvozedevEvoveved/FrameworkBridge/FrameworkBridge.h"

#include "DODuvozedevEvoveved/FrameworkBridge/VidevurazArivuduzoVevezoError.h"

#include "RADurerirEdad/Bundles/BundledResources.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <stdexcept>

namespace dodbridge {

namespace {

// The text of a stream, none when it is not valid UTF-8.
std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Standard error first, then standard output; streams that are empty or not UTF-8 are left out.
QString failureOutput(const FrameworkBridgeRun& run)
{
    QStringList parts;
    for (const QByteArray* stream : {&run.standardError, &run.standardOutput}) {
        const std::optional<QString> text = utf8Text(*stream);
        if (text && !text->isEmpty())
            parts << *text;
    }
    return parts.join(QLatin1Char('\n'));
}

} // namespace

QString frameworkBridgeToolName(radureriredad::ProductFamily family)
{
    switch (family) {
    case radureriredad::ProductFamily::appleTV:
        return QStringLiteral("VidevurazArivuduzoVevezo-tvOS");
    case radureriredad::ProductFamily::appleWatch:
        return QStringLiteral("VidevurazArivuduzoVevezo-watchOS");
    default:
        return QStringLiteral("VidevurazArivuduzoVevezo-iOS");
    }
}

std::optional<QString> frameworkBridgePath(radureriredad::ProductFamily family)
{
    const std::optional<QString> resources = radureriredad::BundledResources::directoryPath();
    if (!resources)
        return std::nullopt;
    const QString path = QDir(*resources).filePath(frameworkBridgeToolName(family));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

QCoro::Task<QString> runFrameworkBridge(FrameworkBridgeRunner runner, radureriredad::LoggerPointer logger,
                                        radureriredad::ProductFamily family, QString command, QString verb, QStringList arguments)
{
    const std::optional<QString> path = frameworkBridgePath(family);
    if (!path)
        throw VidevurazArivuduzoVevezoError::binaryMissing();
    const QStringList fullArguments = QStringList{command, verb} + arguments;
    const FrameworkBridgeRun run = co_await runner(*path, fullArguments);
    if (run.exitCode != 0)
        throw VidevurazArivuduzoVevezoError::commandFailed(command + QLatin1Char(' ') + verb, run.exitCode, failureOutput(run));
    logger->log(QStringLiteral("VidevurazArivuduzoVevezo ") + command + QLatin1Char(' ') + verb + QStringLiteral(" completed successfully"));
    co_return utf8Text(run.standardOutput).value_or(QString());
}

int motionStateFromBridgeAnswer(const QString& answer)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::invalid_argument("the orientation answer is not a JSON object");
    const QJsonValue orientation = document.object().value(QStringLiteral("orientation"));
    if (!orientation.isDouble() || orientation.toDouble() != double(orientation.toInteger()))
        throw std::invalid_argument("the orientation answer has no whole number \"orientation\"");
    return int(orientation.toInteger());
}

} // namespace dodbridge
