/*
 * Checks how a model's mark is scaled and coloured for the picker, both for an image in memory and
 * for one looked up by name in the resources folder. Both kinds go through the same render call,
 * and the tests read back the pixmap's size, its corner pixel or whether it is null.
 */
#include "Screens/ModelPicker/ModelPickerMarkImage.h"

#include "Core/Application/AppResources.h"
#include "Support/HostedModelsTesting.h"

#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

using vosk::ModelIcon;
namespace MarkImage = vosk::ModelPickerMarkImage;

TEST(ModelPickerMarkImageTest, ADownloadedMarkIsFittedIntoTheSquareInTheTextColour)
{
    struct Case {
        QSize source;
        qreal pixelRatio;
        QSize expected;
    };
    // The longer side becomes 16 times the pixel ratio and the other keeps its proportion: 400 by
    // 100 gives 16 by 100 * 16 / 400 = 4. Small images are enlarged too.
    const Case cases[] = {
        {{512, 512}, 1, {16, 16}},
        {{512, 512}, 2, {32, 32}},
        {{400, 100}, 1, {16, 4}},
        {{8, 8}, 1, {16, 16}},
    };
    for (const Case& check : cases) {
        QImage downloaded(check.source, QImage::Format_ARGB32);
        // Filled with a colour other than the one asked for, so an image that was only scaled
        // would fail the colour check.
        downloaded.fill(Qt::black);
        const QPixmap mark = MarkImage::render(ModelIcon::image(downloaded), QColor(200, 10, 10), check.pixelRatio);
        EXPECT_EQ(mark.size(), check.expected);
        // The pixmap must carry its ratio: 32 pixels at ratio 2 still take up 16 units in the
        // layout.
        EXPECT_EQ(mark.deviceIndependentSize().toSize(), check.expected / check.pixelRatio);
        EXPECT_EQ(mark.toImage().pixelColor(0, 0).rgb(), QColor(200, 10, 10).rgb()) << "drawn in the given colour";
    }
}

TEST(ModelPickerMarkImageTest, TheApplicationsMarkIsFittedAndAMissingOneDrawsNothing)
{
    testsupport::TemporaryFolder resources;
    resources.writeFile("ModelMarks/wide_picker_symbol.png", vosk::testing::pngOf(64, 32));
    // Declared after the folder, so the variable is restored before the folder object goes.
    testsupport::ScopedEnvironmentVariable resourcesFolder(vosk::AppResources::overrideVariable,
                                                           resources.path().toUtf8());
    const QPixmap shipped = MarkImage::render(ModelIcon::asset("wide_picker_symbol"), Qt::black, 1);
    EXPECT_EQ(shipped.size(), QSize(16, 8));
    EXPECT_TRUE(MarkImage::render(ModelIcon::asset("missing_picker_symbol"), Qt::black, 1).isNull());
}
