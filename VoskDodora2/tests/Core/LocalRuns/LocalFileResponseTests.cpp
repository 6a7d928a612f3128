/*
 * Checks the pure functions behind a file response: reading a Range header, choosing a content
 * type, and composing heads and errors byte for byte. No socket or file is involved.
 */
#include "Core/LocalRuns/LocalFileResponse.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using LocalFileResponse::ByteRange;

// An expected value of nullopt means that the line gives no usable single range for a file of that
// size.
struct RangeCase {
    const char* line;
    qint64 size;
    std::optional<ByteRange> expected;
};

TEST(LocalFileResponse, RangesAreReadAsTheOneRangeAFileHas)
{
    // Both ends are inclusive and are cut to the file. With 1000 bytes, "-100" starts at 1000 -
    // 100 = 900 and ends at 999, and "-5000" starts at 0. An unreadable end counts as open, so
    // "5-x" gives 5 to 999, but an unreadable start gives no range.
    const RangeCase cases[] = {
        {"Range: bytes=0-99", 1000, ByteRange{0, 99}},
        {"Range: bytes=900-", 1000, ByteRange{900, 999}},
        {"Range: bytes=-100", 1000, ByteRange{900, 999}},
        {"Range: bytes=-5000", 1000, ByteRange{0, 999}},
        {"Range: bytes=0-5000", 1000, ByteRange{0, 999}},
        {"Range: bytes=\t 10-19 ", 1000, ByteRange{10, 19}},
        {"Range: bytes=+5-9", 1000, ByteRange{5, 9}},
        {"Range: bytes=5-x", 1000, ByteRange{5, 999}},
        {"Range: bytes=500-100", 1000, std::nullopt},
        {"Range: bytes=1000-", 1000, std::nullopt},
        {"Range: bytes=0-1,5-9", 1000, std::nullopt},
        {"Range: bytes=-0", 1000, std::nullopt},
        {"Range: bytes=x-9", 1000, std::nullopt},
        {"Range: bytes 0-9", 1000, std::nullopt},
        {"Range: bytes=09", 1000, std::nullopt},
        {"Range: bytes=0-9", 0, std::nullopt},
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(LocalFileResponse::parseRange(QString::fromUtf8(c.line), c.size), c.expected) << c.line;
}

TEST(LocalFileResponse, TypesComeFromTheTableThenTheMimeDatabase)
{
    // The extension is matched without regard to case. A name with an unknown extension, or with
    // none, falls back to plain bytes.
    const std::pair<const char*, const char*> cases[] = {
        {"index.HTML", "text/html; charset=utf-8"},
        {"app.mjs", "text/javascript; charset=utf-8"},
        {"data.json", "application/json; charset=utf-8"},
        {"scene.glb", "model/gltf-binary"},
        {"logo.png", "image/png"},
        {"notes.txt", "text/plain; charset=utf-8"},
        {"archive.unknownextension", "application/octet-stream"},
        {"Makefile", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(LocalFileResponse::contentType(QString::fromUtf8(name)), QString::fromUtf8(type)) << name;
}

TEST(LocalFileResponse, HeadsSortTheirHeadersAfterTheConnectionLine)
{
    // Location is passed first but comes out after Content-Length, so the order of the caller's
    // map does not matter.
    EXPECT_EQ(LocalFileResponse::head(301, QStringLiteral("Moved Permanently"),
                                      {{QStringLiteral("Location"), QStringLiteral("/a/")},
                                       {QStringLiteral("Content-Length"), QStringLiteral("0")}}),
              QByteArray("HTTP/1.1 301 Moved Permanently\r\nConnection: close\r\nContent-Length: 0\r\nLocation: /a/\r\n\r\n"));
    // The length is derived from the text, here 29 bytes.
    EXPECT_EQ(LocalFileResponse::error(405, QStringLiteral("Only GET and HEAD are served.")),
              QByteArray("HTTP/1.1 405 Method Not Allowed\r\nConnection: close\r\nContent-Length: 29\r\n"
                         "Content-Type: text/plain; charset=utf-8\r\n\r\nOnly GET and HEAD are served."));
}

} // namespace
} // namespace vosk
