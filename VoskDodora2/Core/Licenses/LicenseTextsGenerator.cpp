// A build step: writes the licence text of each component the build links or
// ships, made from its package's copyright file (or, for a vendored
// component, its own licence file, which passes through unchanged), and the
// list of rows (licenses.json) the application reads.
//
// Usage: LicenseTextsGenerator <output folder> <common licences folder>
//            (<display name> <resource name> <copyright file> <licence>)...
//
// The licence is read from the copyright file's "Files: *" paragraph when it
// is "-"; else it names the licence of a copyright file written without one.

#include "Core/Licenses/DebianCopyright.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>

namespace {

bool fail(const QString& message)
{
    std::fprintf(stderr, "LicenseTextsGenerator: %s\n", qPrintable(message));
    return false;
}

bool writeFile(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    // A text that fits Qt's buffer reaches the disk only in commit(), which
    // would rename a cut-short file into place without saying so.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.flush()
        || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

bool writeComponent(const QString& outputFolder, const QString& commonLicenses, const QString& name,
    const QString& resource, const QString& copyrightPath, const QString& givenLicense, QJsonArray& rows)
{
    QFile copyrightFile(copyrightPath);
    if (!copyrightFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1 (is the package installed?)").arg(copyrightPath));
    const std::optional<QString> license = givenLicense != QLatin1String("-")
        ? std::optional<QString>(givenLicense)
        : vosk::DebianCopyright::licenseOfAllFiles(QString::fromUtf8(copyrightFile.readAll()));
    if (!license)
        return fail(QStringLiteral("%1 has no \"Files: *\" paragraph with a License").arg(copyrightPath));
    const std::optional<QString> text = vosk::DebianCopyright::packageLicenseText(copyrightPath, commonLicenses);
    if (!text)
        return fail(QStringLiteral("cannot read the texts of %1 as UTF-8").arg(copyrightPath));
    rows.append(QJsonObject{{"name", name}, {"license", *license}, {"resource", resource}});
    return writeFile(outputFolder + u'/' + resource + QStringLiteral(".txt"), text->toUtf8());
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    if (arguments.size() < 2 || (arguments.size() - 2) % 4 != 0) {
        fail(QStringLiteral("expected an output folder, a common licences folder and for each component its display "
                            "name, resource name, copyright file and licence"));
        return 2;
    }
    const QString outputFolder = arguments.takeFirst();
    const QString commonLicenses = arguments.takeFirst();
    if (!QDir().mkpath(outputFolder)) {
        fail(QStringLiteral("cannot make %1").arg(outputFolder));
        return 1;
    }
    QJsonArray rows;
    for (qsizetype index = 0; index < arguments.size(); index += 4)
        if (!writeComponent(outputFolder, commonLicenses, arguments[index], arguments[index + 1], arguments[index + 2],
                arguments[index + 3], rows))
            return 1;
    return writeFile(outputFolder + QStringLiteral("/licenses.json"), QJsonDocument(rows).toJson()) ? 0 : 1;
}
