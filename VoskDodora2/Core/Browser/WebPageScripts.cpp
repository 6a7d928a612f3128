/*
 * Builds the JavaScript text for browser pages: templates come from the build's resources, and the
 * flags the app decides are spliced in as script literals.
 */
#include "Core/Browser/WebPageScripts.h"

#include <QFile>

namespace vosk::WebPageScripts {

namespace {

QString resourceText(const QString& path)
{
    // A missing resource ends the app, so callers get no error to handle.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The browser script %s is missing from the build", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

WebPageUserScript orientationScript(bool landscape)
{
    // The file is read once. The placeholder is replaced in a copy, so the cached text can serve
    // the next call with the other flag.
    static const QString source = resourceText(QStringLiteral(":/browser/Orientation.js"));
    QString spliced = source;
    spliced.replace(QStringLiteral("__LANDSCAPE__"), flagText(landscape));
    return {QStringLiteral("tarnwick-orientation"), spliced, WebPageWorld::main};
}

QString orientationCall(bool landscape)
{
    return QStringLiteral("typeof window.__voskOrientation === 'object' ? window.__voskOrientation.set(")
        + flagText(landscape) + QStringLiteral(") === true : false");
}

QString settleScript()
{
    static const QString source = resourceText(QStringLiteral(":/browser/Settle.js"));
    return source;
}

} // namespace vosk::WebPageScripts
