// How long the photo library takes over 10,000 small JPEGs with EXIF dates and
// places: the first scan (each file's metadata read by Exiv2 and its size by
// the picture reader), a rescan when nothing changed (each file's modification
// time and size only) and the find tool with limit 50 after the scan. Then one
// 25-photo thumbnail grid through the thumbnail_grid tool, for 12-megapixel
// JPEGs, for 12-megapixel HEICs as our own encoder writes them (the picture
// alone) and for HEICs as phone cameras write them (with a 320-pixel
// thumbnail beside the picture). The anchors, in the same run: Exiv2 alone
// reading the same 10,000 files' metadata (what the scan adds to the reading),
// and the same 25 photos decoded whole, once each, without the library.

#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/Photos/HeicEncoding.h"
#include "Core/DeviceData/Photos/PhotoPictureReader.h"
#include "Core/DeviceData/Photos/PhotosIntegration.h"
#include "Core/DeviceData/Photos/PhotosStore.h"
#include "Core/DeviceData/Photos/SystemPhotosStore.h"
#include "ModelImages/HEIFObjects.h"

#include "RunTask.h"

#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int scannedCount = 10'000;
constexpr int gridCount = 25;
// A 12-megapixel camera's picture.
constexpr int cameraWidth = 4032;
constexpr int cameraHeight = 3024;

// Degrees as EXIF writes them: whole degrees, minutes and hundredths of seconds.
std::string rationalDegrees(double degrees)
{
    const double absolute = std::abs(degrees);
    const int whole = int(absolute);
    const int minutes = int((absolute - whole) * 60);
    const long hundredths = std::lround(((absolute - whole) * 60 - minutes) * 60 * 100);
    return std::to_string(whole) + "/1 " + std::to_string(minutes) + "/1 " + std::to_string(hundredths) + "/100";
}

void addCoordinate(Exiv2::ExifData& exif, const char* key, double degrees)
{
    auto value = Exiv2::Value::create(Exiv2::unsignedRational);
    value->read(rationalDegrees(degrees));
    exif.add(Exiv2::ExifKey(key), value.get());
}

// The file's EXIF as a camera writes it: when it was taken, in which zone,
// and where (north and east).
void writeExif(const QString& path, const std::string& taken, double latitude, double longitude)
{
    Exiv2::ExifData exif;
    exif["Exif.Photo.DateTimeOriginal"] = taken;
    exif["Exif.Photo.OffsetTimeOriginal"] = "+01:00";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    addCoordinate(exif, "Exif.GPSInfo.GPSLatitude", latitude);
    exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
    addCoordinate(exif, "Exif.GPSInfo.GPSLongitude", longitude);
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    image->setExifData(exif);
    image->writeMetadata();
}

// "2024:mm:dd hh:mm:ss", a different minute for every number.
std::string takenAt(int number)
{
    char text[20];
    std::snprintf(text, sizeof text, "2024:%02d:%02d %02d:%02d:00", 1 + number / 840 % 12, 1 + number / 30 % 28,
                  number / 60 % 24, number % 60);
    return text;
}

// A picture with smooth colours and edges, as photos have, rather than a flat
// one that would decode faster than any photo.
QImage scene(int width, int height, int seed)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 160, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 200, 90));
    painter.fillRect(picture.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int shape = 0; shape < 40; ++shape) {
        painter.setBrush(QColor::fromHsv((seed + shape * 53) % 360, 180, 60 + shape * 4));
        painter.setPen(QPen(Qt::black, width / 400));
        const int side = width / 12 + (shape * 97 % (width / 6));
        painter.drawEllipse((shape * 331 + seed * 17) % width, (shape * 197) % height, side, side * 3 / 4);
    }
    painter.end();
    return picture;
}

QByteArray jpegBytes(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", 90))
        std::abort();
    return bytes;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

QString numbered(const QString& folder, int number, const char* suffix)
{
    return folder + QStringLiteral("/photo-%1.%2").arg(number, 5, 10, QLatin1Char('0')).arg(QLatin1String(suffix));
}

// One library's folder and index file in a temporary folder of its own.
class FixtureLibrary {
public:
    FixtureLibrary() { QDir().mkpath(pictures()); }

    QString pictures() const { return m_root.filePath("Pictures"); }
    QString indexFile() const { return m_root.filePath("index.json"); }

    std::shared_ptr<vosk::SystemPhotosStore> store() const
    {
        const vosk::PhotoLibraryFolders folders{{pictures()}, false, false};
        return std::make_shared<vosk::SystemPhotosStore>([folders] { return folders; }, indexFile(), nullptr);
    }

private:
    QTemporaryDir m_root;
};

// 10,000 small JPEGs (640×480), each taken at another minute, in other places.
const FixtureLibrary& scannedLibrary()
{
    static const FixtureLibrary library = [] {
        FixtureLibrary made;
        const QByteArray bytes = jpegBytes(scene(640, 480, 1));
        for (int number = 0; number < scannedCount; ++number) {
            const QString path = numbered(made.pictures(), number, "jpg");
            writeBytes(path, bytes);
            writeExif(path, takenAt(number), 48 + number % 100 * 0.01, 2 + number / 100 * 0.01);
        }
        return made;
    }();
    return library;
}

// 25 camera-sized photos of one format, each a different picture; the grid
// reads no metadata but the orientation, so they carry none.
FixtureLibrary gridLibrary(const char* suffix, QByteArray (*encode)(const QImage&))
{
    FixtureLibrary made;
    for (int number = 0; number < gridCount; ++number)
        writeBytes(numbered(made.pictures(), number, suffix), encode(scene(cameraWidth, cameraHeight, number)));
    return made;
}

QByteArray heicBytes(const QImage& picture)
{
    const std::optional<QByteArray> bytes = vosk::HeicEncoding::encode(picture, 0.8);
    if (!bytes)
        std::abort();
    return *bytes;
}

void mustSucceed(const heif_error& error)
{
    if (error.code != heif_error_Ok)
        std::abort();
}

heif_error appendTo(heif_context*, const void* data, size_t size, void* bytes)
{
    static_cast<QByteArray*>(bytes)->append(static_cast<const char*>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

// The picture's pixels in libheif's interleaved RGB layout.
duzudevi::HEIFObjects::Image heifPicture(const QImage& picture)
{
    const QImage source = picture.convertToFormat(QImage::Format_RGB888);
    heif_image* created = nullptr;
    mustSucceed(heif_image_create(source.width(), source.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                                  &created));
    duzudevi::HEIFObjects::Image image(created);
    mustSucceed(heif_image_add_plane(image.get(), heif_channel_interleaved, source.width(), source.height(), 8));
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(pixels + qsizetype(y) * stride, source.constScanLine(y), size_t(source.width()) * 3);
    return image;
}

// As a phone camera writes its HEIC: the picture and a thumbnail of it that
// fits 320 pixels.
QByteArray cameraHeicBytes(const QImage& picture)
{
    const duzudevi::HEIFObjects::Context context(heif_context_alloc());
    heif_encoder* found = nullptr;
    mustSucceed(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &found));
    const std::unique_ptr<heif_encoder, duzudevi::HEIFObjects::Releaser<heif_encoder_release>> encoder(found);
    mustSucceed(heif_encoder_set_lossy_quality(encoder.get(), 80));
    const duzudevi::HEIFObjects::Image image = heifPicture(picture);
    heif_image_handle* primary = nullptr;
    mustSucceed(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &primary));
    const duzudevi::HEIFObjects::ImageHandle primaryHandle(primary);
    heif_image_handle* thumbnail = nullptr;
    mustSucceed(heif_context_encode_thumbnail(context.get(), image.get(), primary, encoder.get(), nullptr, 320,
                                              &thumbnail));
    heif_image_handle_release(thumbnail);
    QByteArray bytes;
    heif_writer writer {1, appendTo};
    mustSucceed(heif_context_write(context.get(), &writer, &bytes));
    return bytes;
}

const FixtureLibrary& jpegGridLibrary()
{
    static const FixtureLibrary library = gridLibrary("jpg", jpegBytes);
    return library;
}

const FixtureLibrary& heicGridLibrary()
{
    static const FixtureLibrary library = gridLibrary("heic", heicBytes);
    return library;
}

const FixtureLibrary& cameraHeicGridLibrary()
{
    static const FixtureLibrary library = gridLibrary("heic", cameraHeicBytes);
    return library;
}

vosk::PhotosIntegration photosTools(std::shared_ptr<vosk::SystemPhotosStore> store)
{
    return vosk::PhotosIntegration{std::move(store), vosk::DeviceDates(QTimeZone("Europe/Paris")), {}};
}

vosk::PackToolOutcome callTool(const vosk::PhotosIntegration& tools, const QString& name, const duzudevi::Json& arguments)
{
    return testsupport::runTask(tools.call(name, arguments, duzudevi::AgentScope()), std::chrono::minutes(10));
}

// The newest 50, as the first search of a chat asks.
void searchFifty(benchmark::State& state, vosk::PhotosStore& store)
{
    vosk::PhotoQuery query;
    query.limit = 50;
    const std::vector<vosk::PhotoAsset> found
        = testsupport::runTask(store.fetchAssets(query, vosk::PhotoMediaType::photo), std::chrono::minutes(10));
    if (found.size() != 50 || !found.front().created || !found.front().latitude || found.front().width != 640)
        state.SkipWithError("the photos were not read");
}

void firstScan(benchmark::State& state)
{
    const FixtureLibrary& library = scannedLibrary();
    for (auto _ : state) {
        QFile::remove(library.indexFile());
        const std::shared_ptr<vosk::SystemPhotosStore> store = library.store();
        searchFifty(state, *store);
    }
}

void rescanWithoutChanges(benchmark::State& state)
{
    const FixtureLibrary& library = scannedLibrary();
    QFile::remove(library.indexFile());
    const std::shared_ptr<vosk::SystemPhotosStore> store = library.store();
    searchFifty(state, *store);
    for (auto _ : state)
        searchFifty(state, *store);
}

void findFiftyTool(benchmark::State& state)
{
    const FixtureLibrary& library = scannedLibrary();
    QFile::remove(library.indexFile());
    const vosk::PhotosIntegration tools = photosTools(library.store());
    searchFifty(state, *tools.store);
    for (auto _ : state) {
        const vosk::PackToolOutcome outcome = callTool(tools, "find", {{"limit", 50}});
        const duzudevi::Json answer = duzudevi::Json::parse(outcome.message.toStdString(), nullptr, false);
        if (!outcome.success || !answer.contains("photos") || answer["photos"].size() != 50)
            state.SkipWithError("find did not answer 50 photos");
    }
}

void exiv2MetadataAnchor(benchmark::State& state)
{
    const QString folder = scannedLibrary().pictures();
    for (auto _ : state) {
        for (int number = 0; number < scannedCount; ++number) {
            auto image = Exiv2::ImageFactory::open(QFile::encodeName(numbered(folder, number, "jpg")).toStdString());
            image->readMetadata();
            benchmark::DoNotOptimize(image->exifData().count());
        }
    }
}

// One grid of the library's 25 photos, the store scanned before.
void thumbnailGrid(benchmark::State& state, const FixtureLibrary& library)
{
    QFile::remove(library.indexFile());
    const vosk::PhotosIntegration tools = photosTools(library.store());
    vosk::PhotoQuery query;
    query.limit = gridCount;
    duzudevi::Json ids = duzudevi::Json::array();
    for (const vosk::PhotoAsset& asset : testsupport::runTask(tools.store->fetchAssets(query, vosk::PhotoMediaType::photo)))
        ids.push_back(asset.id.toStdString());
    for (auto _ : state) {
        const vosk::PackToolOutcome outcome = callTool(tools, "thumbnail_grid", {{"ids", ids}});
        const duzudevi::Json answer = duzudevi::Json::parse(outcome.message.toStdString(), nullptr, false);
        const bool drawn = outcome.success && outcome.attachments.size() == 1 && answer.contains("photos")
            && answer["photos"].size() == gridCount && answer.dump().find("not_shown") == std::string::npos;
        if (!drawn)
            state.SkipWithError("the grid was not drawn");
    }
}

void jpegGrid(benchmark::State& state) { thumbnailGrid(state, jpegGridLibrary()); }
void heicGrid(benchmark::State& state) { thumbnailGrid(state, heicGridLibrary()); }
void cameraHeicGrid(benchmark::State& state) { thumbnailGrid(state, cameraHeicGridLibrary()); }

// The 25 files decoded whole, without scaling, by the reader the library uses.
void wholeDecodeAnchor(benchmark::State& state, const FixtureLibrary& library)
{
    const QStringList files = QDir(library.pictures()).entryList(QDir::Files, QDir::Name);
    for (auto _ : state) {
        for (const QString& name : files) {
            QFile file(library.pictures() + '/' + name);
            file.open(QIODevice::ReadOnly);
            const std::optional<QImage> picture = vosk::PhotoPictureReader::readUpright(file.readAll(), std::nullopt);
            if (!picture)
                state.SkipWithError("a photo did not decode");
        }
    }
}

void jpegWholeDecodeAnchor(benchmark::State& state) { wholeDecodeAnchor(state, jpegGridLibrary()); }
void heicWholeDecodeAnchor(benchmark::State& state) { wholeDecodeAnchor(state, heicGridLibrary()); }

} // namespace

BENCHMARK(firstScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(rescanWithoutChanges)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(findFiftyTool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(exiv2MetadataAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(jpegGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(jpegWholeDecodeAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(heicGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(heicWholeDecodeAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(cameraHeicGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    // The grid's numbers are drawn in a font, which needs a platform; no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
