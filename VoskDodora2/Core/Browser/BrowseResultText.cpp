/*
 * Builds the wording the model reads about a page, from values handed in and without touching the
 * page itself. The functions share no state and can be called in any order. Script answers are
 * read through wholeNumber, so a missing or non-numeric value drops the viewport clause instead of
 * printing a false zero. Failures are worded by their kind and, for time-outs and missing
 * pictures, by the mode too.
 */
#include "Core/Browser/BrowseResultText.h"

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

std::optional<qint64> wholeNumber(const QVariantMap& answer, const QString& key)
{
    const QVariant value = answer.value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return qint64(std::trunc(value.toDouble()));
    default:
        return std::nullopt;
    }
}

} // namespace

QString BrowseResultText::viewportText(const QVariantMap& answer)
{
    const std::optional<qint64> y = wholeNumber(answer, QStringLiteral("y"));
    const std::optional<qint64> height = wholeNumber(answer, QStringLiteral("height"));
    const std::optional<qint64> viewportHeight = wholeNumber(answer, QStringLiteral("viewportHeight"));
    if (!y || !height || !viewportHeight)
        return {};
    // The lower edge stops at the page's end: with y 300, height 1000 and viewportHeight 800 the
    // sum is 1100, so the text says 300 to 1000 of the page's 1000 points. The leading semicolon
    // lets the clause follow other words.
    return QStringLiteral("; the viewport shows %1 to %2 of the page's %3 points")
        .arg(*y)
        .arg(std::min(*height, *y + *viewportHeight))
        .arg(*height);
}

QString BrowseResultText::modeChange(bool isStatic)
{
    return isStatic ? QStringLiteral("The app went to the background since your last call, so the page is painted "
                                     "without a screen now (static mode).")
                    : QStringLiteral("The app is on screen now, so the page renders in full.");
}

QString BrowseResultText::pageDescription(const Page& page)
{
    const QString address = page.url ? shownAddress(*page.url) : QString();
    // Joined with + rather than arg(), so a title that contains %1 stays as the page wrote it.
    // Sizes lose their fraction: 390.7 is shown as 390. Without a url the address is left blank
    // and the rest still appears.
    return QStringLiteral("\nPage: ") + address + QStringLiteral(" \u2014 \"") + page.title + QStringLiteral("\" (")
        + (page.isStatic ? QStringLiteral("static") : QStringLiteral("full")) + QStringLiteral(" mode, ")
        + (page.isPhone ? QStringLiteral("phone") : QStringLiteral("desktop"))
        + (page.isLandscape ? QStringLiteral(" landscape") : QString()) + QStringLiteral(" viewport, ")
        + QString::number(qint64(page.size.width())) + QStringLiteral("\u00d7")
        + QString::number(qint64(page.size.height())) + QStringLiteral(" points).");
}

QString BrowseResultText::staticRendering()
{
    return QStringLiteral(
        "The app was in the background, so the page was painted without a screen: the HTML, CSS and whatever "
        "scripts built into the DOM on load are shown; nothing drawn by requestAnimationFrame or WebGL is, and timers "
        "ran slowly. A canvas game shows at most its page background here; its console output still says whether it "
        "loaded. If what you need did not show (the page looks unfinished or blank, or lacks the motion, canvas or "
        "WebGL the task is about), ask the user to bring the app on screen with action foreground and a short "
        "message, then look again; if it did, carry on in the background.");
}

QString BrowseResultText::flatPicture()
{
    return QStringLiteral("The picture is one flat colour: nothing visible was painted.");
}

QString BrowseResultText::noPageOpen()
{
    return QStringLiteral("The chat's browser has no page open (it shows its start page). If the user named a page, "
                          "open it with action open and its url; otherwise ask them which page they mean.");
}

QString BrowseResultText::failureText(const WebPageFailure& failure)
{
    const QString foregroundAdvice = QStringLiteral(
        "If you need it, ask the user to bring the app on screen with browse action foreground and a short message, "
        "then try again.");
    // The mode comes from the failure itself, and only in static mode is the model told to ask for
    // the app on screen.
    const bool isStatic = failure.mode() == WebPageMode::staticPage;
    switch (failure.kind()) {
    case WebPageFailure::Kind::loadFailed:
        return QStringLiteral("The page failed to load: ") + failure.detail().value_or(QString());
    // The 20 seconds here and the 10 under scriptTimedOut are plain text beside
    // BrowsePageActions::loadLimit and scriptLimit; a change to either limit has to be made here
    // as well.
    case WebPageFailure::Kind::loadTimedOut:
        if (!isStatic)
            return QStringLiteral("The page did not finish loading in 20 seconds (full mode). Try once more, or read "
                                  "what loaded with read.");
        return QStringLiteral("The page did not finish loading in 20 seconds: the app is in the background (static "
                              "mode), where many pages never finish. ")
            + foregroundAdvice + QStringLiteral(" Or read what loaded with read.");
    case WebPageFailure::Kind::snapshotFailed:
        if (!isStatic)
            return QStringLiteral(
                "The page loaded but no picture came back (full mode). Try once more; read still returns its text.");
        return QStringLiteral("The page loaded but could not be pictured: the app is in the background (static mode). ")
            + foregroundAdvice + QStringLiteral(" read still returns its text.");
    case WebPageFailure::Kind::scriptFailed:
        return QStringLiteral("The browser could not run that on the page: ") + failure.detail().value_or(QString());
    case WebPageFailure::Kind::scriptTimedOut:
        if (!isStatic)
            return QStringLiteral(
                "The page did not answer in 10 seconds (full mode). Try once more; read still returns its text.");
        return QStringLiteral("The page did not answer in 10 seconds: the app is in the background (static mode), "
                              "where its scripts may not run. ")
            + foregroundAdvice;
    }
    // The switch has no default, so compilers can warn about a new kind without a sentence; until
    // it gets one, its text is empty.
    return {};
}

QString BrowseResultText::shownAddress(const QUrl& url)
{
    // Only the query and fragment go: /a?b=1#c becomes /a, and host, port and path stay.
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

} // namespace vosk
