/*
 * Follows a server's icon from its declaration to PNG bytes: scoring by declared width, choosing
 * and ordering candidates, decoding data URLs, and converting pictures to PNG. Plain tests check
 * these steps one at a time, then the IconServers tests run fetchIcon() over loopback servers.
 * There the request logs matter as much as the picture, because they show which addresses were
 * tried, in what order, and that the search ended at the first usable icon.
 */
#include "Integrations/IntegrationIcons.h"

#include "Foundation/HttpClient.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QSslServer>

#include <gtest/gtest.h>

using duzudevi::IntegrationIcons;
using duzudevi::MCPIcon;
using duzudevi::MCPImplementation;

namespace {

QByteArray encodedImage(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Names the format on failure, since writing one depends on the image plugins that Qt finds.
    EXPECT_TRUE(writer.write(image)) << format;
    return buffer.data();
}

QImage picture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is filled before use.
    image.fill(colour);
    return image;
}

QImage decoded(const std::optional<QByteArray>& png)
{
    // No bytes become a null image, so a failed conversion shows up as a wrong size or colour
    // instead of reading an empty optional.
    return png ? QImage::fromData(*png, "png") : QImage();
}

MCPIcon icon(QString src, std::optional<QString> type = std::nullopt, std::optional<QStringList> sizes = std::nullopt)
{
    return MCPIcon{std::move(src), std::move(type), std::move(sizes)};
}

QStringList sources(const std::vector<MCPIcon>& icons)
{
    QStringList list;
    for (const MCPIcon& each : icons)
        list.append(each.src);
    return list;
}

const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\"/></svg>";

// An https server on 127.0.0.1 with a certificate trusted while it lives,
// and a plain http one beside it; both log every request they get.
class IconServers : public ::testing::Test {
protected:
    void SetUp() override
    {
        certificate = testsupport::SelfSignedCertificate::make("127.0.0.1", {}, {"127.0.0.1"});
        // The skip in SetUp() also keeps the test body from running, so the tests can rely on
        // `https` being set.
        if (!certificate.unavailableReason.isEmpty())
            GTEST_SKIP() << certificate.unavailableReason.toStdString();
        auto listener = std::make_unique<QSslServer>();
        // The TLS settings go in before the listener is handed over, as ownership moves to the
        // loopback server on the next line.
        listener->setSslConfiguration(certificate.serverConfiguration());
        https = std::make_unique<testsupport::LoopbackHttpServer>(std::move(listener));
        trust = std::make_unique<testsupport::ScopedCertificateTrust>(certificate.certificate);
    }

    // Uses the literal address because that is what the certificate was made for.
    QString secure(const QString& path) const { return QStringLiteral("https://127.0.0.1:%1%2").arg(https->port()).arg(path); }
    void serve(testsupport::LoopbackHttpServer& server, const QString& path, const QByteArray& body, int status = 200)
    {
        // Body and status are captured by value, since requests arrive long after this call has
        // returned.
        server.route("GET", path, [body, status](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respond(status, body);
        });
    }
    // The paths in the order asked. Qt sends a GET once more when a reused
    // connection drops under it, so the same path twice in a row is one try.
    QStringList pathsAsked(const testsupport::LoopbackHttpServer& server) const
    {
        QStringList paths;
        // Only neighbouring repeats are merged: /a, /a, /b, /a becomes /a, /b, /a.
        for (const testsupport::HttpRequest& request : server.requests())
            if (paths.isEmpty() || paths.last() != request.path)
                paths.append(request.path);
        return paths;
    }
    std::optional<QByteArray> fetch(std::vector<MCPIcon> icons)
    {
        MCPImplementation server;
        server.name = "Weather";
        server.icons = std::move(icons);
        return testsupport::runTask(IntegrationIcons::fetchIcon(server, &client));
    }

    // Destruction runs from the bottom up: the client goes first, then the trust, then the
    // servers.
    testsupport::SelfSignedCertificate certificate;
    std::unique_ptr<testsupport::LoopbackHttpServer> https;
    testsupport::LoopbackHttpServer http;
    std::unique_ptr<testsupport::ScopedCertificateTrust> trust;
    duzudevi::HttpClient client;
};

} // namespace

TEST(IntegrationIcons, WidthScoresReadTheFirstNumberOfEachSizeWord)
{
    // For each word the first non-empty part around the x is the width, and the largest over the
    // words wins: "x64" gives 64. That part must be a number by itself; " 8" and "4 8" are not,
    // and the part after the x isn't tried in their place. A number too large for 64 bits is
    // skipped, leaving 20 from the next word. Zero stands for no width found, while a negative one
    // is returned as it is.
    const struct {
        std::optional<QStringList> sizes;
        qint64 width;
    } cases[] = {
        {QStringList{"48x48"}, 48},
        {QStringList{"512X512"}, 512},
        {QStringList{"16x16", "128x128"}, 128},
        {QStringList{"any"}, 0},
        {std::nullopt, 0},
        {QStringList{}, 0},
        {QStringList{"x64"}, 64},
        {QStringList{"96"}, 96},
        {QStringList{"+7x7"}, 7},
        {QStringList{"-5x-5"}, -5},
        {QStringList{" 8x8", "4 8x48"}, 0},
        {QStringList{"99999999999999999999x1", "20x20"}, 20},
    };
    for (const auto& item : cases)
        EXPECT_EQ(IntegrationIcons::iconWidth(item.sizes), item.width) << item.sizes.value_or(QStringList{"(none)"}).join(',').toStdString();
}

TEST(IntegrationIcons, CandidatesAreRasterIconsFromTheWidestDownInTheServersOrderOtherwise)
{
    // An SVG is dropped by its type or by its suffix in either case, even when it claims to be
    // image/png. Without a declared type the address has to end in an accepted suffix, so
    // logo.png?v=2 is dropped and the same with v=3 and a type stays; .webp and .ico also fall out
    // when untyped.
    const std::vector<MCPIcon> icons{
        icon("https://a.example/small.png", std::nullopt, QStringList{"16x16"}),
        icon("https://a.example/logo.svg", "image/png"),
        icon("https://a.example/vector", "image/svg+xml", QStringList{"1024x1024"}),
        icon("https://a.example/LOGO.SVG"),
        icon("https://a.example/any.jpeg", std::nullopt, QStringList{"any"}),
        icon("https://a.example/big", "IMAGE/WEBP", QStringList{"256x256"}),
        icon("https://a.example/logo.png?v=2"),
        icon("https://a.example/logo.png?v=3", "image/png"),
        icon("https://a.example/photo.webp"),
        icon("https://a.example/favicon.ico"),
        icon("data:image/png;base64,AAAA"),
        icon("https://a.example/photo.JPG"),
    };
    // Widths 256 and 16 come first. The other four score 0 and keep the order in which the server
    // listed them.
    EXPECT_EQ(sources(IntegrationIcons::candidates(icons)),
              (QStringList{"https://a.example/big", "https://a.example/small.png", "https://a.example/any.jpeg",
                           "https://a.example/logo.png?v=3", "data:image/png;base64,AAAA", "https://a.example/photo.JPG"}));
}

TEST(IntegrationIcons, DataURLsDecodeStrictBase64OrPercentEscapes)
{
    // Base64 is strict: a space, missing padding or a foreign character gives nothing instead of
    // partial bytes. Without base64 the percent escapes are decoded and a broken one such as %zz
    // is refused. Just the first comma separates, so "c,d" keeps its own.
    const struct {
        const char* source;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"data:image/png;base64,aGVsbG8=", QByteArray("hello")},
        {"data:image/png;base64,aGVs bG8=", std::nullopt},
        {"data:image/png;base64,aGVsbG8", std::nullopt},
        {"data:image/png;base64,aGVsb*8=", std::nullopt},
        {"data:image/png;base64,", QByteArray()},
        {"data:text/plain,a%20b%2Fc,d", QByteArray("a b/c,d")},
        {"data:text/plain,caf%C3%A9", QByteArray("caf\xc3\xa9")},
        {"data:text/plain,100%", std::nullopt},
        {"data:text/plain,%zz", std::nullopt},
        {"data:image/png;base64", std::nullopt},
        {"https://a.example/x.png", std::nullopt},
    };
    for (const auto& item : cases)
        EXPECT_EQ(IntegrationIcons::dataURLBytes(item.source), item.bytes) << item.source;
}

TEST(IntegrationIcons, OnlyAllowedRasterPicturesWithinTheSideLimitBecomePNG)
{
    const QImage red = picture(3, 2, Qt::red);
    for (const char* format : {"png", "jpeg", "webp"}) {
        const QImage result = decoded(IntegrationIcons::pngOf(encodedImage(red, format)));
        // Only the size is compared for the three formats, as JPEG doesn't preserve colours
        // exactly; the colour check below uses PNG.
        EXPECT_EQ(result.size(), QSize(3, 2)) << format;
    }
    EXPECT_EQ(decoded(IntegrationIcons::pngOf(encodedImage(red, "png"))).pixelColor(1, 1), QColor(Qt::red));
    // The limit of 4096 is inclusive and holds for each side. One pixel for the other side keeps
    // these pictures small.
    EXPECT_EQ(decoded(IntegrationIcons::pngOf(encodedImage(picture(4096, 1, Qt::blue), "png"))).size(), QSize(4096, 1));

    EXPECT_EQ(IntegrationIcons::pngOf(encodedImage(picture(4097, 1, Qt::blue), "png")), std::nullopt) << "too wide";
    EXPECT_EQ(IntegrationIcons::pngOf(encodedImage(picture(1, 4097, Qt::blue), "png")), std::nullopt) << "too tall";
    EXPECT_EQ(IntegrationIcons::pngOf(encodedImage(red, "bmp")), std::nullopt) << "not an allowed format";
    EXPECT_EQ(IntegrationIcons::pngOf(svg), std::nullopt) << "vector";
    EXPECT_EQ(IntegrationIcons::pngOf("not a picture"), std::nullopt);
    // The first 40 bytes still hold the PNG signature and header chunk (8 + 25 = 33), so the data
    // begins as a PNG but has no complete picture.
    EXPECT_EQ(IntegrationIcons::pngOf(encodedImage(red, "png").left(40)), std::nullopt) << "cut short";
}

TEST_F(IconServers, TheWidestIconThatLoadsWinsAndNoSvgOrPlainHttpAddressIsFetched)
{
    const QByteArray good = encodedImage(picture(5, 5, Qt::green), "png");
    serve(*https, "/vector.svg", svg);
    serve(*https, "/vector", svg);
    serve(*https, "/missing.png", "gone", 404);
    // Redirects to an address that is missing, so following it can be seen in the log.
    https->route("GET", "/moved.png", [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(302, {}, {{"location", "/missing.png"}});
    });
    serve(*https, "/text.png", "not a picture at all");
    // One byte over the limit, which is enough for the download to be given up.
    serve(*https, "/huge.png", QByteArray(IntegrationIcons::maximumIconBytes + 1, 'x'));
    serve(*https, "/good.png", good);
    serve(http, "/plain.png", good);

    // Listed from widest to narrowest, so the order here is the order of trying. The SVGs and the
    // plain http address would come first if they were allowed.
    const std::optional<QByteArray> png = fetch({
        icon(secure("/vector.svg"), std::nullopt, QStringList{"2048x2048"}),
        icon(secure("/vector"), "image/svg+xml", QStringList{"2048x2048"}),
        icon(http.url("/plain.png").toString(), "image/png", QStringList{"1024x1024"}),
        icon(secure("/missing.png"), std::nullopt, QStringList{"512x512"}),
        icon(secure("/moved.png"), std::nullopt, QStringList{"256x256"}),
        icon(secure("/text.png"), std::nullopt, QStringList{"128x128"}),
        icon(secure("/huge.png"), std::nullopt, QStringList{"96x96"}),
        icon(secure("/good.png"), std::nullopt, QStringList{"64x64"}),
        icon(secure("/never.png"), std::nullopt, QStringList{"16x16"}),
    });

    EXPECT_EQ(decoded(png).pixelColor(2, 2), QColor(Qt::green));
    // /missing.png appears twice: once for its own icon and once as the target of /moved.png. The
    // narrower /never.png isn't asked for, because the search ended with /good.png.
    EXPECT_EQ(pathsAsked(*https), (QStringList{"/missing.png", "/moved.png", "/missing.png", "/text.png", "/huge.png", "/good.png"}));
    EXPECT_TRUE(http.requests().isEmpty()) << "a plain http address is never fetched";
}

TEST_F(IconServers, DataURLsNeedNoRequestAndABrokenOneMovesOnToTheNext)
{
    const QByteArray blue = encodedImage(picture(2, 2, Qt::blue), "png");
    // The line break inside the base64 makes strict decoding fail. Its declared width of 48 puts
    // this icon ahead of the valid one, which scores 0, so the broken one really is tried first.
    const QString broken = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(blue.toBase64()).insert(8, u'\n');
    const QString valid = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(blue.toBase64());
    EXPECT_EQ(decoded(fetch({icon(broken, std::nullopt, QStringList{"48x48"}), icon(valid)})).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(https->requests().isEmpty());
}

TEST_F(IconServers, ASvgBesideAPngGivesThePngAndOnlySvgsGiveNothing)
{
    serve(*https, "/logo.png", encodedImage(picture(1, 1, Qt::red), "png"));
    serve(*https, "/logo.svg", svg);
    EXPECT_EQ(decoded(fetch({icon(secure("/logo.svg"), "image/svg+xml"), icon(secure("/logo.png"))})).size(), QSize(1, 1));
    // The second entry has no type and is excluded by its suffix. With no candidate left the
    // result is empty, and no request is made.
    EXPECT_EQ(fetch({icon(secure("/logo.svg"), "image/svg+xml"), icon(secure("/logo.svg"))}), std::nullopt);
    // Covers both fetches above: the PNG was asked for and the SVG never was.
    EXPECT_EQ(pathsAsked(*https), QStringList{"/logo.png"});

    // No server information and an empty icon list both end without an icon, not with an error.
    EXPECT_EQ(testsupport::runTask(IntegrationIcons::fetchIcon(std::nullopt, &client)), std::nullopt);
    EXPECT_EQ(fetch({}), std::nullopt);
}
