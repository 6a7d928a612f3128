#include "InSimulator/InSimulatorFixture.h"

#include "RIDuzudidodUravavi/Media/MediaKind.h"
#include "RIDuzudidodUravavi/Media/SimulatorMediaCommands.h"

#include <QImage>

using namespace riduzudidoduravavi;
using simtest::InSimulatorDevices;

namespace {

// Small real files of each kind, named as people name them.
class MediaFiles {
public:
    MediaFiles()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path(QStringLiteral("photo.png")));
        image.save(path(QStringLiteral("photo.jpg")), "JPEG");
        simtest::writeFile(path(QStringLiteral("clip.mp4")), QByteArray::fromHex("0000001866747970") + "mp42" + QByteArray(12, '\0'));
        simtest::writeFile(path(QStringLiteral("clip.mov")), QByteArray::fromHex("0000001466747970") + "qt  " + QByteArray(8, '\0'));
        simtest::writeFile(path(QStringLiteral("photo.heic")), QByteArray::fromHex("0000001866747970") + "heic" + QByteArray(12, '\0'));
        simtest::writeFile(path(QStringLiteral("card.vcf")), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada\r\nEND:VCARD\r\n");
        simtest::writeFile(path(QStringLiteral("notes.txt")), "just text\n");
    }

    QString path(const QString& name) const { return m_folder.path() + u'/' + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

private:
    QTemporaryDir m_folder;
};

QString uploadFailure(const SimulatorMediaCommands& media, const QList<QUrl>& files)
{
    try {
        media.upload(files);
    } catch (const duzudevi::UserFacingError& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(MediaKinds, RealFilesAreSortedByTheirContentType)
{
    const MediaFiles files;
    const std::vector<std::pair<QString, std::optional<MediaKind>>> cases = {
        {QStringLiteral("photo.png"), MediaKind::image}, {QStringLiteral("photo.jpg"), MediaKind::image},
        {QStringLiteral("photo.heic"), MediaKind::image}, {QStringLiteral("clip.mp4"), MediaKind::video},
        {QStringLiteral("clip.mov"), MediaKind::video},   {QStringLiteral("card.vcf"), MediaKind::contact},
        {QStringLiteral("notes.txt"), std::nullopt},      {QStringLiteral("missing.png"), std::nullopt},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(mediaKindOf(files.path(name)), kind) << name.toStdString();
}

TEST_F(InSimulatorDevices, UploadRefusesABatchWithAnUnknownFileAndAddsMediaBeforeContacts)
{
    const MediaFiles files;
    const SimulatorMediaCommands shutdown(simulatorInState(1));
    EXPECT_EQ(uploadFailure(shutdown, {}), "Cannot upload media, none was provided");
    EXPECT_EQ(uploadFailure(shutdown, {files.url(QStringLiteral("photo.png")), files.url(QStringLiteral("notes.txt")),
                                       files.url(QStringLiteral("missing.png"))}),
              QStringLiteral("[") + files.url(QStringLiteral("notes.txt")).toString() + QStringLiteral(", ")
                  + files.url(QStringLiteral("missing.png")).toString() + QStringLiteral("] not a known media path"));
    EXPECT_EQ(uploadFailure(shutdown, {files.url(QStringLiteral("photo.png"))}),
              "Simulator must be booted to upload photos, but it is in the Shutdown state");
    EXPECT_TRUE(device()->mediaAdditions().empty());

    const SimulatorMediaCommands booted(simulatorInState(3));
    booted.upload({files.url(QStringLiteral("photo.png")), files.url(QStringLiteral("card.vcf")),
                   files.url(QStringLiteral("clip.mov")), files.url(QStringLiteral("photo.jpg"))});
    const std::vector<QList<QUrl>> added = device()->mediaAdditions();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0], (QList<QUrl>{files.url(QStringLiteral("photo.png")), files.url(QStringLiteral("clip.mov")),
                                     files.url(QStringLiteral("photo.jpg"))}));
    EXPECT_EQ(added[1], QList<QUrl>{files.url(QStringLiteral("card.vcf"))});
    booted.upload({files.url(QStringLiteral("card.vcf"))});
    EXPECT_EQ(device()->mediaAdditions().size(), 3u);
}

TEST_F(InSimulatorDevices, LocationPassesTheLatitudeFirst)
{
    std::shared_ptr<Simulator> simulator = simulatorInState(3);
    testsupport::runTask(SimulatorLocationCommands(simulator).set(2.35, 48.85));
    EXPECT_EQ(device()->locations(), (std::vector<std::pair<double, double>>{{48.85, 2.35}}));
    EXPECT_EQ(simtest::failureOf(SimulatorLocationCommands(simulatorInState(1)).set(0, 0)),
              "Unable to set the location of device in current state: 1");
}
