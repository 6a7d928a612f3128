#include "Screens/Transcript/FormCardView.h"

#include "Screens/Transcript/CardChoiceRow.h"
#include "Screens/Transcript/FormContinueButton.h"
#include "Views/Controls/ProminentButton.h"

#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedFlavor.h"

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Card;

Card viewCard(std::optional<QStringList> options = std::nullopt, bool multiSelect = false)
{
    Card card;
    card.id = QStringLiteral("card");
    card.title = QStringLiteral("Which colours should the roses be?");
    card.type.options = std::move(options);
    card.type.multiSelect = multiSelect;
    return card;
}

const QStringList viewColours{QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};

QPalette cardPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0, 122, 255));
    palette.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    return palette;
}

// Cards in a window of a fixed width, as the transcript lays them out.
class FormCardViewTest : public ::testing::Test {
protected:
    FormCardViewTest()
    {
        window.setPalette(cardPalette());
        window.setAutoFillBackground(true);
        window.resize(560, 600);
        new QVBoxLayout(&window);
    }

    FormCardView* place(Card card, QString pending = {}, bool isCompleted = false,
                        std::optional<QString> response = std::nullopt)
    {
        auto* view = new FormCardView(std::move(card), isCompleted, std::move(response), std::move(pending), &window);
        static_cast<QVBoxLayout*>(window.layout())->addWidget(view, 0, Qt::AlignTop);
        window.show();
        QCoreApplication::processEvents();
        return view;
    }

    void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    std::vector<bool> chosen(const FormCardView& view) const
    {
        std::vector<bool> rows;
        for (const CardChoiceRow* row : view.choiceRows())
            rows.push_back(row->isSelected());
        return rows;
    }

    PinnedFont font;
    ManualAnimationClock clock;
    QWidget window;
};

} // namespace

TEST_F(FormCardViewTest, AnOpenCardShowsARowPerOptionOrAFieldForFreeText)
{
    auto* multiple = place(viewCard(viewColours, true));
    ASSERT_EQ(multiple->choiceRows().size(), 3);
    EXPECT_EQ(multiple->choiceRows()[1]->title(), QStringLiteral("Green"));
    EXPECT_EQ(multiple->choiceRows()[1]->style(), CardChoiceRow::ChoiceStyle::checkbox);
    EXPECT_EQ(multiple->answerField(), nullptr);
    EXPECT_EQ(multiple->titleLabel()->text(), QStringLiteral("Which colours should the roses be?"));

    auto* single = place(viewCard(viewColours, false));
    EXPECT_EQ(single->choiceRows()[0]->style(), CardChoiceRow::ChoiceStyle::radio);

    for (const auto& options : {std::optional<QStringList>(), std::optional<QStringList>(QStringList{})}) {
        auto* free = place(viewCard(options));
        EXPECT_TRUE(free->choiceRows().isEmpty());
        ASSERT_NE(free->answerField(), nullptr);
        EXPECT_EQ(free->answerField()->placeholderText(), QStringLiteral("Type your answer"));
    }
}

TEST_F(FormCardViewTest, TapsOnRowsWriteThePendingAnswerAtOnce)
{
    auto* view = place(viewCard(viewColours, true), QStringLiteral("2, x,0,,2"));
    QSignalSpy written(view, &FormCardView::pendingResponseChanged);
    EXPECT_EQ(chosen(*view), (std::vector<bool>{true, false, true}));

    tap(view->choiceRows()[1]);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written.takeFirst().at(0).toString(), QStringLiteral("0,1,2"));
    EXPECT_EQ(chosen(*view), (std::vector<bool>{true, true, true}));

    view->setPendingResponse(QStringLiteral("7"));
    EXPECT_EQ(chosen(*view), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(written.isEmpty()) << "the owner's own answer is not echoed back";
    tap(view->choiceRows()[0]);
    EXPECT_EQ(written.takeFirst().at(0).toString(), QStringLiteral("0,7"));

    view->setPendingResponse(QStringLiteral("0"));
    tap(view->choiceRows()[0]);
    EXPECT_EQ(written.takeFirst().at(0).toString(), QString()) << "the only chosen row taken back";

    auto* single = place(viewCard(viewColours), QStringLiteral("Purple"));
    QSignalSpy singleWritten(single, &FormCardView::pendingResponseChanged);
    EXPECT_EQ(chosen(*single), (std::vector<bool>{false, false, false}));
    tap(single->choiceRows()[2]);
    tap(single->choiceRows()[2]);
    ASSERT_EQ(singleWritten.size(), 2);
    EXPECT_EQ(singleWritten.at(1).at(0).toString(), QStringLiteral("Blue")) << "a second tap keeps the choice";
    EXPECT_EQ(chosen(*single), (std::vector<bool>{false, false, true}));
}

TEST_F(FormCardViewTest, OnlyTheCapsuleTakesTaps)
{
    auto* view = place(viewCard(viewColours));
    QSignalSpy written(view, &FormCardView::pendingResponseChanged);
    CardChoiceRow* row = view->choiceRows()[0];
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(written.isEmpty()) << "the corner lies outside the capsule";
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->height() / 2, row->height() / 2));
    EXPECT_EQ(written.size(), 1);
}

TEST_F(FormCardViewTest, TypingWritesTheTextAsTypedAndTheFieldShowsTwoToFiveLines)
{
    auto* view = place(viewCard());
    QSignalSpy written(view, &FormCardView::pendingResponseChanged);
    QPlainTextEdit* field = view->answerField();
    const int lineSpacing = field->fontMetrics().lineSpacing();
    EXPECT_EQ(field->height(), 2 * lineSpacing);

    QTest::keyClicks(field, QStringLiteral(" Rosa "));
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.last().at(0).toString(), QStringLiteral(" Rosa "));
    EXPECT_EQ(view->pendingResponse(), QStringLiteral(" Rosa "));

    view->setPendingResponse(QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    QCoreApplication::processEvents();
    EXPECT_EQ(field->height(), 3 * lineSpacing);
    view->setPendingResponse(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    QCoreApplication::processEvents();
    EXPECT_EQ(field->height(), 5 * lineSpacing) << "a longer answer scrolls";
}

TEST_F(FormCardViewTest, DescriptionsAndRecordedAnswers)
{
    Card card = viewCard();
    card.description = QString();
    EXPECT_EQ(place(card)->descriptionLabel(), nullptr);
    card.description = QStringLiteral("   ");
    auto* spaces = place(card);
    ASSERT_NE(spaces->descriptionLabel(), nullptr);
    EXPECT_GT(spaces->descriptionLabel()->height(), 0) << "shown as an empty line";

    struct Case {
        std::optional<QString> response;
        bool skipped;
    };
    for (const Case& recorded : {Case{std::nullopt, true}, Case{QStringLiteral(" \n\t "), true},
                                 Case{QStringLiteral(" Red, Blue "), false}}) {
        auto* view = place(viewCard(viewColours, true), QString(), true, recorded.response);
        EXPECT_TRUE(view->choiceRows().isEmpty());
        EXPECT_EQ(view->answerField(), nullptr);
        if (recorded.skipped) {
            ASSERT_NE(view->skippedLabel(), nullptr);
            EXPECT_EQ(view->skippedLabel()->text(), QStringLiteral("Skipped"));
            EXPECT_TRUE(view->skippedLabel()->font().italic());
        } else {
            ASSERT_NE(view->responseLabel(), nullptr);
            EXPECT_EQ(view->responseLabel()->text(), QStringLiteral(" Red, Blue ")) << "shown as stored";
        }
        EXPECT_DOUBLE_EQ(view->opacity(), FormCardView::completedOpacity);
    }
}

TEST_F(FormCardViewTest, ACompletedCardFadesToItsDimmedLookOverAFifthOfASecond)
{
    auto* view = place(viewCard(viewColours), QStringLiteral("Red"));
    EXPECT_DOUBLE_EQ(view->opacity(), 1);
    view->setEntry(viewCard(viewColours), true, QStringLiteral("Red"));
    ASSERT_NE(view->responseLabel(), nullptr);
    clock.advance(std::chrono::milliseconds(0));
    clock.advance(std::chrono::milliseconds(90));
    EXPECT_GT(view->opacity(), 0.8);
    EXPECT_LT(view->opacity(), 0.92) << "half-way on an ease-in-out curve";
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_DOUBLE_EQ(view->opacity(), 0.72);
}

TEST_F(FormCardViewTest, TheMarkGrowsWithTheTextSize)
{
    auto* view = place(viewCard(viewColours, true), QStringLiteral("0"));
    const double standard = view->choiceRows()[0]->indicatorSize();
    const int standardHeight = view->choiceRows()[0]->height();
    const double standardTitle = view->titleLabel()->font().pointSizeF();
    const double bodyPixels = QFontInfo(QApplication::font()).pixelSize();
    EXPECT_NEAR(standard, 20 * bodyPixels / 17, 0.5);
    {
        PinnedFont larger(26);
        auto* large = place(viewCard(viewColours, true), QStringLiteral("0"));
        EXPECT_NEAR(large->choiceRows()[0]->indicatorSize(), 2 * standard, 0.5);
        EXPECT_GT(large->choiceRows()[0]->height(), standardHeight);
        EXPECT_DOUBLE_EQ(view->titleLabel()->font().pointSizeF(), 2 * standardTitle) << "a card on screen follows";
        EXPECT_DOUBLE_EQ(view->choiceRows()[0]->indicatorSize(), large->choiceRows()[0]->indicatorSize());
    }
}

TEST_F(FormCardViewTest, AChosenRowIsTintedAndItsCheckboxFilledWithTheAccent)
{
    ScopedFlavor classic(NoltFlavor::classic);
    auto* view = place(viewCard(viewColours, true), QStringLiteral("1"));
    window.resize(560, 600);
    QCoreApplication::processEvents();
    const QColor accent = view->choiceRows()[1]->accentColor();
    EXPECT_EQ(accent, QColor(0, 122, 255)) << "the classic flavour takes the desktop's accent";

    auto sample = [&](CardChoiceRow* row, QPointF at) { return row->grab().toImage().pixelColor(at.toPoint()); };
    for (int index : {0, 1}) {
        CardChoiceRow* row = view->choiceRows()[index];
        const QRectF mark = row->indicatorRect();
        // Inside the ring, clear of the check mark.
        const QColor insideMark = sample(row, QPointF(mark.left() + 3.5, mark.center().y()));
        const QColor capsule = sample(row, QPointF(row->width() - row->height() / 2.0 - 4, 4));
        SCOPED_TRACE(index);
        if (index == 1) {
            EXPECT_NEAR(insideMark.blue(), accent.blue(), 40);
            EXPECT_LT(insideMark.red(), 80) << "filled with the accent";
            EXPECT_LT(capsule.red(), capsule.blue()) << "the capsule is tinted towards the accent";
        } else {
            EXPECT_GT(insideMark.red(), 200) << "an empty ring";
            EXPECT_NEAR(capsule.red(), capsule.blue(), 6) << "untinted glass";
        }
    }
}

TEST_F(FormCardViewTest, ContinueSitsAtTheTrailingEdgeAndIsEnabledOnlyWithAnAnswer)
{
    int continued = 0;
    auto* button = new FormContinueButton(false, [&] { ++continued; }, &window);
    static_cast<QVBoxLayout*>(window.layout())->addWidget(button);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->button()->isEnabled());
    EXPECT_EQ(button->button()->text(), QStringLiteral("Continue"));
    EXPECT_FALSE(button->button()->icon().isNull());
    EXPECT_EQ(button->button()->geometry().right(), button->width() - 1);
    tap(button->button());
    EXPECT_EQ(continued, 0);

    button->setHasResponses(true);
    tap(button->button());
    EXPECT_EQ(continued, 1);
}

} // namespace vosk::testing
