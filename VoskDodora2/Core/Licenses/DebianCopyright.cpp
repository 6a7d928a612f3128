#include "Core/Licenses/DebianCopyright.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace vosk::DebianCopyright {

namespace {

const QString commonLicensesPath = QStringLiteral("/usr/share/common-licenses/");

bool isContinuationLine(const QString& line)
{
    return line.startsWith(u' ') || line.startsWith(u'\t');
}

struct Field {
    QString name;
    // Never empty: the first entry is what follows the colon, possibly an empty string, and
    // continuation lines come after it. licenseOfAllFiles relies on this.
    QStringList lines;
};

using Paragraph = QList<Field>;

QList<Paragraph> paragraphsOf(const QString& copyright)
{
    QList<Paragraph> paragraphs;
    Paragraph paragraph;
    for (const QString& line : QString(copyright).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            if (!paragraph.isEmpty())
                paragraphs.append(std::exchange(paragraph, {}));
        } else if (isContinuationLine(line)) {
            if (!paragraph.isEmpty())
                paragraph.last().lines.append(line.trimmed());
        } else if (const qsizetype colon = line.indexOf(u':'); colon > 0) {
            // "Files: *" gives the name Files and the first line *. A line without a colon, or
            // with nothing before it, is skipped.
            paragraph.append({line.left(colon).trimmed(), {line.mid(colon + 1).trimmed()}});
        }
    }
    if (!paragraph.isEmpty())
        paragraphs.append(paragraph);
    return paragraphs;
}

const Field* fieldOf(const Paragraph& paragraph, QStringView name)
{
    for (const Field& field : paragraph)
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

bool coversAllFiles(const Paragraph& paragraph)
{
    const Field* files = fieldOf(paragraph, u"Files");
    return files && files->lines.join(u' ').split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("*"));
}

std::optional<QString> readUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    // readAll gives no sign of its own when reading fails partway, so the file's error is checked
    // too.
    if (decoder.hasError() || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return text;
}

// The name as the folder holds it: with the sentence's full stops after it
// taken away when only that names a file.
std::optional<QString> existingLicenseName(QString name, const QString& folder)
{
    // For "GPL-2." the full name is tried first; if there is no such file, the stop is taken off
    // and "GPL-2" is tried.
    while (!name.isEmpty()) {
        if (QFileInfo(folder + u'/' + name).isFile())
            return name;
        if (!name.endsWith(u'.'))
            break;
        name.chop(1);
    }
    return std::nullopt;
}

} // namespace

QString withEmptyLines(const QString& copyright)
{
    QStringList lines = copyright.split(u'\n');
    for (QString& line : lines) {
        // The text was split at line feeds alone, so a carriage return is set aside for the test
        // and put back.
        const bool carriageReturn = line.endsWith(u'\r');
        const QStringView content = carriageReturn ? QStringView(line).chopped(1) : QStringView(line);
        if (isContinuationLine(content.toString()) && content.trimmed() == u".")
            line = carriageReturn ? QStringLiteral("\r") : QString();
    }
    return lines.join(u'\n');
}

std::optional<QString> licenseOfAllFiles(const QString& copyright)
{
    for (const Paragraph& paragraph : paragraphsOf(copyright)) {
        if (!coversAllFiles(paragraph))
            continue;
        const Field* license = fieldOf(paragraph, u"License");
        // The first paragraph covering all files decides, even when it names no license.
        if (!license || license->lines.first().isEmpty())
            return std::nullopt;
        return license->lines.first();
    }
    return std::nullopt;
}

// The text is searched for the fixed system path, while the names found are looked up in
// commonLicensesFolder.
QStringList namedCommonLicenses(const QString& copyright, const QString& commonLicensesFolder)
{
    // Names are plain file names: no folder separator can reach outside the folder.
    static const QRegularExpression reference(
        QRegularExpression::escape(commonLicensesPath) + QStringLiteral("([A-Za-z0-9][A-Za-z0-9.+_-]*)"));
    QStringList names;
    for (const QRegularExpressionMatch& match : reference.globalMatch(copyright)) {
        const std::optional<QString> name = existingLicenseName(match.captured(1), commonLicensesFolder);
        if (name && !names.contains(*name))
            names.append(*name);
    }
    return names;
}

std::optional<QString> packageLicenseText(const QString& copyrightPath, const QString& commonLicensesFolder)
{
    const std::optional<QString> copyright = readUtf8(copyrightPath);
    if (!copyright)
        return std::nullopt;
    QString text = withEmptyLines(*copyright);
    // Names come from the package's own text, so references inside an appended license are not
    // followed.
    for (const QString& name : namedCommonLicenses(*copyright, commonLicensesFolder)) {
        const std::optional<QString> license = readUtf8(commonLicensesFolder + u'/' + name);
        if (!license)
            return std::nullopt;
        // Ends the last line first, so that the next line feed leaves an empty line between the
        // texts.
        if (!text.endsWith(u'\n'))
            text += u'\n';
        text += u'\n' + *license;
    }
    return text;
}

} // namespace vosk::DebianCopyright
