/*
 * Checks how attachments are named, sized, tilted and removed, from the pure naming and sizing
 * functions up to the widgets that show them. Images become thumbnails and documents become chips;
 * both are handled as TiltedAttachmentItem, which paints its print turned inside a margin called
 * bleed. The thumbnails view and the pending bar lay such items in a row, pick each tilt by
 * position and turn a click on a remove button into a removal at that position. Read-only items
 * have no remove button and follow other size limits than editable ones.
 */
#include "Screens/Transcript/AttachmentNames.h"
#include "Screens/Transcript/AttachmentThumbnailView.h"
#include "Screens/Transcript/AttachmentThumbnailsView.h"
#include "Screens/Transcript/DocumentChipView.h"
#include "Screens/Transcript/PendingAttachmentsBar.h"
#include "Screens/Transcript/ThumbnailRotation.h"

#include "Support/PinnedFont.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace AttachmentNames;

QImage chipImage(int width, int height, QColor colour = Qt::red)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Fixed colours keep the sampled pixels independent of the desktop's theme.
QPalette chipPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

TEST(AttachmentNamesTest, StoredDocumentsShowTheirOwnNameOrAPlainOne)
{
    const QString uuid = QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
    // A stored name gives up its own name only in the form prefix, identifier, underscore, name;
    // the identifier may be in either case. Otherwise a .pdf is shown as document.pdf, while a
    // bare name without an extension stays as it is. The row with braces matters because QUuid
    // itself would parse that form.
    const struct {
        QString stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("vosk_doc_") + uuid + QStringLiteral("_annual_report.pdf"), QStringLiteral("annual_report.pdf")},
        {QStringLiteral("vosk_doc_") + uuid.toLower() + QStringLiteral("_notes"), QStringLiteral("notes")},
        // Nothing after the identifier, or no identifier at all.
        {QStringLiteral("vosk_doc_") + uuid + QStringLiteral(".pdf"), QStringLiteral("document.pdf")},
        {QStringLiteral("vosk_doc_not-a-uuid_report.pdf"), QStringLiteral("document.pdf")},
        {QStringLiteral("vosk_doc_{") + uuid + QStringLiteral("}_x.pdf"), QStringLiteral("document.pdf")},
        {QStringLiteral("scan.pdf"), QStringLiteral("document.pdf")},
        {QStringLiteral("notes"), QStringLiteral("notes")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storedDocumentDisplayName(c.stored), c.shown) << c.stored.toStdString();
}

// The limit applies to the part before the extension, so the result may be longer than the limit.
// With 20, "a_very_long_quarterly_report" keeps its first 20 characters, then gets three dots and
// "pdf", 26 in all; the extension's own dot is not added to them. A stem of exactly 20 is left
// alone.
TEST(AttachmentNamesTest, LongNamesAreCutBeforeTheExtension)
{
    EXPECT_EQ(abbreviatedFileName(QStringLiteral("a_very_long_quarterly_report.pdf"), 20),
              QStringLiteral("a_very_long_quarterl...pdf"));
    EXPECT_EQ(abbreviatedFileName(QStringLiteral("exactly_twenty_chars.md"), 20),
              QStringLiteral("exactly_twenty_chars.md"));
    EXPECT_EQ(abbreviatedFileName(QStringLiteral("a_long_name_without_extension"), 6), QStringLiteral("a_long..."));
    // A character made of several code units counts as one.
    EXPECT_EQ(abbreviatedFileName(QStringLiteral("\U0001F600\U0001F600\U0001F600.txt"), 2),
              QStringLiteral("\U0001F600\U0001F600...txt"));
}

// Extensions without a symbol of their own, and names with no extension, share the general one.
TEST(AttachmentNamesTest, SymbolFollowsTheExtensionInAnyCase)
{
    EXPECT_EQ(documentSymbolName(QStringLiteral("Report.PDF")), QStringLiteral("doc.richtext"));
    EXPECT_EQ(documentSymbolName(QStringLiteral("todo.txt")), QStringLiteral("doc.plaintext"));
    EXPECT_EQ(documentSymbolName(QStringLiteral("readme.md")), QStringLiteral("doc.fill"));
    EXPECT_EQ(documentSymbolName(QStringLiteral("Makefile")), QStringLiteral("doc.fill"));
}

TEST(AttachmentThumbnailViewTest, SizeFollowsTheAspectUpToItsLimit)
{
    // The limits are 100 × 80 when editable and 180 × 120 when read-only, and the smaller of the
    // two scales wins. An editable 1000 × 500 image allows 0.1 by width and 0.16 by height, so it
    // becomes 100 × 50. A zero or negative side has no usable aspect and gives the full limit.
    // There is no minimum: 10 × 1000 shrinks to 0.8 × 80.
    const struct {
        QSizeF image;
        bool editable;
        QSizeF thumbnail;
    } cases[] = {
        {{500, 500}, true, {80, 80}},     {{1000, 500}, true, {100, 50}},  {{500, 1000}, false, {60, 120}},
        {{0, 0}, true, {100, 80}},        {{-3, 10}, false, {180, 120}},   {{1250, 1000}, true, {100, 80}},
        {{1500, 1000}, false, {180, 120}}, {{3000, 1000}, false, {180, 60}}, {{10, 1000}, true, {0.8, 80}},
    };
    for (const auto& c : cases) {
        const QSizeF size = AttachmentThumbnailView::thumbnailSize(c.image, c.editable);
        EXPECT_DOUBLE_EQ(size.width(), c.thumbnail.width()) << c.image.width() << "x" << c.image.height();
        EXPECT_DOUBLE_EQ(size.height(), c.thumbnail.height()) << c.image.width() << "x" << c.image.height();
    }
}

TEST(AttachmentThumbnailViewTest, BorderFollowsTheColourScheme)
{
    EXPECT_EQ(AttachmentThumbnailView::borderColor(ColorScheme::dark).rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(AttachmentThumbnailView::borderColor(ColorScheme::dark).alphaF(), 0.38, 0.005);
    EXPECT_EQ(AttachmentThumbnailView::borderColor(ColorScheme::light).rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(AttachmentThumbnailView::borderColor(ColorScheme::light).alphaF(), 0.18, 0.005);
}

// A read-only square print, drawn on white: tilted, a corner of its untilted
// place is left white and the picture shows further in.
TEST(AttachmentThumbnailViewTest, TiltTurnsThePrintAboutItsCentre)
{
    PinnedFont font;
    const auto render = [](double angle) {
        AttachmentThumbnailView view(chipImage(300, 300), false, {}, angle);
        view.setPalette(chipPalette());
        QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        // DrawChildren without DrawWindowBackground keeps the view's own background off the
        // canvas, so pixels the print doesn't reach stay white.
        view.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
        return canvas;
    };
    const int bleed = TiltedAttachmentItem::bleed;
    // The top edge near the trailing corner, just inside the untilted print.
    const QPoint nearCorner(bleed + 116, bleed + 1);
    // The print is 120 square, so x = 116 lies 56 right of its centre. A clockwise turn of 3°
    // lowers the top edge there by about 56 × sin 3° ≈ 2.9. That uncovers the sample 1 below the
    // untilted edge but not this one, 8 below it.
    const QPoint inside(bleed + 116, bleed + 8);

    const QImage straight = render(0);
    const QImage tilted = render(3.0);
    // Half-transparent red over white is roughly (255, 128, 128), so the limits must accept that
    // pink and still reject white.
    const auto isReddish = [](QColor c) { return c.red() > 200 && c.green() < 190 && c.blue() < 190; };
    EXPECT_TRUE(isReddish(straight.pixelColor(nearCorner))) << straight.pixelColor(nearCorner).name().toStdString();
    EXPECT_FALSE(isReddish(tilted.pixelColor(nearCorner))) << tilted.pixelColor(nearCorner).name().toStdString();
    EXPECT_TRUE(isReddish(tilted.pixelColor(inside)));
    // Read-only prints are half see-through: the red is blended with the white.
    EXPECT_GT(straight.pixelColor(QPoint(bleed + 60, bleed + 60)).green(), 100);
}

TEST(DocumentChipViewTest, RemoveButtonOnlyWhenEditableWithACallback)
{
    PinnedFont font;
    int removed = 0;
    // Being read-only outweighs a callback, and being editable without a callback gives no button
    // either: both conditions are needed.
    DocumentChipView readOnly(QStringLiteral("a.pdf"), false, [&] { ++removed; }, 1.5);
    DocumentChipView noCallback(QStringLiteral("a.pdf"), true, {}, 1.5);
    DocumentChipView editable(QStringLiteral("a.pdf"), true, [&] { ++removed; }, 1.5);
    EXPECT_EQ(readOnly.removeButton(), nullptr);
    EXPECT_EQ(noCallback.removeButton(), nullptr);
    ASSERT_NE(editable.removeButton(), nullptr);
    EXPECT_EQ(editable.removeButton()->accessibleName(), QStringLiteral("Remove document"));
    EXPECT_EQ(editable.removeButton()->size(), QSize(30, 30));
    // In the top-trailing corner of the room the chip takes.
    const int bleed = TiltedAttachmentItem::bleed;
    // QRect::topRight() is the last pixel inside the rectangle, hence the - 1. The bleed offsets
    // both coordinates because the item's room starts inside that margin.
    EXPECT_EQ(editable.removeButton()->geometry().topRight(), QPoint(bleed + editable.layoutSize().width() - 1, bleed));

    editable.show();
    // (15, 15) is the centre of the 30 × 30 button. The click at (1, 1) further down is 14 × √2 ≈
    // 19.8 away from it, beyond the radius of 15, so the count must stay at 1.
    QTest::mouseClick(editable.removeButton(), Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(removed, 1);
    // The corners of its square are outside the round button.
    QTest::mouseClick(editable.removeButton(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(removed, 1);

    AttachmentThumbnailView thumbnail(chipImage(10, 10), true, [] {}, 0);
    ASSERT_NE(thumbnail.removeButton(), nullptr);
    EXPECT_EQ(thumbnail.removeButton()->accessibleName(), QStringLiteral("Remove image"));
}

TEST(DocumentChipViewTest, SizesAndMiddleCutOfTheName)
{
    PinnedFont font;
    const QString name = QStringLiteral("quarterly_report_of_the_north_region.pdf");
    DocumentChipView readOnly(name, false, {}, 1.5);
    DocumentChipView editable(name, true, {}, -3.5);
    EXPECT_EQ(readOnly.symbolName(), QStringLiteral("doc.richtext"));
    EXPECT_EQ(readOnly.shownName(), name);
    EXPECT_DOUBLE_EQ(readOnly.rotationAngle(), 1.5);
    // Padding 14 × 12 around a 24-point symbol read-only, 10 × 8 around 18 in the composer.
    EXPECT_GE(readOnly.bodySize().height(), 24 + 2 * 12);
    EXPECT_GE(editable.bodySize().height(), 18 + 2 * 8);
    EXPECT_LT(editable.bodySize().height(), readOnly.bodySize().height());
    // An editable chip takes 10 more in height than its rounded-up body, a read-only one nothing
    // extra.
    EXPECT_EQ(editable.layoutSize().height(), int(std::ceil(editable.bodySize().height())) + 10);
    EXPECT_EQ(readOnly.layoutSize().height(), int(std::ceil(readOnly.bodySize().height())));

    // The shown name follows the current width: at first it is whole, and 120 less than the
    // preferred width forces a cut.
    readOnly.resize(readOnly.sizeHint().width() - 120, readOnly.sizeHint().height());
    const QString cut = readOnly.shownName();
    EXPECT_NE(cut, name);
    // This cut uses the single character U+2026 in the middle, unlike abbreviatedFileName, which
    // writes three dots before the extension.
    EXPECT_TRUE(cut.contains(QChar(0x2026))) << cut.toStdString();
    EXPECT_TRUE(cut.startsWith(QStringLiteral("quarter"))) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(QStringLiteral(".pdf"))) << cut.toStdString();
}

TEST(AttachmentThumbnailsViewTest, NinthImageTiltsLikeTheFirstAndReadOnlyHasNoButtons)
{
    PinnedFont font;
    QList<QImage> images;
    for (int i = 0; i < 9; ++i)
        images.append(chipImage(40, 40));
    // -1 stands for no removal yet, so it can't be confused with a real position.
    int removedAt = -1;
    AttachmentThumbnailsView readOnly(images, false, [&](qsizetype position) { removedAt = int(position); });
    AttachmentThumbnailsView editable(images, true, [&](qsizetype position) { removedAt = int(position); });
    ASSERT_EQ(readOnly.thumbnails().size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(readOnly.thumbnails()[i]->rotationAngle(), thumbnailRotationAngles[size_t(i % 8)]);
    // The loop compares against the same table the view may use; this fixed value also pins the
    // entry itself, since 8 % 8 is 0.
    EXPECT_DOUBLE_EQ(readOnly.thumbnails()[8]->rotationAngle(), -3.5);
    for (AttachmentThumbnailView* thumbnail : readOnly.thumbnails())
        EXPECT_EQ(thumbnail->removeButton(), nullptr);

    editable.show();
    // The fifth thumbnail must report 4: positions count from zero and belong to the image, not to
    // the order of clicks.
    editable.thumbnails()[4]->removeButton()->click();
    EXPECT_EQ(removedAt, 4);
}

TEST(AttachmentThumbnailsViewTest, ARowThatDoesNotFitScrollsInAtMost400AtTheTrailingEdge)
{
    PinnedFont font;
    QWidget window;
    window.resize(900, 300);
    // Children of the window are deleted with it, so the rows created with new need no cleanup.
    auto* one = new AttachmentThumbnailsView({chipImage(100, 100)}, false, {}, &window);
    one->setGeometry(0, 0, 900, one->sizeHint().height());
    QList<QImage> many;
    for (int i = 0; i < 6; ++i)
        many.append(chipImage(200, 100));
    auto* six = new AttachmentThumbnailsView(many, false, {}, &window);
    six->setGeometry(0, 0, 900, six->sizeHint().height());
    auto* composer = new AttachmentThumbnailsView(many, true, {}, &window);
    composer->setGeometry(0, 0, 600, composer->sizeHint().height());
    window.show();

    EXPECT_FALSE(one->isScrolling());
    // right() is the last pixel inside, so 899 means that the row ends flush with the 900-wide
    // view.
    EXPECT_EQ(one->rowFrame().right(), 899);
    EXPECT_EQ(one->rowFrame().width(), one->sizeHint().width());

    // Each 200 × 100 image becomes 180 × 90 read-only, so six need at least 1080 before any gaps.
    EXPECT_GT(six->sizeHint().width(), 900);
    EXPECT_TRUE(six->isScrolling());
    // A scrolling read-only row is 400 wide and sits at the trailing edge: 900 - 400 = 500.
    EXPECT_EQ(six->rowFrame(), QRect(500, 0, 400, six->sizeHint().height()));

    EXPECT_TRUE(composer->isScrolling());
    // The cap of 400 doesn't hold for an editable row, which scrolls in the full width it is
    // given, starting at the left.
    EXPECT_EQ(composer->rowFrame(), QRect(0, 0, 600, composer->sizeHint().height()));

    // Given room again, the row is shown as it is.
    six->setGeometry(0, 0, six->sizeHint().width() + 10, six->sizeHint().height());
    EXPECT_FALSE(six->isScrolling());
}

TEST(PendingAttachmentsBarTest, TiltsRepeatRemovalsCheckThePositionAndEmptyHides)
{
    PinnedFont font;
    QWidget window;
    window.resize(700, 200);
    auto* bar = new PendingAttachmentsBar({-2.0, 3.0}, &window);
    window.show();
    // With no attachments the bar stays hidden even though its window has been shown.
    EXPECT_FALSE(bar->isVisible());

    bar->setAttachments({ChatAttachment::image(chipImage(50, 50)),
                         ChatAttachment::document(QStringLiteral("/tmp/r.pdf"), QStringLiteral("r.pdf"),
                                                  QStringLiteral("application/pdf")),
                         ChatAttachment::image(chipImage(80, 40))});
    EXPECT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->items().size(), 3);
    // Angles wrap round by position: with two of them, the third item takes index 2 % 2 = 0 and
    // tilts by -2 again.
    EXPECT_DOUBLE_EQ(bar->items()[0]->rotationAngle(), -2.0);
    EXPECT_DOUBLE_EQ(bar->items()[1]->rotationAngle(), 3.0);
    EXPECT_DOUBLE_EQ(bar->items()[2]->rotationAngle(), -2.0);
    // Checked first because the next line dereferences the same cast; the second attachment must
    // have become a chip, not a thumbnail.
    ASSERT_NE(qobject_cast<DocumentChipView*>(bar->items()[1]), nullptr);
    EXPECT_EQ(qobject_cast<DocumentChipView*>(bar->items()[1])->displayName(), QStringLiteral("r.pdf"));
    for (TiltedAttachmentItem* item : bar->items())
        EXPECT_NE(item->removeButton(), nullptr);

    QSignalSpy changed(bar, &PendingAttachmentsBar::attachmentsChanged);
    // Three items have positions 0 to 2, so 3 is just past the end: nothing is removed and no
    // signal is sent.
    bar->removeAt(3);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(bar->attachments().size(), 3);

    bar->items()[1]->removeButton()->click();
    // Lets work queued by the click finish before the results are read.
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    ASSERT_EQ(bar->attachments().size(), 2);
    // The document was in the middle, so the last image has moved down to position 1.
    EXPECT_TRUE(std::holds_alternative<ChatAttachment::Image>(bar->attachments()[1].value));

    bar->removeAt(0);
    // After the first removal the remaining item is at 0 again, so the same call empties the bar.
    bar->removeAt(0);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->height(), 0);
}

TEST(PendingAttachmentsBarTest, NoAnglesGiveNoTilt)
{
    PinnedFont font;
    // An empty list can't be wrapped, as a remainder by its size of 0 would be undefined; the
    // answer is no tilt, whatever the position.
    EXPECT_DOUBLE_EQ(rotationAngleAt({}, 5), 0.0);
    PendingAttachmentsBar bar({});
    bar.setAttachments({ChatAttachment::image(chipImage(10, 10)), ChatAttachment::image(chipImage(10, 10))});
    ASSERT_EQ(bar.items().size(), 2);
    EXPECT_DOUBLE_EQ(bar.items()[1]->rotationAngle(), 0.0);
}

} // namespace
} // namespace vosk::testing
