#include "Core/GameModels/GLBFile.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

namespace vosk {
namespace GLBFileParts {
namespace {

using duzudevi::Json;

constexpr quint32 magic = 0x46546C67;
constexpr quint32 jsonChunkType = 0x4E4F534A;
constexpr quint32 binaryChunkType = 0x004E4942;
constexpr qint64 headerBytes = 20;

qint64 wholeOrZero(const Json& object, std::string_view key)
{
    return duzudevi::UntypedJson::wholeMember(object, key).value_or(0);
}

bool isArrayOfObjects(const Json& value)
{
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& item) { return item.is_object(); });
}

// a + b × c, or none when it leaves the signed 64-bit range.
std::optional<qint64> checkedMultiplyAdd(qint64 a, qint64 b, qint64 c)
{
    qint64 product = 0;
    qint64 sum = 0;
    if (__builtin_mul_overflow(b, c, &product) || __builtin_add_overflow(a, product, &sum))
        return std::nullopt;
    return sum;
}

// The text of the JSON chunk, after checking that the header says GLB 2.0
// and that the chunk lies within the bytes.
QByteArrayView jsonChunkText(QByteArrayView bytes)
{
    if (bytes.size() < headerBytes || GLBFile::uint32(bytes, 0) != magic || GLBFile::uint32(bytes, 4) != 2)
        throw GLBFile::Failure::notGLB();
    const qint64 jsonLength = GLBFile::uint32(bytes, 12);
    if (GLBFile::uint32(bytes, 16) != jsonChunkType || bytes.size() < jsonLength + headerBytes)
        throw GLBFile::Failure::malformed(QStringLiteral("no JSON chunk"));
    return bytes.sliced(headerBytes, jsonLength);
}

GLBFile::Failure unreadableJsonChunk()
{
    return GLBFile::Failure::malformed(QStringLiteral("unreadable JSON chunk"));
}

// A buffer view's stride when it states one; a stride of 0 means tightly
// packed, as older writers put it, and so does a missing one. Anything else
// that is not a whole number stands for a stride no rule allows (-1).
std::optional<qint64> statedStride(const Json& view)
{
    const Json* stated = duzudevi::UntypedJson::member(view, "byteStride");
    if (!stated || stated->is_null())
        return std::nullopt;
    const qint64 stride = duzudevi::UntypedJson::wholeMember(view, "byteStride").value_or(-1);
    return stride == 0 ? std::nullopt : std::optional<qint64>(stride);
}

// glTF's rule for a stated stride: elements that overlap would make the copy
// of one accessor many times the size of the file.
bool isStrideAllowed(qint64 stride, qint64 elementSize)
{
    constexpr qint64 smallest = 4;
    constexpr qint64 largest = 252;
    return stride % 4 == 0 && stride >= smallest && stride <= largest && stride >= elementSize;
}

void padTo4(QByteArray& bytes, char fill)
{
    while (bytes.size() % 4 != 0)
        bytes.append(fill);
}

void appendUint32(QByteArray& bytes, quint32 value)
{
    char little[4];
    qToLittleEndian(value, little);
    bytes.append(little, 4);
}

float componentValue(const char* at, int componentType, bool normalized)
{
    switch (componentType) {
    case 5126: return qFromLittleEndian<float>(at);
    case 5121: {
        const float value = static_cast<unsigned char>(*at);
        return normalized ? value / 255.0f : value;
    }
    case 5123: {
        const float value = qFromLittleEndian<quint16>(at);
        return normalized ? value / 65535.0f : value;
    }
    case 5120: {
        const float value = static_cast<signed char>(*at);
        return normalized ? std::max(value / 127.0f, -1.0f) : value;
    }
    case 5122: {
        const float value = qFromLittleEndian<qint16>(at);
        return normalized ? std::max(value / 32767.0f, -1.0f) : value;
    }
    default: return static_cast<float>(qFromLittleEndian<quint32>(at));
    }
}

// The accessor indices the meshes, skins and animations use, in order of first use.
std::vector<qint64> usedAccessors(const GLBFile& file)
{
    std::vector<qint64> used;
    const auto use = [&used](const Json& object, std::string_view key) {
        if (const std::optional<qint64> index = duzudevi::UntypedJson::wholeMember(object, key);
            index && std::find(used.begin(), used.end(), *index) == used.end())
            used.push_back(*index);
    };
    const auto useAllOf = [&use](const Json& object) {
        if (object.is_object())
            for (const auto& [key, value] : object.items())
                use(object, key);
    };
    for (const Json& mesh : file.list("meshes")) {
        const Json* primitives = duzudevi::UntypedJson::member(mesh, "primitives");
        if (!primitives || !isArrayOfObjects(*primitives))
            continue;
        for (const Json& primitive : *primitives) {
            if (const Json* attributes = duzudevi::UntypedJson::member(primitive, "attributes"))
                useAllOf(*attributes);
            use(primitive, "indices");
            if (const Json* targets = duzudevi::UntypedJson::arrayMember(primitive, "targets"))
                for (const Json& target : *targets)
                    useAllOf(target);
        }
    }
    for (const Json& skin : file.list("skins"))
        use(skin, "inverseBindMatrices");
    for (const Json& animation : file.list("animations")) {
        const Json* samplers = duzudevi::UntypedJson::member(animation, "samplers");
        if (!samplers || !isArrayOfObjects(*samplers))
            continue;
        for (const Json& sampler : *samplers) {
            use(sampler, "input");
            use(sampler, "output");
        }
    }
    return used;
}

// Sets the key to its new index, or removes it when the old one has none.
void renumber(Json& object, const std::string& key, const std::map<qint64, qint64>& mapping)
{
    const std::optional<qint64> old = duzudevi::UntypedJson::wholeMember(object, key);
    const auto found = old ? mapping.find(*old) : mapping.end();
    if (found == mapping.end())
        object.erase(key);
    else
        object[key] = found->second;
}

void renumberAll(Json& object, const std::map<qint64, qint64>& mapping)
{
    if (!object.is_object())
        return;
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    for (const std::string& key : keys)
        renumber(object, key, mapping);
}

struct CompactedData {
    QByteArray bin;
    Json bufferViews = Json::array();

    qint64 appendBufferView(QByteArrayView block)
    {
        padTo4(bin, '\0');
        bufferViews.push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", block.size()}});
        bin.append(block);
        return qint64(bufferViews.size()) - 1;
    }
};

} // namespace
} // namespace GLBFileParts

using namespace GLBFileParts;
using duzudevi::Json;

GLBFile::Failure::Failure(const QString& message, const QString& code, std::optional<QString> reason)
    : UserFacingError(message, code)
    , m_reason(std::move(reason))
{
}

GLBFile::Failure GLBFile::Failure::malformed(const QString& reason)
{
    return Failure(QStringLiteral("The model file is malformed: ") + reason + u'.', QStringLiteral("malformed_model"), reason);
}

GLBFile::Failure GLBFile::Failure::notGLB()
{
    return Failure(QStringLiteral("The file is not a binary glTF (GLB) model."), QStringLiteral("not_glb"), std::nullopt);
}

quint32 GLBFile::uint32(QByteArrayView bytes, qint64 offset)
{
    return qFromLittleEndian<quint32>(bytes.data() + offset);
}

int GLBFile::componentSize(qint64 componentType)
{
    switch (componentType) {
    case 5120:
    case 5121: return 1;
    case 5122:
    case 5123: return 2;
    case 5125:
    case 5126: return 4;
    default: return 0;
    }
}

int GLBFile::componentCount(std::string_view type)
{
    static const std::map<std::string_view, int> counts{{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
                                                        {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
    const auto found = counts.find(type);
    return found == counts.end() ? 0 : found->second;
}

Json GLBFile::readJsonChunk(QByteArrayView bytes)
{
    Json parsed;
    try {
        parsed = duzudevi::JsonText::parse(jsonChunkText(bytes));
    } catch (const duzudevi::JsonDecodeError&) {
        throw unreadableJsonChunk();
    }
    if (!parsed.is_object())
        throw unreadableJsonChunk();
    return parsed;
}

void GLBFile::viewJsonChunk(QByteArrayView bytes, const std::function<void(const duzudevi::JsonView& root)>& reader)
{
    const QByteArrayView text = jsonChunkText(bytes);
    // The binary chunk after the text may be read ahead, never written.
    const qsizetype readableAfter = bytes.size() - headerBytes - text.size();
    bool parsed = false;
    try {
        duzudevi::JsonText::read(text, readableAfter, [&parsed, &reader](const duzudevi::JsonView& root) {
            parsed = true;
            if (!root.isObject())
                throw unreadableJsonChunk();
            reader(root);
        });
    } catch (const duzudevi::JsonDecodeError&) {
        if (parsed)
            throw;
        throw unreadableJsonChunk();
    }
}

GLBFile GLBFile::read(QByteArrayView bytes)
{
    GLBFile file;
    file.json = readJsonChunk(bytes);
    const qint64 binaryStart = qint64(uint32(bytes, 12)) + headerBytes;
    if (bytes.size() < binaryStart + 8 || uint32(bytes, binaryStart + 4) != binaryChunkType)
        return file;
    const qint64 binaryLength = uint32(bytes, binaryStart);
    if (bytes.size() < binaryStart + 8 + binaryLength)
        throw Failure::malformed(QStringLiteral("the binary chunk runs past the file"));
    file.bin = bytes.sliced(binaryStart + 8, binaryLength).toByteArray();
    return file;
}

const Json& GLBFile::list(std::string_view key) const
{
    static const Json empty = Json::array();
    const Json* value = duzudevi::UntypedJson::member(json, key);
    return value && isArrayOfObjects(*value) ? *value : empty;
}

GLBFile::AccessorView GLBFile::accessorView(qint64 index) const
{
    const Json& accessors = list("accessors");
    const QString name = QStringLiteral("accessor ") + QString::number(index);
    if (index < 0 || index >= qint64(accessors.size()))
        throw Failure::malformed(QStringLiteral("no accessor ") + QString::number(index));
    const Json& accessor = accessors[std::size_t(index)];
    if (accessor.contains("sparse"))
        throw Failure::malformed(name + QStringLiteral(" is sparse"));

    const Json& views = list("bufferViews");
    const std::optional<qint64> viewIndex = duzudevi::UntypedJson::wholeMember(accessor, "bufferView");
    const std::optional<qint64> componentType = duzudevi::UntypedJson::wholeMember(accessor, "componentType");
    const std::optional<QString> type = duzudevi::UntypedJson::stringMember(accessor, "type");
    const std::optional<qint64> count = duzudevi::UntypedJson::wholeMember(accessor, "count");
    const bool complete = viewIndex && *viewIndex >= 0 && *viewIndex < qint64(views.size()) && componentType
        && componentSize(*componentType) > 0 && type && componentCount(type->toStdString()) > 0 && count;
    if (!complete)
        throw Failure::malformed(name + QStringLiteral(" is incomplete"));

    const Json& view = views[std::size_t(*viewIndex)];
    AccessorView result;
    result.components = componentCount(type->toStdString());
    result.componentType = int(*componentType);
    result.elementSize = qint64(result.components) * componentSize(*componentType);
    const std::optional<qint64> byteStride = statedStride(view);
    result.stride = byteStride.value_or(result.elementSize);
    result.count = *count;
    // A negative offset or count, or a sum past 64 bits, can only run past the buffer.
    const std::optional<qint64> start = checkedMultiplyAdd(wholeOrZero(view, "byteOffset"), 1, wholeOrZero(accessor, "byteOffset"));
    const auto runsPast = [&] { return Failure::malformed(name + QStringLiteral(" runs past the buffer")); };
    if (!start || *start < 0 || result.count < 0)
        throw runsPast();
    result.start = *start;
    if (result.count > 0) {
        const std::optional<qint64> last = checkedMultiplyAdd(result.start, result.count - 1, result.stride);
        const std::optional<qint64> end = last ? checkedMultiplyAdd(*last, 1, result.elementSize) : std::nullopt;
        if (!end || *end > bin.size())
            throw runsPast();
    }
    if (byteStride && !isStrideAllowed(*byteStride, result.elementSize))
        throw Failure::malformed(name + QStringLiteral(" has a byte stride glTF does not allow"));
    return result;
}

std::vector<float> GLBFile::floats(qint64 index) const
{
    const AccessorView view = accessorView(index);
    const bool normalized = list("accessors")[std::size_t(index)].value("normalized", Json()) == Json(true);
    const int size = componentSize(view.componentType);
    std::vector<float> values;
    values.reserve(std::size_t(view.count) * std::size_t(view.components));
    for (qint64 element = 0; element < view.count; ++element) {
        const char* at = bin.constData() + view.start + element * view.stride;
        for (int component = 0; component < view.components; ++component)
            values.push_back(componentValue(at + component * size, view.componentType, normalized));
    }
    return values;
}

qint64 GLBFile::appendFloatAccessor(const std::vector<float>& values, const QString& type, bool withBounds)
{
    const int counted = componentCount(type.toStdString());
    const std::size_t components = counted > 0 ? std::size_t(counted) : 1;
    padTo4(bin, '\0');
    const qint64 offset = bin.size();
    for (const float value : values) {
        char little[4];
        qToLittleEndian(value, little);
        bin.append(little, 4);
    }
    Json views = list("bufferViews");
    views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", 4 * values.size()}});
    json["bufferViews"] = views;

    Json accessor = {{"bufferView", views.size() - 1},
                     {"componentType", 5126},
                     {"count", values.size() / components},
                     {"type", type.toStdString()}};
    if (withBounds && !values.empty()) {
        Json minimum = Json::array();
        Json maximum = Json::array();
        for (std::size_t component = 0; component < components; ++component) {
            std::optional<double> low;
            std::optional<double> high;
            for (std::size_t at = component; at < values.size(); at += components) {
                low = std::min(low.value_or(values[at]), double(values[at]));
                high = std::max(high.value_or(values[at]), double(values[at]));
            }
            minimum.push_back(low.value_or(0.0));
            maximum.push_back(high.value_or(0.0));
        }
        accessor["min"] = minimum;
        accessor["max"] = maximum;
    }
    Json accessors = list("accessors");
    accessors.push_back(accessor);
    json["accessors"] = accessors;
    updateBufferLength();
    return qint64(accessors.size()) - 1;
}

void GLBFile::updateBufferLength()
{
    Json buffers = list("buffers");
    if (buffers.empty())
        buffers = Json::array({Json::object()});
    buffers[0]["byteLength"] = bin.size();
    json["buffers"] = buffers;
}

void GLBFile::compact()
{
    const std::vector<qint64> used = usedAccessors(*this);
    Json images = list("images");
    // Accessors or images over the same bytes, each copied on its own, could
    // make the copy many times the file: it may hold no more than the binary
    // chunk did, beside the padding of each block.
    const qint64 mostCopied = bin.size() + 3 * qint64(used.size() + images.size());
    qint64 copied = 0;
    const auto copy = [&copied, mostCopied](qint64 bytes) {
        copied += bytes;
        if (copied > mostCopied)
            throw Failure::malformed(QStringLiteral("its accessors and images repeat more data than the file holds"));
    };
    std::vector<AccessorView> views;
    for (const qint64 index : used) {
        views.push_back(accessorView(index));
        copy(views.back().count * views.back().elementSize);
    }

    CompactedData data;
    Json accessors = Json::array();
    std::map<qint64, qint64> mapping;
    for (std::size_t at = 0; at < used.size(); ++at) {
        const AccessorView& view = views[at];
        QByteArray block;
        block.reserve(view.count * view.elementSize);
        for (qint64 element = 0; element < view.count; ++element)
            block.append(bin.constData() + view.start + element * view.stride, view.elementSize);
        Json accessor = list("accessors")[std::size_t(used[at])];
        accessor["bufferView"] = data.appendBufferView(block);
        accessor.erase("byteOffset");
        mapping[used[at]] = qint64(accessors.size());
        accessors.push_back(accessor);
    }

    const Json& oldViews = list("bufferViews");
    for (std::size_t image = 0; image < images.size(); ++image) {
        const std::optional<qint64> viewIndex = duzudevi::UntypedJson::wholeMember(images[image], "bufferView");
        if (!viewIndex || *viewIndex < 0 || *viewIndex >= qint64(oldViews.size()))
            continue;
        const Json& view = oldViews[std::size_t(*viewIndex)];
        const qint64 offset = wholeOrZero(view, "byteOffset");
        const qint64 length = wholeOrZero(view, "byteLength");
        const std::optional<qint64> end = checkedMultiplyAdd(offset, 1, length);
        if (offset < 0 || length < 0 || !end || *end > bin.size())
            throw Failure::malformed(QStringLiteral("image ") + QString::number(image) + QStringLiteral(" runs past the buffer"));
        copy(length);
        images[image]["bufferView"] = data.appendBufferView(QByteArrayView(bin).sliced(offset, length));
    }

    Json meshes = list("meshes");
    for (Json& mesh : meshes) {
        Json* primitives = mesh.contains("primitives") && isArrayOfObjects(mesh["primitives"]) ? &mesh["primitives"] : nullptr;
        if (!primitives)
            continue;
        for (Json& primitive : *primitives) {
            if (primitive.contains("attributes"))
                renumberAll(primitive["attributes"], mapping);
            if (primitive.contains("indices"))
                renumber(primitive, "indices", mapping);
            if (primitive.contains("targets") && primitive["targets"].is_array())
                for (Json& target : primitive["targets"])
                    renumberAll(target, mapping);
        }
    }
    Json skins = list("skins");
    for (Json& skin : skins)
        if (skin.contains("inverseBindMatrices"))
            renumber(skin, "inverseBindMatrices", mapping);
    Json animations = list("animations");
    for (Json& animation : animations) {
        if (!animation.contains("samplers") || !isArrayOfObjects(animation["samplers"]))
            continue;
        for (Json& sampler : animation["samplers"]) {
            for (const char* key : {"input", "output"})
                if (sampler.contains(key))
                    renumber(sampler, key, mapping);
        }
    }

    const auto storeBack = [this](const char* key, Json value) {
        if (json.contains(key))
            json[key] = std::move(value);
    };
    storeBack("meshes", std::move(meshes));
    storeBack("skins", std::move(skins));
    storeBack("animations", std::move(animations));
    storeBack("images", std::move(images));
    json["accessors"] = std::move(accessors);
    json["bufferViews"] = std::move(data.bufferViews);
    bin = std::move(data.bin);
    updateBufferLength();
}

QByteArray GLBFile::data() const
{
    QByteArray text = duzudevi::JsonText::compact(json);
    padTo4(text, ' ');
    QByteArray binary = bin;
    padTo4(binary, '\0');
    const qint64 total = 12 + 8 + text.size() + (binary.isEmpty() ? 0 : 8 + binary.size());
    QByteArray bytes;
    bytes.reserve(total);
    appendUint32(bytes, magic);
    appendUint32(bytes, 2);
    appendUint32(bytes, quint32(total));
    appendUint32(bytes, quint32(text.size()));
    appendUint32(bytes, jsonChunkType);
    bytes.append(text);
    if (!binary.isEmpty()) {
        appendUint32(bytes, quint32(binary.size()));
        appendUint32(bytes, binaryChunkType);
        bytes.append(binary);
    }
    return bytes;
}

} // namespace vosk
