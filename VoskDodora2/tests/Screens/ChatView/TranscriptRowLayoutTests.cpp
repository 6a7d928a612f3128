/*
 * Compares a TranscriptRowLayout with a plain QVBoxLayout holding the same labels, and counts
 * measurements to see that repeated questions are answered from memory. A Row is built with either
 * layout, and heightsAt asks it for both of its heights at a width. Tests make the same change to
 * a remembering and a plain row, so the expected numbers come from Qt and not from constants. The
 * last test does this with whole columns and compares the resulting geometry.
 */
#include "Screens/ChatView/TranscriptRowLayout.h"

#include "Support/PinnedFont.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {
namespace {

const QString shortText = QStringLiteral("A short answer.");
const QString longText = QStringLiteral("A longer answer that wraps over several lines at the widths of a "
                                        "transcript, so that its height depends on "
                                        "the width it is asked for, and more so the narrower the column gets.");

// A word-wrapped label that counts how often it is measured.
class CountingLabel final : public QLabel {
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override
    {
        ++asks;
        return QLabel::heightForWidth(width);
    }

    // Mutable because heightForWidth is const and still has to count.
    mutable int asks = 0;
};

// A transcript row of two wrapped texts with a margin and a spacing, in the
// remembering layout or in Qt's own.
struct Row {
    explicit Row(bool remembers)
        : widget(std::make_unique<QWidget>())
        , layout(remembers ? new TranscriptRowLayout(widget.get()) : new QVBoxLayout(widget.get()))
        , first(new CountingLabel(shortText))
        , second(new CountingLabel(longText))
    {
        layout->setContentsMargins(0, 8, 0, 4);
        layout->setSpacing(6);
        for (QLabel* label : {static_cast<QLabel*>(first), static_cast<QLabel*>(second)}) {
            label->setWordWrap(true);
            layout->addWidget(label);
        }
    }

    std::unique_ptr<QWidget> widget;
    // Holds either layout through the base class, so the height questions reach the remembering
    // layout by virtual calls. The widget owns it.
    QVBoxLayout* layout;
    CountingLabel* first;
    CountingLabel* second;
};

struct Heights {
    int height;
    int minimum;
    friend bool operator==(const Heights&, const Heights&) = default;
};

// Asks for the height first and the minimum second. A test that needs the other order calls the
// layout directly.
Heights heightsAt(const Row& row, int width)
{
    return {row.layout->heightForWidth(width), row.layout->minimumHeightForWidth(width)};
}

TEST(TranscriptRowLayoutTests, GivesQtsOwnHeightsAtEveryWidthInAnyOrderOfAsking)
{
    PinnedFont font;
    Row remembering(true);
    Row plain(false);
    // Back and forth between widths, as a layout pass asks: each answer is
    // the plain layout's, whether measured or remembered.
    for (const int width : {600, 320, 600, 140, 320, 600, 900, 80, 140, 600}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(heightsAt(remembering, width), heightsAt(plain, width));
        // The minimum asked first gives the same too.
        EXPECT_EQ(remembering.layout->minimumHeightForWidth(width + 1), plain.layout->minimumHeightForWidth(width + 1));
        EXPECT_EQ(remembering.layout->heightForWidth(width + 1), plain.layout->heightForWidth(width + 1));
    }
    // Shows that the long text really wraps differently at these widths. With equal heights at
    // every width, the comparisons above would prove little.
    EXPECT_GT(heightsAt(plain, 140).height, heightsAt(plain, 600).height);
}

TEST(TranscriptRowLayoutTests, AnUnchangedRowIsNotMeasuredAgainAtWidthsItWasAskedAt)
{
    PinnedFont font;
    Row row(true);
    for (const int width : {600, 320})
        heightsAt(row, width);
    const int asked = row.second->asks;
    // Without any measuring in the first round, the equality at the end would hold for a layout
    // that never asks its labels.
    ASSERT_GT(asked, 0);
    for (int pass = 0; pass < 5; ++pass) {
        for (const int width : {600, 320})
            heightsAt(row, width);
    }
    EXPECT_EQ(row.second->asks, asked);
}

TEST(TranscriptRowLayoutTests, AChangeInsideTheRowIsMeasuredAfresh)
{
    PinnedFont font;
    Row remembering(true);
    Row plain(false);
    // Fills the memory at both widths before anything changes, so that a stale answer would show
    // up in the checks below.
    for (const int width : {600, 320}) {
        heightsAt(remembering, width);
        heightsAt(plain, width);
    }
    // A new text, a hidden child and a new margin each reach the row's layout.
    const auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        for (const int width : {600, 320})
            EXPECT_EQ(heightsAt(remembering, width), heightsAt(plain, width));
    };
    remembering.first->setText(longText + longText);
    plain.first->setText(longText + longText);
    check("text");
    remembering.widget->show();
    plain.widget->show();
    remembering.second->hide();
    plain.second->hide();
    check("hidden");
    // The vertical margins go from 8 + 4 = 12 pixels to 40, so a height remembered from before
    // would be 28 pixels short.
    remembering.layout->setContentsMargins(0, 20, 0, 20);
    plain.layout->setContentsMargins(0, 20, 0, 20);
    check("margins");
}

TEST(TranscriptRowLayoutTests, RowsInAColumnGetTheSameGeometryAsWithQtsLayout)
{
    PinnedFont font;
    // A column of rows, like the transcript's, once with each layout.
    const auto column = [](bool remembers, std::vector<Row>& rows) {
        auto parent = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(parent.get());
        layout->setSpacing(16);
        for (int index = 0; index < 3; ++index) {
            rows.emplace_back(remembers);
            rows.back().widget->setParent(parent.get());
            layout->addWidget(rows.back().widget.get());
        }
        // The stretch takes the height left over from the 900 pixels, so the rows aren't pulled
        // taller to fill the column.
        layout->addStretch(1);
        parent->resize(420, 900);
        parent->show();
        return parent;
    };
    std::vector<Row> rememberingRows;
    std::vector<Row> plainRows;
    rememberingRows.reserve(3);
    plainRows.reserve(3);
    auto remembering = column(true, rememberingRows);
    auto plain = column(false, plainRows);
    const auto same = [&](const char* what) {
        SCOPED_TRACE(what);
        // A changed text only posts a layout request. Sending it now makes the geometry current
        // before it is compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (std::size_t index = 0; index < 3; ++index) {
            EXPECT_EQ(rememberingRows[index].widget->geometry(), plainRows[index].widget->geometry());
            EXPECT_EQ(rememberingRows[index].second->geometry(), plainRows[index].second->geometry());
        }
    };
    same("opened");
    for (auto* parent : {remembering.get(), plain.get()})
        parent->resize(260, 900);
    same("narrower");
    rememberingRows[1].first->setText(longText);
    plainRows[1].first->setText(longText);
    same("a row grew");
    // The column returns to a width it has had before, but the middle row's text has changed
    // since, so the height remembered for that row at this width must not come back.
    for (auto* parent : {remembering.get(), plain.get()})
        parent->resize(420, 900);
    same("wider again");
    // Each row widget has two owners by now, its unique_ptr and the parent it was given. The
    // parents are declared after the row vectors and so die first, taking the widgets with them;
    // without the release the unique_ptrs would delete them a second time. An early return above
    // this loop, such as from a failed ASSERT, would skip it.
    for (auto& rows : {&rememberingRows, &plainRows}) {
        // The widgets go with their parent.
        for (Row& row : *rows)
            (void)row.widget.release();
    }
}

} // namespace
} // namespace vosk::testing
