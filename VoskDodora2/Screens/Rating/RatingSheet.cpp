/*
 * Builds a column of bottle, words, collage and buttons and passes the clicks on to the owner's
 * callbacks. The main button has two meanings, chosen by m_hasRated: the first click asks for a
 * rating and later ones for a written review. Showing the sheet releases the liquid and starts a
 * refresh of the review store; the sheet handles no reviews itself, as the collage listens to the
 * same store.
 */
#include "Screens/Rating/RatingSheet.h"

#include "Views/Animation/FrameTicker.h"
#include "Views/Controls/AccessibleHeading.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/ProminentButton.h"
#include "Screens/Feedback/SendFeedbackSheet.h"
#include "Foundation/TaskLauncher.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Views/Style/NoltTint.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Core/Rating/AppStoreReviews.h"
#include "Screens/Rating/ReviewCollage.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

constexpr double bottleLevel = 0.5;
constexpr int bottleHeight = 112;
constexpr int textBlockWidth = 320;
constexpr int sideButtonHeight = 36;
constexpr int sheetWidth = 480;
constexpr int shortestSheet = 640;

// A borderless button of the sheet's lower rows.
QPushButton* textButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(TextStyles::font(TextStyle::Body));
    button->setMinimumHeight(sideButtonHeight);
    return button;
}

} // namespace

RatingSheet::RatingSheet(Actions actions, QWidget* window)
    : RatingSheet(std::move(actions), window, AppStoreReviews::shared(), FrameTicker::shared())
{
}

// The callbacks are called without a check, so the owner must set all four.
RatingSheet::RatingSheet(Actions actions, QWidget* window, AppStoreReviews& reviews, FrameTicker& ticker)
    : QDialog(window)
    , m_actions(std::move(actions))
    , m_reviews(reviews)
    , m_bottle(new VoskBottleNoltView(this))
    , m_motion(new NoltSloshMotion(this))
    , m_collage(new ReviewCollage(reviews, ticker, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Rate Tarnwick"));
    // The bottle takes up the sheet's own liquid, drawn empty while it is held.
    m_bottle->setMotion(m_motion);
    connect(m_motion, &NoltSloshMotion::changed, this, &RatingSheet::showLiquid);
    // The signal tells only of later changes, so the starting level is set by hand.
    showLiquid();
    m_bottle->setFlavor(NoltTint::shared().flavor());
    m_bottle->setFixedSize(qRound(bottleHeight * VoskBottleNoltView::widthPerHeight), bottleHeight);
    m_collage->setTint(NoltTint::shared().tintColor(palette()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(36);
    layout->addWidget(m_bottle, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(makeTextBlock(), 0, Qt::AlignHCenter);
    // The collage is the only stretching row, so it takes all the height the fixed parts leave.
    layout->addWidget(m_collage, 1);
    layout->addWidget(makeButtons());
    // A window 900 high gives a sheet 900 high; one 500 high, or no window, gives 640.
    resize(sheetWidth, std::max(shortestSheet, window ? window->height() : shortestSheet));
    // Must come after makeButtons, which creates the two buttons it writes to; before that their
    // pointers are null.
    showTexts();
}

QWidget* RatingSheet::makeTextBlock()
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(24, 0, 24, 24);
    column->setSpacing(6);
    m_title = plainLabel(tr("Help Tarnwick Grow 🙏"), TextStyle::Title3, block, Qt::AlignHCenter);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    markAsHeading(m_title);
    QLabel* pitch = plainLabel(tr("We're a tiny team keeping Tarnwick free. A quick rating helps more people find it."),
        TextStyle::Subheadline, block, Qt::AlignHCenter);
    setTextColor(pitch, standardColor(StandardColor::secondary, palette()));
    column->addWidget(m_title);
    column->addWidget(pitch);
    // The margins of 24 a side count towards the block's width, so 320 + 48 = 368 leaves 320 for
    // the words.
    block->setMaximumWidth(textBlockWidth + 48);
    return block;
}

QWidget* RatingSheet::makeButtons()
{
    auto* buttons = new QWidget(this);
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(28, 12, 28, 8);
    column->setSpacing(6);
    m_mainButton = new ProminentButton(QString(), buttons);
    m_mainButton->setFont(TextStyles::font(TextStyle::Headline));
    m_feedbackButton = textButton(tr("Send Feedback"), buttons);
    QFont feedbackFont = m_feedbackButton->font();
    feedbackFont.setWeight(QFont::Medium);
    m_feedbackButton->setFont(feedbackFont);
    m_closeButton = textButton(QString(), buttons);
    setTextColor(m_closeButton, standardColor(StandardColor::secondary, palette()));
    column->addWidget(m_mainButton);
    column->addSpacing(6);
    column->addWidget(m_feedbackButton);
    column->addWidget(m_closeButton);
    connect(m_mainButton, &QPushButton::clicked, this, &RatingSheet::mainTapped);
    connect(m_feedbackButton, &QPushButton::clicked, this, &RatingSheet::feedbackTapped);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { m_actions.onClose(); });
    return buttons;
}

SendFeedbackSheet* RatingSheet::feedbackSheet() const
{
    return m_feedbackSheet;
}

// Also runs when a hidden sheet is shown again. The liquid and the reviews start over then, but
// m_hasRated stays, so a sheet that was rated keeps offering a review.
void RatingSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing starts the liquid over.
    m_motion->releaseHeldEmpty();
    // Fresh reviews for every showing; an answer after the sheet went away is dropped.
    duzudevi::launchTask(this, QStringLiteral("app_store_reviews"),
                         [reviews = &m_reviews, sheet = QPointer<QObject>(this)] { return reviews->refresh(sheet); });
}

void RatingSheet::mainTapped()
{
    if (m_hasRated) {
        m_actions.onWriteReview();
        return;
    }
    // The state and the texts change before the callback, so the owner already sees hasRated() as
    // true inside onRate. The sheet touches none of its members after either callback, so the
    // owner may close it from there.
    m_hasRated = true;
    showTexts();
    m_actions.onRate();
}

void RatingSheet::feedbackTapped()
{
    // The owner hears of every tap, even when the form is already open and no second one is made.
    m_actions.onSendFeedback();
    m_isSendingFeedback = true;
    // The form is modal over the sheet; one is enough.
    if (m_feedbackSheet)
        return;
    m_feedbackSheet = new SendFeedbackSheet(feedbackEntryPoint, this);
    m_feedbackSheet->setAttribute(Qt::WA_DeleteOnClose);
    // The form deletes itself on closing, so the pointer is cleared as soon as it finishes.
    // Otherwise the next tap would take the dead form for an open one and show nothing.
    connect(m_feedbackSheet, &QDialog::finished, this, [this] {
        m_isSendingFeedback = false;
        m_feedbackSheet = nullptr;
    });
    // open() returns at once, unlike exec(), so the result comes through the finished signal
    // above.
    m_feedbackSheet->open();
}

void RatingSheet::showLiquid()
{
    // The level is worked out from the motion's state at each change: 0 while the liquid is held
    // empty, 0.5 once it is released.
    m_bottle->setLevel(m_motion->isHeldEmpty() ? 0.0 : bottleLevel);
}

void RatingSheet::showTexts()
{
    m_mainButton->setText(m_hasRated ? tr("Write a Review") : tr("Rate Tarnwick"));
    m_closeButton->setText(m_hasRated ? tr("Done") : tr("Not Now"));
}

} // namespace vosk
