#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

namespace vosk {

// The sheet that asks for a rating, modal in the window it is shown over.
// It never closes itself: its close button calls onClose and the owner
// closes it. Escape or the window's close button close it as a swipe would.
class RatingSheet : public QDialog {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onRate;
        std::function<void()> onWriteReview;
        std::function<void()> onSendFeedback;
        std::function<void()> onClose;
    };

    RatingSheet(Actions actions, QWidget* window);

    bool hasRated() const { return m_hasRated; }
    bool isSendingFeedback() const { return m_isSendingFeedback; }

    QPushButton* mainButton() const { return m_mainButton; }
    QPushButton* feedbackButton() const { return m_feedbackButton; }
    QPushButton* closeButton() const { return m_closeButton; }

private:
    void mainTapped();
    void feedbackTapped();
    void showTexts();

    Actions m_actions;
    bool m_hasRated = false;
    bool m_isSendingFeedback = false;
    QPushButton* m_mainButton;
    QPushButton* m_feedbackButton;
    QPushButton* m_closeButton;
};

} // namespace vosk
