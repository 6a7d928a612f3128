// Runs one batch of tool calls through the real tool engine and prints each
// result, for black-box checks of the tools from a shell:
//   tarnwick-tool-batch --root ~/orbit calls.json
// where calls.json holds [{"name": "read_file", "parameters": {"file_path": "README.md"}}].
#include "ToolBatchRunner.h"

#include "Foundation/Paths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <exception>

using namespace duzudevi;

namespace {

QByteArray readCalls(const QString& path)
{
    QFile file;
    // A named file gets its name first and is then opened, both in one comma expression whose
    // value is the result of open. The file object is declared outside, so that its error text is
    // still there for the message.
    const bool opened = path == QStringLiteral("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                    : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw std::runtime_error(("Cannot read " + path + ": " + file.errorString()).toStdString());
    return file.readAll();
}

// A scope holds absolute folders: a relative one is taken from the current folder.
QString absoluteFolder(const QString& folder)
{
    // An absolute folder passes through absoluteFilePath unchanged; started in "/work", the folder
    // "orbit" becomes "/work/orbit".
    return Paths::standardized(QDir::current().absoluteFilePath(folder));
}

std::optional<QString> absoluteFolderOption(const QCommandLineParser& parser, const QString& name)
{
    // Keeps an option that was not given apart from a folder; without this check a missing option
    // would be resolved against the current folder.
    if (!parser.isSet(name))
        return std::nullopt;
    return absoluteFolder(parser.value(name));
}

AgentScope scopeFrom(const QCommandLineParser& parser)
{
    QStringList used;
    for (const QString& folder : parser.values(QStringLiteral("used")))
        used.append(absoluteFolder(folder));
    return AgentScope(absoluteFolderOption(parser, QStringLiteral("root")), used,
                      absoluteFolderOption(parser, QStringLiteral("scratchpad")), parser.isSet(QStringLiteral("everywhere")));
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the parser processes its arguments and before runToolBatch runs an event
    // loop.
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs one batch of tool calls and prints each result."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("root"), QStringLiteral("The chat's project folder."), QStringLiteral("folder")});
    parser.addOption({QStringLiteral("used"), QStringLiteral("A folder of a project the chat uses (repeatable)."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("scratchpad"), QStringLiteral("The chat's scratchpad folder."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("everywhere"), QStringLiteral("The file tools reach every path.")});
    parser.addPositionalArgument(QStringLiteral("calls"), QStringLiteral("JSON file of calls, or - for standard input."));
    // Ends the program by itself for --help and for an unknown option.
    parser.process(application);
    // showHelp exits with status 2 and does not return, so exactly one path is present below.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    // An unreadable file, malformed JSON, a call of the wrong shape or a timeout ends here with
    // status 1. A tool that fails does not: its result prints as success=false and the status is
    // still 0.
    try {
        const QByteArray text = readCalls(parser.positionalArguments().first());
        std::vector<AgentTool> calls = testsupport::toolCallsFromJson(Json::parse(text.toStdString()));
        VidivToolManager engine(std::make_shared<NullLogger>());
        const testsupport::ToolBatchRun batch = testsupport::runToolBatch(engine, std::move(calls), scopeFrom(parser));
        QTextStream(stdout) << testsupport::describeResults(batch.results);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
