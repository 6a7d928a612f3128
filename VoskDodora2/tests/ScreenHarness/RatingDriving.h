#pragma once

#include "ScreenHarness/ScreenSession.h"
#include "ScreenHarness/Screenshot.h"
#include "ScreenHarness/WidgetDriving.h"

#include "Views/Animation/FrameTicker.h"
#include "Screens/Rating/RatingSheet.h"
#include "Views/Controls/ProminentButton.h"
#include "Screens/Feedback/SendFeedbackSheet.h"
#include "Core/Rating/AppStoreReview.h"
#include "Core/Rating/AppStoreReviews.h"
#include "Screens/Rating/ReviewCollage.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>

#include <cstdlib>

// Driving the rating sheet and the feedback form in the launched app: the
// store's reviews as the backend and the cache hold them, the collage's
// pixels, and the form's field, buttons and texts.
namespace vosk::screens {

// The backend's answer to "auth/app-reviews" with these reviews.
inline QByteArray appReviewsAnswer(const AppStoreReviewList& reviews)
{
    return "{\"reviews\":" + encodeAppStoreReviews(reviews) + "}";
}

// The reviews the app keeps in its cache file, as it is on disk now; none
// while there is no readable file.
inline std::optional<AppStoreReviewList> cachedReviews(const ScreenSession& session)
{
    QFile file(session.appFolder() + u'/' + AppStoreReviews::cacheFileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return decodeAppStoreReviews(file.readAll());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The widget's pixels in the screenshot of its window.
inline QImage pixelsOf(const Screenshot& shot, const QWidget* widget, const QRect& area)
{
    const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
    return shot.image().copy(area.translated(origin));
}

// Pixels of the area that stand out from the window's background as text and
// card edges do; an empty collage has none.
inline int pixelsStandingOut(const Screenshot& shot, const QWidget* widget, const QRect& area)
{
    const int background = widget->window()->palette().color(QPalette::Window).lightness();
    return shot.count(widget, area, [&](QColor pixel) { return std::abs(pixel.lightness() - background) > 60; });
}

// Runs until the app's frame ticker has handed out that many frames to a
// watcher of the shown view; whether it did within the wait.
inline bool waitForFrames(QWidget* shownView, int frames)
{
    int seen = 0;
    const FrameTicker::Subscription watcher
        = FrameTicker::shared().subscribe(shownView, [&seen](duzudevi::Date) { ++seen; });
    return waitUntil([&] { return seen >= frames; });
}

// The still strip's card whose read-out label holds the text; none when no card's does.
inline QWidget* stillCardReading(const ReviewCollage& collage, const QString& text)
{
    for (const std::vector<QWidget*>& row : collage.stillCards()) {
        for (QWidget* card : row) {
            if (card->accessibleName().contains(text))
                return card;
        }
    }
    return nullptr;
}

// The feedback form's failure line once it shows a text; empty when it
// shows none within the wait.
inline QString shownFeedbackError(const SendFeedbackSheet& form)
{
    QLabel* line = form.errorLabel();
    waitUntil([&] { return line->isVisible() && !line->text().isEmpty() && !form.isSending(); });
    return line->isVisible() ? line->text() : QString();
}

// The message typed into the form's field, a line break with the Return
// key, and sent with the Send button.
inline void writeAndSendFeedback(const SendFeedbackSheet& form, const QString& message)
{
    const QStringList lines = message.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (index > 0)
            press(form.messageField(), Qt::Key_Return);
        type(form.messageField(), lines[index]);
    }
    click(form.sendButton());
}

// The JSON body of a request, its members by name.
inline QJsonObject jsonBody(const testsupport::HttpRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Whether the body's member names come in the given order in its text.
inline bool keysComeInOrder(const QByteArray& body, const QStringList& keys)
{
    qsizetype last = -1;
    for (const QString& key : keys) {
        const qsizetype at = body.indexOf('"' + key.toUtf8() + "\":");
        if (at <= last)
            return false;
        last = at;
    }
    return true;
}

} // namespace vosk::screens
