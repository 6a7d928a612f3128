/*
 * Builds the two scripts a landing page gets, or an empty list when the address is invalid or
 * empty. The configuration sets a global at document creation, before the loader runs at document
 * ready, and both carry the same pixel ID. The address is the only outside text put into the
 * source, and it goes in as a quoted string.
 */
#include "Screens/Ads/AdPixelScripts.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace vosk::AdPixelScripts {

namespace {

// JSON is written as a one-element array and its brackets are cut off: a"b becomes ["a\"b"], and
// dropping the first and last byte leaves "a\"b", quotes included.
QString quoted(const QString& text)
{
    // A JSON string is a JavaScript string.
    const QByteArray json = QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString configuration()
{
    return QStringLiteral("window.ORVANE_PIXEL_CONFIG = {\n    inAppBrowser: true,\n    pixel_id: \"%1\"\n};").arg(pixelID);
}

// The network's standard asynchronous loader: calls queue until its script has come.
QString loader(const QUrl& pixelScript)
{
    // Both values go into one arg call, which fills them in a single pass, so a percent sequence
    // in the encoded address is not taken for a placeholder.
    return QStringLiteral(R"JS((function (w, d, s, u, n) {
  w.OrvanePixelObject = n;
  w[n] = w[n] || function () { (w[n].q = w[n].q || []).push(arguments); };
  w[n].l = 1 * new Date();
  var element = d.createElement(s);
  var first = d.getElementsByTagName(s)[0];
  element.async = 1;
  element.src = u;
  if (first && first.parentNode) first.parentNode.insertBefore(element, first);
  else (d.head || d.documentElement).appendChild(element);
})(window, document, "script", %1, "orvane");
orvane("init", "%2");)JS")
        .arg(quoted(pixelScript.toString(QUrl::FullyEncoded)), pixelID);
}

QWebEngineScript script(const QString& name, const QString& source, QWebEngineScript::InjectionPoint point)
{
    QWebEngineScript made;
    made.setName(name);
    made.setSourceCode(source);
    made.setInjectionPoint(point);
    made.setRunsOnSubFrames(false);
    // The page itself reads the globals.
    made.setWorldId(QWebEngineScript::MainWorld);
    return made;
}

} // namespace

QList<QWebEngineScript> of(const QUrl& pixelScript)
{
    if (!pixelScript.isValid() || pixelScript.isEmpty())
        return {};
    return {script(QStringLiteral("orvane-pixel-config"), configuration(), QWebEngineScript::DocumentCreation),
            script(QStringLiteral("orvane-pixel-loader"), loader(pixelScript), QWebEngineScript::DocumentReady)};
}

} // namespace vosk::AdPixelScripts
