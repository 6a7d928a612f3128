/*
 * Holds StrictBase64::decode() to the results of Qt's own decoder in its aborting mode. A table
 * fixes the expected bytes or refusal for chosen texts and checks both decoders against it, then
 * random texts are compared between the two. Random bytes encoded by Qt must also come back
 * unchanged.
 */
#include "Json/StrictBase64.h"

#include <gtest/gtest.h>

#include <random>

using namespace duzudevi;

namespace {

// Qt's strict reading, which StrictBase64 keeps to.
std::optional<QByteArray> qtReading(const std::string& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

TEST(StrictBase64, DecodesWhatQtDecodesAndRefusesTheRest)
{
    // An empty optional means refused, which is not the same as empty bytes: "a" carries six bits,
    // too few for a byte, and decodes to nothing, while "====" is refused.
    struct Case {
        const char* text;
        std::optional<QByteArray> bytes;
    };
    const std::vector<Case> cases = {
        {"", QByteArray()},
        {"aGVsbG8=", QByteArray("hello")},
        {"aGVsbG8h", QByteArray("hello!")},
        {"aGk=", QByteArray("hi")},
        {"YQ==", QByteArray("a")},
        {"+/+/", QByteArray("\xFB\xFF\xBF")},
        // Qt leaves out the padding and the bits past the last byte.
        {"aGVsbG8", QByteArray("hello")},
        {"YR==", QByteArray("a")},
        {"a", QByteArray()},
        {"aGVs bG8=", std::nullopt},
        {"aGVs\nbG8=", std::nullopt},
        {"aGVsbG8==", std::nullopt},
        {"ab=c", std::nullopt},
        {"=abc", std::nullopt},
        {"a===", std::nullopt},
        {"====", std::nullopt},
        {"ab==ab==", std::nullopt},
        {"aGV-bG8=", std::nullopt},
        {"aGV_bG8=", std::nullopt},
    };
    for (const Case& text : cases) {
        SCOPED_TRACE(text.text);
        EXPECT_EQ(StrictBase64::decode(text.text), text.bytes);
        // Qt is checked against the table too, so a change in its behaviour shows up here.
        EXPECT_EQ(qtReading(text.text), text.bytes);
    }
}

// Random texts from the alphabet, padding and a few strangers, and the
// Base64 of random bytes, read the same as Qt reads them.
TEST(StrictBase64, AgreesWithQtOnRandomText)
{
    std::mt19937 random(20240612);
    // The repeated '=' makes padding more frequent, five draws in 74, so misplaced and surplus
    // padding comes up often.
    const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/===== \n-_\xFF";
    std::uniform_int_distribution<size_t> length(0, 24);
    std::uniform_int_distribution<size_t> character(0, characters.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        // The length is drawn once, when the loop starts, and may be zero.
        for (size_t count = length(random); count > 0; --count)
            text += characters[character(random)];
        ASSERT_EQ(StrictBase64::decode(text), qtReading(text)) << text;

        QByteArray bytes;
        for (size_t count = length(random); count > 0; --count)
            bytes += char(byte(random));
        // Needs no second decoder: the original bytes are the expected result.
        ASSERT_EQ(StrictBase64::decode(bytes.toBase64().toStdString()), bytes) << bytes.toHex().toStdString();
    }
}
