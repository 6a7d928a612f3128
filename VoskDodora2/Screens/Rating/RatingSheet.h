#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace vosk {

class AppStoreReviews;
class FrameTicker;
class NoltSloshMotion;
class ReviewCollage;
class SendFeedbackSheet;
class VoskBottleNoltView;

// The sheet that asks for a rating, modal in the window it is shown over:
// the bottle, a few words, a drifting collage of store reviews and the
// buttons. It never closes itself: its close button calls onClose and the
// owner closes it. Escape or the window's close button close it as a swipe
// would. Each showing asks the review store for fresh reviews.
class RatingSheet : public QDialog {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onRate;
        std::function<void()> onWriteReview;
        std::function<void()> onSendFeedback;
        std::function<void()> onClose;
    };

    static inline const QString feedbackEntryPoint = QStringLiteral("rating_sheet");

    RatingSheet(Actions actions, QWidget* window);
    RatingSheet(Actions actions, QWidget* window, AppStoreReviews& reviews, FrameTicker& ticker);

    bool hasRated() const { return m_hasRated; }
    bool isSendingFeedback() const { return m_isSendingFeedback; }

    QLabel* title() const { return m_title; }
    QPushButton* mainButton() const { return m_mainButton; }
    QPushButton* feedbackButton() const { return m_feedbackButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    ReviewCollage* collage() const { return m_collage; }
    VoskBottleNoltView* bottle() const { return m_bottle; }
    // The bottle's liquid, the sheet's own.
    NoltSloshMotion& motion() const { return *m_motion; }
    // The feedback form while it is open over the sheet; none otherwise.
    SendFeedbackSheet* feedbackSheet() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mainTapped();
    void feedbackTapped();
    void showTexts();
    void showLiquid();
    QWidget* makeTextBlock();
    QWidget* makeButtons();

    Actions m_actions;
    AppStoreReviews& m_reviews;
    bool m_hasRated = false;
    bool m_isSendingFeedback = false;
    VoskBottleNoltView* m_bottle;
    NoltSloshMotion* m_motion;
    QLabel* m_title = nullptr;
    ReviewCollage* m_collage;
    QPushButton* m_mainButton = nullptr;
    QPushButton* m_feedbackButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    SendFeedbackSheet* m_feedbackSheet = nullptr;
};

} // namespace vosk
