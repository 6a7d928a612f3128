/*
 * Builds small GLB files in memory, damages them one field at a time, and checks which ones
 * GLBFile reads, which it refuses and with which message. Helper functions turn a thrown
 * GLBFile::Failure into its message and a success into a fixed word, so that tables of cases can
 * hold both outcomes in one column. Later tests go the other way: they append accessors, compact a
 * model and write it out, then read the result back with GLBFile and, for written files, with
 * tinygltf as a second opinion. Throughout, a refused compaction must leave the file unchanged.
 */
#include "Core/GameModels/GLBFile.h"

#include "Json/JsonText.h"
#include "Support/ModelFiles.h"

#include <QtEndian>

#include <gtest/gtest.h>
#include <tiny_gltf.h>

namespace vosk {
namespace {

using duzudevi::Json;
using testing::glbOfJson;

// Only GLBFile::Failure is turned into text. An exception of an unrelated type passes through and
// fails the test, so a case cannot pass by failing in some other way.
QString failureOf(QByteArrayView bytes)
{
    try {
        GLBFile::read(bytes);
    } catch (const GLBFile::Failure& failure) {
        return failure.message();
    }
    return QStringLiteral("read");
}

// Overwrites four bytes in place and does not grow the array, so offset + 4 must not exceed its
// size. The non-const data() detaches the array first, which leaves other copies of the same bytes
// untouched.
void putUint32(QByteArray& bytes, qint64 offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// The stated length is passed apart from the payload so that a case can lie about it. No padding
// is added, so a caller who wants a well-formed chunk passes a payload whose size is a multiple of
// 4, such as "abcd".
QByteArray binaryChunk(quint32 type, const QByteArray& payload, quint32 statedLength)
{
    QByteArray chunk(8, '\0');
    putUint32(chunk, 0, statedLength);
    putUint32(chunk, 4, type);
    return chunk + payload;
}

// What an independent reader makes of the bytes: its accessor counts, or none.
std::optional<std::vector<std::size_t>> tinygltfAccessorCounts(const QByteArray& bytes)
{
    tinygltf::TinyGLTF loader;
    // The loader callback accepts every image without decoding it. Only the accessor counts are
    // wanted here, so an image's content must not decide whether the model loads.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                             void*) { return true; },
                          nullptr);
    tinygltf::Model model;
    std::string error;
    std::string warning;
    if (!loader.LoadBinaryFromMemory(&model, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                     unsigned(bytes.size())))
        return std::nullopt;
    std::vector<std::size_t> counts;
    for (const tinygltf::Accessor& accessor : model.accessors)
        counts.push_back(accessor.count);
    return counts;
}

TEST(GLBFileTest, TheHeaderAndChunksAreCheckedIn64BitArithmetic)
{
    // The offsets patched below follow the GLB layout: magic at 0, version at 4, total length at
    // 8, then the first chunk's length at 12 and its type at 16, with the JSON text from byte 20.
    // That is also why 19 bytes are too few to hold both headers.
    const QByteArray json = R"({"asset":{"version":"2.0"}})";
    QByteArray wrongMagic = glbOfJson(json);
    wrongMagic[0] = 'x';
    QByteArray version1 = glbOfJson(json);
    putUint32(version1, 4, 1);
    QByteArray otherChunk = glbOfJson(json);
    putUint32(otherChunk, 16, 0x12345678);
    QByteArray lyingLength = glbOfJson(json);
    // In 32 bits, 20 + 0xFFFFFFFF wraps around to 19 and would seem to lie inside the file. In 64
    // bits the sum stays above 4 billion and the chunk is refused.
    putUint32(lyingLength, 12, 0xFFFFFFFF);
    QByteArray deep = QByteArray(2000, '[') + QByteArray(2000, ']');
    // The chunk is appended after glbOfJson has built the header, so nothing brings the total
    // length at offset 8 up to date. The cases with a second chunk therefore also show that
    // reading does not depend on that field counting it.
    const QByteArray withBinary = glbOfJson(json) + binaryChunk(0x004E4942, "abcd", 4);

    const struct {
        const char* name;
        QByteArray bytes;
        QString result;
    } cases[] = {
        {"19 bytes", glbOfJson(json).left(19), "The file is not a binary glTF (GLB) model."},
        {"another magic", wrongMagic, "The file is not a binary glTF (GLB) model."},
        {"version 1", version1, "The file is not a binary glTF (GLB) model."},
        {"another first chunk", otherChunk, "The model file is malformed: no JSON chunk."},
        {"a JSON length past the file", lyingLength, "The model file is malformed: no JSON chunk."},
        {"JSON cut short", glbOfJson(R"({"asset":)"), "The model file is malformed: unreadable JSON chunk."},
        {"an array at the top", glbOfJson("[1,2]"), "The model file is malformed: unreadable JSON chunk."},
        {"nesting past the depth limit", glbOfJson(R"({"a":)" + deep + "}"),
         "The model file is malformed: unreadable JSON chunk."},
        {"a binary chunk longer than the file", glbOfJson(json) + binaryChunk(0x004E4942, "abcd", 0xFFFFFFF0),
         "The model file is malformed: the binary chunk runs past the file."},
        {"no binary chunk", glbOfJson(json), "read"},
        {"another chunk after the JSON", glbOfJson(json) + binaryChunk(0x11111111, "abcd", 4), "read"},
        {"a binary chunk", withBinary, "read"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(failureOf(each.bytes), each.result);
    }
    // A result of "read" alone would not show whether the second chunk was taken as data. Its type
    // decides: the binary chunk ends up in bin, while a chunk of another type is passed over and
    // bin stays empty.
    EXPECT_EQ(GLBFile::read(withBinary).bin, "abcd");
    EXPECT_TRUE(GLBFile::read(glbOfJson(json) + binaryChunk(0x11111111, "abcd", 4)).bin.isEmpty());
}

// One buffer view over the bytes and the accessor given as JSON text.
GLBFile fileWithAccessor(const QByteArray& bin, const Json& view, const Json& accessor)
{
    GLBFile file;
    file.json = {{"bufferViews", Json::array({view})}, {"accessors", Json::array({accessor})}};
    file.bin = bin;
    return file;
}

QString accessorFailure(const GLBFile& file, qint64 index)
{
    try {
        file.floats(index);
    } catch (const GLBFile::Failure& failure) {
        return failure.message();
    }
    return QStringLiteral("read");
}

TEST(GLBFileTest, AccessorsReadStridedAndNormalisedValues)
{
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first one. The values sit at the edges of their types: 0x7f is 127, 0xff is 255 or -1, 0x80
    // is 128 or -128, and the last two bytes are the little-endian short 32767.
    const QByteArray bytes("\x00\x7f\xff\x80\x01\x00\xff\x7f", 8);
    const Json view = {{"buffer", 0}, {"byteOffset", 0}};
    // A null buffer view stands for the shared one, so just the stride cases need to spell out
    // their own.
    const auto read = [&](Json accessor, Json bufferView = Json()) {
        return fileWithAccessor(bytes, bufferView.is_null() ? view : bufferView, accessor).floats(0);
    };
    EXPECT_EQ(read({{"bufferView", 0}, {"componentType", 5121}, {"type", "SCALAR"}, {"count", 3}, {"normalized", true}}),
              (std::vector<float>{0.0f, 127 / 255.0f, 1.0f}));
    // The number 1 is not the boolean true, so the values stay as stored: 127 and not 127 / 255.
    EXPECT_EQ(read({{"bufferView", 0}, {"componentType", 5121}, {"type", "SCALAR"}, {"count", 3}, {"normalized", 1}}),
              (std::vector<float>{0.0f, 127.0f, 255.0f}));
    // As signed bytes the values are 0, 127, -1 and -128. Divided by 127 the last would be about
    // -1.008, so it is clamped to -1.
    EXPECT_EQ(read({{"bufferView", 0}, {"componentType", 5120}, {"type", "SCALAR"}, {"count", 4}, {"normalized", true}}),
              (std::vector<float>{0.0f, 1.0f, -1 / 127.0f, -1.0f}));
    EXPECT_EQ(read({{"bufferView", 0}, {"componentType", 5122}, {"type", "SCALAR"}, {"count", 1}, {"byteOffset", 6},
                    {"normalized", true}}),
              (std::vector<float>{1.0f}));
    // A stride of 0 means tightly packed; a stride of 4 skips to every other pair.
    EXPECT_EQ(read({{"bufferView", 0}, {"componentType", 5121}, {"type", "VEC2"}, {"count", 2}},
                   {{"buffer", 0}, {"byteStride", 0}}),
              (std::vector<float>{0, 127, 255, 128}));
    // Each element takes two bytes but the next starts four further on: bytes 0 and 1 give 0 and
    // 127, bytes 4 and 5 give 1 and 0. Bytes 2 and 3 are skipped.
    EXPECT_EQ(read({{"bufferView", 0}, {"componentType", 5121}, {"type", "VEC2"}, {"count", 2}},
                   {{"buffer", 0}, {"byteStride", 4}}),
              (std::vector<float>{0, 127, 1, 0}));
}

TEST(GLBFileTest, AnAccessorThatLiesIsRefusedBeforeAnythingIsRead)
{
    // The good accessor needs exactly these 16 bytes: two elements of two 4-byte floats. A count
    // of 3 needs 24, so the first element too many is already caught.
    const QByteArray bytes(16, '\1');
    const Json view = {{"buffer", 0}};
    const Json good = {{"bufferView", 0}, {"componentType", 5126}, {"type", "VEC2"}, {"count", 2}};
    // Copies the good accessor and replaces one member, so that each refusal can be put down to
    // that member alone.
    const auto with = [&good](const char* key, Json value) {
        Json accessor = good;
        accessor[key] = std::move(value);
        return accessor;
    };
    // The large numbers aim at the range arithmetic. An offset of 2^63 - 1 plus the 16 bytes
    // needed would wrap to a negative end, and a stride of 2^62 times a count of 2 is 2^63, one
    // more than a qint64 holds. A naive comparison with the buffer size could let either through.
    // A sparse member counts by being there, even when it is null, and a count of 0 is valid.
    const struct {
        const char* name;
        Json view;
        Json accessor;
        const char* result;
    } cases[] = {
        {"sparse", view, with("sparse", nullptr), "The model file is malformed: accessor 0 is sparse."},
        {"no buffer view", view, with("bufferView", 3), "The model file is malformed: accessor 0 is incomplete."},
        {"the integer component type", view, with("componentType", 5124), "The model file is malformed: accessor 0 is incomplete."},
        {"an unknown type", view, with("type", "VEC5"), "The model file is malformed: accessor 0 is incomplete."},
        {"a count of 1.5", view, with("count", 1.5), "The model file is malformed: accessor 0 is incomplete."},
        {"a count past 64 bits", view, with("count", 1e300), "The model file is malformed: accessor 0 is incomplete."},
        {"a count of true", view, with("count", true), "The model file is malformed: accessor 0 is incomplete."},
        {"one element too many", view, with("count", 3), "The model file is malformed: accessor 0 runs past the buffer."},
        {"an offset that wraps", {{"buffer", 0}, {"byteOffset", 9223372036854775807LL}}, good,
         "The model file is malformed: accessor 0 runs past the buffer."},
        {"a stride that overflows", {{"buffer", 0}, {"byteStride", 4611686018427387904LL}}, good,
         "The model file is malformed: accessor 0 runs past the buffer."},
        {"a negative offset", view, with("byteOffset", -8), "The model file is malformed: accessor 0 runs past the buffer."},
        {"a negative count", view, with("count", -2), "The model file is malformed: accessor 0 runs past the buffer."},
        {"exactly the buffer", view, good, "read"},
        {"no elements", view, with("count", 0), "read"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(accessorFailure(fileWithAccessor(bytes, each.view, each.accessor), 0), each.result);
    }
    // The file holds one accessor, so 1 is the first index past the list and -1 lies before it.
    // Both are refused by the number asked for instead of being used as an index.
    EXPECT_EQ(accessorFailure(fileWithAccessor(bytes, view, good), 1), "The model file is malformed: no accessor 1.");
    EXPECT_EQ(accessorFailure(fileWithAccessor(bytes, view, good), -1), "The model file is malformed: no accessor -1.");
}

TEST(GLBFileTest, AStatedByteStrideFollowsTheRuleOfGLTF)
{
    // Large enough that the refused strides would still fit: at 256, the fourth element ends at 3
    // * 256 + 12 = 780. A refusal therefore comes from the stride rule and not from the end of the
    // buffer.
    const QByteArray bytes(1024, '\1');
    // Elements of 12 bytes.
    const Json accessor = {{"bufferView", 0}, {"componentType", 5126}, {"type", "VEC3"}, {"count", 4}};
    const auto strided = [](Json stride) { return Json{{"buffer", 0}, {"byteStride", std::move(stride)}}; };
    const char* refused = "The model file is malformed: accessor 0 has a byte stride glTF does not allow.";
    // A stride that is absent, null or 0 means tightly packed. Otherwise it must be a whole
    // number, a multiple of 4, at least the element's 12 bytes and at most 252. So 14 fails
    // although it is larger than the element, and the text "12" is refused instead of being read
    // as absent, as null is.
    const struct {
        const char* name;
        Json view;
        const char* result;
    } cases[] = {
        {"none", {{"buffer", 0}}, "read"},
        {"null", strided(nullptr), "read"},
        {"0, tightly packed", strided(0), "read"},
        {"the element's size", strided(12), "read"},
        {"the largest", strided(252), "read"},
        {"1, overlapping", strided(1), refused},
        {"below the element's size", strided(8), refused},
        {"not a multiple of 4", strided(14), refused},
        {"past 252", strided(256), refused},
        {"negative", strided(-12), refused},
        {"a fraction", strided(12.5), refused},
        {"a text", strided("12"), refused},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(accessorFailure(fileWithAccessor(bytes, each.view, accessor), 0), each.result);
    }
    const Json empty = {{"bufferView", 0}, {"componentType", 5126}, {"type", "VEC3"}, {"count", 0}};
    EXPECT_EQ(accessorFailure(fileWithAccessor(bytes, strided(1), empty), 0), refused) << "also with no elements";
}

// A model whose mesh names the accessors, each over the whole buffer view.
GLBFile modelWithAccessorsOver(const QByteArray& bin, const Json& view, int accessorCount)
{
    GLBFile file;
    file.bin = bin;
    Json accessors = Json::array();
    Json attributes = Json::object();
    for (int index = 0; index < accessorCount; ++index) {
        // The count is rounded down to whole 12-byte elements: 4 MiB gives 349525 of them, or
        // 4194300 bytes, which stays just inside the buffer.
        accessors.push_back({{"bufferView", 0}, {"componentType", 5126}, {"type", "VEC3"}, {"count", bin.size() / 12}});
        // The mesh has to name each accessor, because compaction drops those that nothing uses and
        // their copies would then not count towards the limit.
        attributes["TEXCOORD_" + std::to_string(index)] = index;
    }
    file.json = {{"bufferViews", Json::array({view})},
                 {"accessors", accessors},
                 {"meshes", Json::array({{{"primitives", Json::array({{{"attributes", attributes}}})}}})}};
    return file;
}

// Takes the file by value, so the caller's model can be used again for the next step. On a failure
// the copy made beforehand is compared with the file, which checks that compaction alters nothing
// until it is sure to succeed.
QString compactionFailure(GLBFile file)
{
    const GLBFile before = file;
    try {
        file.compact();
    } catch (const GLBFile::Failure& failure) {
        EXPECT_EQ(file, before) << "a failed compaction changes nothing";
        return failure.message();
    }
    return QStringLiteral("compacted");
}

TEST(GLBFileTest, CompactionRefusesToCopyMoreThanTheFileHoldsBeforeItAllocates)
{
    const QByteArray fourMiB(4 << 20, '\0');
    const Json tight = {{"buffer", 0}};
    // 4 MiB at a stride of 1 with 16 accessors once made 768 MiB of copies.
    EXPECT_EQ(compactionFailure(modelWithAccessorsOver(fourMiB, {{"buffer", 0}, {"byteStride", 1}}, 16)),
              "The model file is malformed: accessor 0 has a byte stride glTF does not allow.");
    // Sixteen accessors of 4194300 bytes each would need 67108800 bytes of copies from a buffer of
    // 4194304. A single one fits, as the next check shows.
    EXPECT_EQ(compactionFailure(modelWithAccessorsOver(fourMiB, tight, 16)),
              "The model file is malformed: its accessors and images repeat more data than the file holds.");
    EXPECT_EQ(compactionFailure(modelWithAccessorsOver(fourMiB, tight, 1)), "compacted");

    // So do images that all name one view.
    GLBFile pictures = modelWithAccessorsOver(QByteArray(1200, '\0'), tight, 0);
    // An accessor's extent follows from its count and type, but an image has neither, so its size
    // is the byteLength of its view. Three images then ask for 3600 bytes from a buffer of 1200.
    pictures.json["bufferViews"][0]["byteLength"] = 1200;
    pictures.json["images"] = Json::array();
    for (int image = 0; image < 3; ++image)
        pictures.json["images"].push_back({{"bufferView", 0}, {"mimeType", "image/png"}});
    EXPECT_EQ(compactionFailure(pictures), "The model file is malformed: its accessors and images repeat more data than the file holds.");
    // Erasing index 1 twice removes the second and the third image, since the third moves down
    // after the first erase. The one left needs 1200 bytes, exactly what the file holds.
    pictures.json["images"].erase(1);
    pictures.json["images"].erase(1);
    EXPECT_EQ(compactionFailure(pictures), "compacted");
}

TEST(GLBFileTest, AppendedAccessorsCarryTheirBoundsAndTheBufferLength)
{
    GLBFile file;
    file.bin = "ab";
    // The two bytes already present are padded to 4 so that the floats start aligned; 24 bytes of
    // values then make a buffer of 28. The bounds are taken per component over the pairs (1, -2),
    // (3, -4) and (5, 6), giving a minimum of (1, -4) and a maximum of (5, 6).
    const qint64 index = file.appendFloatAccessor({1, -2, 3, -4, 5, 6}, QStringLiteral("VEC2"), true);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(file.json["bufferViews"][0], (Json{{"buffer", 0}, {"byteOffset", 4}, {"byteLength", 24}}));
    EXPECT_EQ(file.json["accessors"][0], (Json{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"},
                                               {"min", Json::array({1.0, -4.0})}, {"max", Json::array({5.0, 6.0})}}));
    EXPECT_EQ(file.json["buffers"], Json::array({Json{{"byteLength", 28}}}));
    EXPECT_EQ(file.floats(0), (std::vector<float>{1, -2, 3, -4, 5, 6}));
    // Bounds are asked for here too, but with no values there is no smallest or largest one, so
    // min is left out. The accessor itself is still added and gets the next index.
    EXPECT_EQ(file.appendFloatAccessor({}, QStringLiteral("SCALAR"), true), 1);
    EXPECT_FALSE(file.json["accessors"][1].contains("min"));
}

TEST(GLBFileTest, CompactionKeepsWhatIsUsedInOrderOfFirstUseAndRenumbersIt)
{
    GLBFile file = testing::modelFile({{1, 2, 1}, true, {"Armature|Running|BaseLayer"}});
    const QByteArray png = file.bin.mid(file.json["bufferViews"][1]["byteOffset"].get<int>(),
                                        file.json["bufferViews"][1]["byteLength"].get<int>());
    const std::vector<float> positions = file.floats(0);
    // An accessor nothing uses, ahead of the clip's.
    file.appendFloatAccessor(std::vector<float>(100, 7.0f), QStringLiteral("SCALAR"), false);
    Json accessors = file.json["accessors"];
    // The unused accessor was appended as 3. Swapping it with 1 puts it between accessors in use,
    // so compaction has to close a gap and renumber instead of just cutting off the end. The
    // sampler's input must follow to 3, because samplers name accessors by index.
    std::swap(accessors[1], accessors[3]);
    file.json["accessors"] = accessors;
    file.json["animations"][0]["samplers"][0]["input"] = 3;

    GLBFile compacted = file;
    compacted.compact();
    ASSERT_EQ(compacted.json["accessors"].size(), 3u);
    EXPECT_EQ(compacted.json["meshes"][0]["primitives"][0]["attributes"]["POSITION"], 0);
    EXPECT_EQ(compacted.json["animations"][0]["samplers"][0], (Json{{"input", 1}, {"output", 2}, {"interpolation", "LINEAR"}}));
    EXPECT_EQ(compacted.floats(0), positions);
    EXPECT_EQ(compacted.floats(1), (std::vector<float>{0, 1}));
    // The image's view is looked up through the image, as compaction may have given it another
    // number or offset. What must stay the same is the bytes it leads to.
    const Json& imageView = compacted.json["bufferViews"][compacted.json["images"][0]["bufferView"].get<int>()];
    EXPECT_EQ(compacted.bin.mid(imageView["byteOffset"].get<int>(), imageView["byteLength"].get<int>()), png);
    EXPECT_EQ(compacted.json["buffers"][0]["byteLength"], compacted.bin.size());
    for (const Json& view : compacted.json["bufferViews"])
        EXPECT_EQ(view["byteOffset"].get<int>() % 4, 0);
    // The 100 unused floats alone took up 400 bytes.
    EXPECT_LT(compacted.bin.size(), file.bin.size());

    // A failing compaction leaves the file as it was.
    GLBFile broken = file;
    broken.json["images"][0]["bufferView"] = 1;
    Json views = broken.json["bufferViews"];
    // A length of 1 GiB reaches far past the buffer, so the image cannot be copied. Its accessors
    // are still good, which lets the final comparison show that no part of the work done for them
    // is left behind.
    views[1]["byteLength"] = 1 << 30;
    broken.json["bufferViews"] = views;
    const GLBFile before = broken;
    try {
        broken.compact();
        ADD_FAILURE() << "compacted";
    } catch (const GLBFile::Failure& failure) {
        EXPECT_EQ(failure.message(), "The model file is malformed: image 0 runs past the buffer.");
    }
    EXPECT_EQ(broken, before);
}

TEST(GLBFileTest, WrittenFilesReadBackTheSameHereAndInAnIndependentReader)
{
    const std::vector<GLBFile> files{
        testing::modelFile(),
        testing::modelFile({{3, 1, 2}, false, {}}),
        testing::modelFile({{1, 2, 1}, true, {"Armature|Running|BaseLayer", "Armature|Walking|BaseLayer"}}),
    };
    for (const GLBFile& file : files) {
        const QByteArray bytes = file.data();
        EXPECT_EQ(bytes.size() % 4, 0);
        EXPECT_EQ(GLBFile::uint32(bytes, 8), quint32(bytes.size()));
        GLBFile again = GLBFile::read(bytes);
        EXPECT_EQ(again.json, file.json);
        // Writing may pad the binary chunk to a multiple of 4, and the padding comes back as part
        // of bin. Only the original bytes are compared, while the next check requires that writing
        // the file again gives identical bytes.
        EXPECT_EQ(again.bin.left(file.bin.size()), file.bin);
        EXPECT_EQ(again.data(), bytes);

        std::vector<std::size_t> ours;
        for (qint64 index = 0; index < qint64(file.list("accessors").size()); ++index)
            ours.push_back(std::size_t(file.accessorView(index).count));
        // If tinygltf refuses the file the left side holds no value and differs from any list, so
        // this checks that it loads as well as that the counts agree.
        EXPECT_EQ(tinygltfAccessorCounts(bytes), ours);
        GLBFile compacted = file;
        compacted.compact();
        EXPECT_TRUE(tinygltfAccessorCounts(compacted.data()).has_value());
    }
    // An empty model is a 12-byte header, an 8-byte chunk header and 4 bytes of JSON. The empty
    // bin gets no chunk of its own, whose header alone would add 8 bytes.
    EXPECT_EQ(GLBFile().data().size(), 20 + 4);
}

} // namespace
} // namespace vosk
