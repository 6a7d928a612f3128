#include "RIDuzudidodUravavi/LaunchCtl/LaunchCtlListing.h"

#include "RIDuzudidodUravavi/LaunchCtl/SimulatorLaunchCtlError.h"

namespace riduzudidoduravavi::LaunchCtlListing {

namespace {

const QString applicationPrefix = QStringLiteral("UIKitApplication:");

QStringList wordsOf(const QString& line)
{
    QStringList words;
    qsizetype start = 0;
    for (qsizetype index = 0; index <= line.size(); ++index) {
        if (index == line.size() || line[index] == u' ' || line[index] == u'\t') {
            words.append(line.mid(start, index - start));
            start = index + 1;
        }
    }
    return words;
}

std::optional<ServiceNameAndProcessIdentifier> parsedOrNone(const QString& line)
{
    try {
        return parseLine(line);
    } catch (const SimulatorLaunchCtlError&) {
        return std::nullopt;
    }
}

} // namespace

ServiceNameAndProcessIdentifier parseLine(const QString& line)
{
    const QStringList words = wordsOf(line);
    if (words.size() != 3)
        throw SimulatorLaunchCtlError::malformedListLine(words);
    if (words[0] == QStringLiteral("-"))
        return {words[2], -1};
    bool isNumber = false;
    const qint32 processIdentifier = words[0].toInt(&isNumber);
    if (!isNumber || processIdentifier <= 0)
        throw SimulatorLaunchCtlError::invalidProcessIdentifier(words[0], words);
    return {words[2], processIdentifier};
}

ServiceListing services(const QString& output)
{
    const QStringList lines = output.split(u'\n');
    if (lines.size() <= 1)
        throw SimulatorLaunchCtlError::insufficientOutput(output);
    ServiceListing listing;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        if (const std::optional<ServiceNameAndProcessIdentifier> service = parsedOrNone(line))
            listing[service->serviceName] = service->processIdentifier > 0 ? std::optional<qint32>(service->processIdentifier)
                                                                           : std::nullopt;
    }
    return listing;
}

ServiceProcessIdentifiers matching(const QString& output, const QRegularExpression& expression)
{
    ServiceProcessIdentifiers found;
    for (const QString& line : output.split(u'\n')) {
        if (!expression.match(line).hasMatch())
            continue;
        if (const std::optional<ServiceNameAndProcessIdentifier> service = parsedOrNone(line))
            found[service->serviceName] = service->processIdentifier;
    }
    return found;
}

std::optional<QString> applicationBundleIdentifier(const QString& serviceName)
{
    const qsizetype prefix = serviceName.indexOf(applicationPrefix);
    if (prefix < 0)
        return std::nullopt;
    const qsizetype start = prefix + applicationPrefix.size();
    const qsizetype bracket = serviceName.indexOf(u'[', start);
    return serviceName.mid(start, bracket < 0 ? -1 : bracket - start);
}

} // namespace riduzudidoduravavi::LaunchCtlListing
