/*
 * Builds a licence's file path from its fields, reads the whole file and decodes it as UTF-8.
 * Every failure gives the same replacement sentence, so callers get text to show and no separate
 * error.
 */
#include "Core/Licenses/LicenseText.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

namespace vosk {

namespace {

QString licenseFilePath(const ThirdPartyLicense& license, const QString& root)
{
    QString path = root;
    // Root ":/licenses", folder "fonts", resource "a" and extension "txt" give
    // ":/licenses/fonts/a.txt"; without a folder that part is left out.
    if (license.subdirectory)
        path += u'/' + *license.subdirectory;
    return path + u'/' + license.resource + u'.' + license.fileExtension;
}

} // namespace

QString unloadableLicenseText()
{
    return QCoreApplication::translate("LicenseText", "This license could not be loaded.");
}

QString licenseText(const ThirdPartyLicense& license, const QString& root)
{
    QFile file(licenseFilePath(license, root));
    if (!file.open(QIODevice::ReadOnly))
        return unloadableLicenseText();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    // Both checks come after reading: readAll reports a failure only through the file's error, and
    // the decoder knows of bad bytes only once it has decoded them.
    if (decoder.hasError() || file.error() != QFileDevice::NoError)
        return unloadableLicenseText();
    return text;
}

} // namespace vosk
