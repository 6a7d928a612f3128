#include "Core/GameModels/GLBSummary.h"

#include "Core/GameModels/GLBFile.h"
#include "Core/GameModels/GLBInspectorError.h"
#include "Core/GameModels/Mat4d.h"
#include "Json/UntypedJson.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace vosk {
namespace GLBSummaryParts {
namespace {

using duzudevi::Json;
using Vector3 = std::array<double, 3>;

const QStringList undecodableExtensions{QStringLiteral("KHR_draco_mesh_compression"),
                                        QStringLiteral("EXT_meshopt_compression"), QStringLiteral("KHR_texture_basisu")};

const Json& listOfObjects(const Json& object, std::string_view key)
{
    static const Json empty = Json::array();
    const Json* value = duzudevi::UntypedJson::arrayMember(object, key);
    if (!value)
        return empty;
    for (const Json& item : *value)
        if (!item.is_object())
            return empty;
    return *value;
}

std::vector<qint64> wholeNumbers(const Json& object, std::string_view key)
{
    std::vector<qint64> numbers;
    const Json* value = duzudevi::UntypedJson::arrayMember(object, key);
    if (!value)
        return numbers;
    for (const Json& item : *value)
        if (const std::optional<qint64> number = duzudevi::UntypedJson::wholeNumber(item))
            numbers.push_back(*number);
    return numbers;
}

// Exactly `count` numbers, or none.
std::optional<std::vector<double>> numbers(const Json& object, std::string_view key, std::size_t count, bool atLeast)
{
    const Json* value = duzudevi::UntypedJson::arrayMember(object, key);
    if (!value || value->size() < count || (!atLeast && value->size() != count))
        return std::nullopt;
    std::vector<double> result;
    for (const Json& item : *value) {
        if (!item.is_number())
            return std::nullopt;
        result.push_back(item.get<double>());
    }
    return result;
}

std::optional<Vector3> vector3(const Json& object, std::string_view key)
{
    const std::optional<std::vector<double>> values = numbers(object, key, 3, true);
    if (!values)
        return std::nullopt;
    return Vector3{(*values)[0], (*values)[1], (*values)[2]};
}

Mat4d nodeMatrix(const Json& node)
{
    if (const std::optional<std::vector<double>> matrix = numbers(node, "matrix", 16, false)) {
        Mat4d given;
        std::copy(matrix->begin(), matrix->end(), given.values.begin());
        return given;
    }
    Mat4d matrix;
    if (const std::optional<std::vector<double>> q = numbers(node, "rotation", 4, false))
        matrix = Mat4d::rotation((*q)[0], (*q)[1], (*q)[2], (*q)[3]);
    if (const std::optional<Vector3> scale = vector3(node, "scale"))
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 4; ++row)
                matrix.at(row, column) *= (*scale)[std::size_t(column)];
    if (const std::optional<Vector3> translation = vector3(node, "translation"))
        for (int row = 0; row < 3; ++row)
            matrix.at(row, 3) = (*translation)[std::size_t(row)];
    return matrix;
}

qint64 triangleCount(const Json& primitive, qint64 vertices, const Json& accessors)
{
    qint64 count = vertices;
    if (const std::optional<qint64> indices = duzudevi::UntypedJson::wholeMember(primitive, "indices");
        indices && *indices >= 0 && *indices < qint64(accessors.size()))
        count = duzudevi::UntypedJson::wholeMember(accessors[std::size_t(*indices)], "count").value_or(0);
    if (!primitive.contains("mode"))
        return count / 3;
    const qint64 mode = duzudevi::UntypedJson::wholeMember(primitive, "mode").value_or(4);
    if (mode == 4)
        return count / 3;
    if (mode == 5 || mode == 6)
        return std::max<qint64>(count - 2, 0);
    return 0;
}

class SceneWalk {
public:
    explicit SceneWalk(const Json& json)
        : m_accessors(listOfObjects(json, "accessors"))
        , m_meshes(listOfObjects(json, "meshes"))
        , m_nodes(listOfObjects(json, "nodes"))
        , m_visited(m_nodes.size(), false)
    {
    }

    // Depth-first in the order a recursive walk would take, on a stack of
    // its own: a file's nesting cannot exhaust ours, and a node is measured once.
    void walk(const std::vector<qint64>& roots)
    {
        std::vector<std::pair<qint64, Mat4d>> pending;
        for (auto root = roots.rbegin(); root != roots.rend(); ++root)
            pending.emplace_back(*root, Mat4d::identity());
        while (!pending.empty()) {
            const auto [node, parent] = pending.back();
            pending.pop_back();
            if (node < 0 || node >= qint64(m_nodes.size()) || m_visited[std::size_t(node)])
                continue;
            m_visited[std::size_t(node)] = true;
            const Json& object = m_nodes[std::size_t(node)];
            const Mat4d world = parent * nodeMatrix(object);
            measureMesh(object, object.contains("skin") ? Mat4d::identity() : world);
            const std::vector<qint64> children = wholeNumbers(object, "children");
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                pending.emplace_back(*child, world);
        }
    }

    Vector3 minimum{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    Vector3 maximum{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()};
    qint64 triangles = 0;

private:
    void measureMesh(const Json& node, const Mat4d& matrix)
    {
        const std::optional<qint64> mesh = duzudevi::UntypedJson::wholeMember(node, "mesh");
        if (!mesh || *mesh < 0 || *mesh >= qint64(m_meshes.size()))
            return;
        for (const Json& primitive : listOfObjects(m_meshes[std::size_t(*mesh)], "primitives"))
            measurePrimitive(primitive, matrix);
    }

    void measurePrimitive(const Json& primitive, const Mat4d& matrix)
    {
        const Json* attributes = duzudevi::UntypedJson::objectMember(primitive, "attributes");
        const std::optional<qint64> position = attributes ? duzudevi::UntypedJson::wholeMember(*attributes, "POSITION") : std::nullopt;
        if (!position || *position < 0 || *position >= qint64(m_accessors.size()))
            return;
        const Json& accessor = m_accessors[std::size_t(*position)];
        const std::optional<Vector3> low = vector3(accessor, "min");
        const std::optional<Vector3> high = vector3(accessor, "max");
        if (!low || !high)
            throw GLBInspectorError::malformed(QStringLiteral("a POSITION accessor has no bounds"));
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 point{(corner & 1 ? *high : *low)[0], (corner & 2 ? *high : *low)[1], (corner & 4 ? *high : *low)[2]};
            const Vector3 moved = matrix.transformPoint(point);
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // A NaN coordinate never replaces a number.
                if (std::isnan(moved[axis]))
                    continue;
                minimum[axis] = std::min(minimum[axis], moved[axis]);
                maximum[axis] = std::max(maximum[axis], moved[axis]);
            }
        }
        triangles += triangleCount(primitive, duzudevi::UntypedJson::wholeMember(accessor, "count").value_or(0), m_accessors);
    }

    const Json& m_accessors;
    const Json& m_meshes;
    const Json& m_nodes;
    std::vector<bool> m_visited;
};

std::vector<qint64> rootsOf(const Json& json)
{
    const Json& scenes = listOfObjects(json, "scenes");
    if (scenes.empty()) {
        const Json& nodes = listOfObjects(json, "nodes");
        std::vector<bool> isChild(nodes.size(), false);
        for (const Json& node : nodes)
            for (const qint64 child : wholeNumbers(node, "children"))
                if (child >= 0 && child < qint64(nodes.size()))
                    isChild[std::size_t(child)] = true;
        std::vector<qint64> roots;
        for (qint64 node = 0; node < qint64(nodes.size()); ++node)
            if (!isChild[std::size_t(node)])
                roots.push_back(node);
        return roots;
    }
    const qint64 scene = duzudevi::UntypedJson::wholeMember(json, "scene").value_or(0);
    if (scene < 0 || scene >= qint64(scenes.size()))
        throw GLBInspectorError::malformed(QStringLiteral("no scene ") + QString::number(scene));
    return wholeNumbers(scenes[std::size_t(scene)], "nodes");
}

void refuseUndecodableExtensions(const Json& json)
{
    const Json* required = duzudevi::UntypedJson::arrayMember(json, "extensionsRequired");
    if (!required || !std::all_of(required->begin(), required->end(), [](const Json& item) { return item.is_string(); }))
        return;
    for (const Json& extension : *required) {
        const QString name = duzudevi::UntypedJson::text(extension);
        if (undecodableExtensions.contains(name))
            throw GLBInspectorError::unsupportedExtension(name);
    }
}

GLBSummary summarize(const Json& json)
{
    refuseUndecodableExtensions(json);
    SceneWalk walk(json);
    walk.walk(rootsOf(json));
    if (!std::isfinite(walk.minimum[0]) || !std::isfinite(walk.maximum[0]))
        throw GLBInspectorError::empty();
    GLBSummary summary;
    summary.minimum = walk.minimum;
    summary.maximum = walk.maximum;
    summary.triangles = walk.triangles;
    const Json* textures = duzudevi::UntypedJson::arrayMember(json, "textures");
    summary.textured = textures && !textures->empty();
    if (const Json* animations = duzudevi::UntypedJson::arrayMember(json, "animations"))
        for (const Json& animation : *animations)
            summary.animations.append(GLBSummary::clipName(duzudevi::UntypedJson::stringMemberOrEmpty(animation, "name")));
    return summary;
}

} // namespace
} // namespace GLBSummaryParts

GLBSummary GLBSummary::inspect(QByteArrayView bytes)
{
    duzudevi::Json json;
    try {
        json = GLBFile::readJsonChunk(bytes);
    } catch (const GLBFile::Failure& failure) {
        if (!failure.reason())
            throw GLBInspectorError::notBinaryGLTF();
        throw GLBInspectorError::malformed(*failure.reason());
    }
    return GLBSummaryParts::summarize(json);
}

QString GLBSummary::clipName(const QString& name)
{
    const QStringList parts = name.split(u'|');
    if (parts.size() != 3 || parts[0] != QStringLiteral("Armature"))
        return name;
    const QString lower = parts[1].toLower();
    if (lower == QStringLiteral("running"))
        return QStringLiteral("running");
    if (lower.startsWith(QStringLiteral("walking")))
        return QStringLiteral("walking");
    return slug(parts[1]);
}

QString GLBSummary::slug(const QString& text)
{
    QString result;
    for (const char32_t scalar : text.toLower().toUcs4()) {
        if ((scalar >= U'a' && scalar <= U'z') || (scalar >= U'0' && scalar <= U'9'))
            result.append(QChar(char16_t(scalar)));
        else if (!result.isEmpty() && !result.endsWith(u'-'))
            result.append(u'-');
    }
    while (result.endsWith(u'-'))
        result.chop(1);
    return result;
}

} // namespace vosk
