/*
 * Measures a GLB model from its JSON chunk alone: mesh data is never decoded, so the box comes
 * from the bounds its accessors state. GLBSummary::inspect passes the chunk's root to summarize,
 * which refuses undecodable extensions, then has SceneWalk visit the nodes that rootsOf picks,
 * adding up a box and a triangle count, and last reads textures and clip names. The helpers at the
 * top turn a missing or mistyped member into an empty value, so each caller decides whether that
 * is a default, a skip or an error. Errors leave as GLBInspectorError.
 */
#include "Core/GameModels/GLBSummary.h"

#include "Core/GameModels/GLBFile.h"
#include "Core/GameModels/GLBInspectorError.h"
#include "Core/GameModels/Mat4d.h"
#include "Json/JsonView.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace vosk {
namespace GLBSummaryParts {
namespace {

using duzudevi::JsonView;
using Vector3 = std::array<double, 3>;
using Views = std::vector<JsonView>;

// Looked up in "extensionsRequired" only, so a model that merely uses one of these as an option is
// still accepted.
const QStringList undecodableExtensions{QStringLiteral("KHR_draco_mesh_compression"),
                                        QStringLiteral("EXT_meshopt_compression"), QStringLiteral("KHR_texture_basisu")};

// The member's elements when it is an array; none for anything else.
JsonView::Elements arrayElements(const JsonView& object, std::string_view key)
{
    const std::optional<JsonView> value = object.member(key);
    return value ? value->elements() : JsonView::Elements();
}

Views listOfObjects(const JsonView& object, std::string_view key)
{
    // All or nothing: glTF refers to these objects by position, and dropping one bad element would
    // shift every index after it. With [{}, 7, {}] the list is empty rather than two objects long.
    const JsonView::Elements items = arrayElements(object, key);
    if (!std::all_of(items.begin(), items.end(), [](const JsonView& item) { return item.isObject(); }))
        return {};
    return Views(items.begin(), items.end());
}

// A missing member and one that is no whole number both give none, so a caller's value_or covers
// the two cases at once.
std::optional<qint64> wholeMember(const JsonView& object, std::string_view key)
{
    const std::optional<JsonView> value = object.member(key);
    return value ? value->wholeNumber() : std::nullopt;
}

// Unlike listOfObjects this skips bad elements one by one: the values are themselves node indices,
// and their place in the list carries no meaning beyond order. The range is left for the caller to
// check.
std::vector<qint64> wholeNumbers(const JsonView& object, std::string_view key)
{
    std::vector<qint64> numbers;
    for (const JsonView& item : arrayElements(object, key))
        if (const std::optional<qint64> number = item.wholeNumber())
            numbers.push_back(*number);
    return numbers;
}

// Exactly `count` numbers (with atLeast, the first `count` of more), or none.
template<std::size_t count>
std::optional<std::array<double, count>> numbers(const JsonView& object, std::string_view key, bool atLeast)
{
    // Elements past the wanted count are still read and counted: a non-number among them voids the
    // result, and the total decides the exact case. Four numbers read as a vector3 give the first
    // three; seventeen read as a matrix give none.
    std::array<double, count> first{};
    std::size_t found = 0;
    for (const JsonView& item : arrayElements(object, key)) {
        const std::optional<double> number = item.number();
        if (!number)
            return std::nullopt;
        if (found < count)
            first[found] = *number;
        ++found;
    }
    if (found < count || (!atLeast && found != count))
        return std::nullopt;
    return first;
}

std::optional<Vector3> vector3(const JsonView& object, std::string_view key)
{
    return numbers<3>(object, key, true);
}

// A well-formed "matrix" wins over the separate members; one with a wrong length is ignored and
// they are used instead.
Mat4d nodeMatrix(const JsonView& node)
{
    if (const std::optional<std::array<double, 16>> matrix = numbers<16>(node, "matrix", false))
        return Mat4d{*matrix};
    Mat4d matrix;
    if (const std::optional<std::array<double, 4>> q = numbers<4>(node, "rotation", false))
        matrix = Mat4d::rotation((*q)[0], (*q)[1], (*q)[2], (*q)[3]);
    // Scaling the columns of the rotation makes the product rotation times scale, so the scale
    // acts first, along the node's own axes: a scale of [2, 1, 1] doubles column 0 only. Scaling
    // rows instead would stretch along the parent's axes.
    if (const std::optional<Vector3> scale = vector3(node, "scale"))
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 4; ++row)
                matrix.at(row, column) *= (*scale)[std::size_t(column)];
    // Column 3 is written after the scaling, which leaves the translation unscaled.
    if (const std::optional<Vector3> translation = vector3(node, "translation"))
        for (int row = 0; row < 3; ++row)
            matrix.at(row, 3) = (*translation)[std::size_t(row)];
    return matrix;
}

qint64 triangleCount(const JsonView& primitive, qint64 vertices, const Views& accessors)
{
    // An indexed primitive draws as many corners as its index accessor counts, not as many as it
    // has vertices: a cube with 24 vertices and 36 indices has 12 triangles. An index outside the
    // accessor list falls back to the vertex count.
    qint64 count = vertices;
    if (const std::optional<qint64> indices = wholeMember(primitive, "indices");
        indices && *indices >= 0 && *indices < qint64(accessors.size()))
        count = wholeMember(accessors[std::size_t(*indices)], "count").value_or(0);
    const std::optional<JsonView> mode = primitive.member("mode");
    if (!mode)
        return count / 3;
    // Mode 4, separate triangles, is also glTF's default when the member is missing.
    const qint64 drawn = mode->wholeNumber().value_or(4);
    if (drawn == 4)
        return count / 3;
    // In a strip (5) or a fan (6) each corner after the second adds a triangle, so 10 corners make
    // 8. The lower bound keeps an empty primitive at 0 instead of -2. Points and lines fall
    // through to 0.
    if (drawn == 5 || drawn == 6)
        return std::max<qint64>(count - 2, 0);
    return 0;
}

// Gathers the box and triangle total of the nodes reached from a set of roots. The totals and the
// visited marks are never reset, so an instance serves one scene.
class SceneWalk {
public:
    explicit SceneWalk(const JsonView& json)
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
        // Each entry pairs a node with its parent's world matrix. Roots and children are pushed in
        // reverse because the last entry is taken first: roots 0, 1 are pushed as 1, 0 and visited
        // as 0, 1.
        std::vector<std::pair<qint64, Mat4d>> pending;
        for (auto root = roots.rbegin(); root != roots.rend(); ++root)
            pending.emplace_back(*root, Mat4d::identity());
        while (!pending.empty()) {
            // A copy, not a reference: pop_back destroys the entry while both values are still
            // needed.
            const auto [node, parent] = pending.back();
            pending.pop_back();
            // Checking here covers roots and children alike. The visited mark also ends cycles; a
            // node listed under two parents counts once, at the place where it is reached first.
            if (node < 0 || node >= qint64(m_nodes.size()) || m_visited[std::size_t(node)])
                continue;
            m_visited[std::size_t(node)] = true;
            const JsonView& object = m_nodes[std::size_t(node)];
            const Mat4d world = parent * nodeMatrix(object);
            // glTF places a skinned mesh by its joints and ignores the transform of the node that
            // holds it, so its bounds are taken as stated. The children still inherit the node's
            // world matrix.
            measureMesh(object, object.member("skin") ? Mat4d::identity() : world);
            const std::vector<qint64> children = wholeNumbers(object, "children");
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                pending.emplace_back(*child, world);
        }
    }

    // Starts inside out, so the first measured corner replaces both limits; limits that stay
    // infinite tell summarize that nothing was measured.
    Vector3 minimum{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    Vector3 maximum{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()};
    qint64 triangles = 0;

private:
    void measureMesh(const JsonView& node, const Mat4d& matrix)
    {
        const std::optional<qint64> mesh = wholeMember(node, "mesh");
        if (!mesh || *mesh < 0 || *mesh >= qint64(m_meshes.size()))
            return;
        for (const JsonView& primitive : listOfObjects(m_meshes[std::size_t(*mesh)], "primitives"))
            measurePrimitive(primitive, matrix);
    }

    void measurePrimitive(const JsonView& primitive, const Mat4d& matrix)
    {
        const std::optional<JsonView> attributes = primitive.member("attributes");
        const std::optional<qint64> position = attributes ? wholeMember(*attributes, "POSITION") : std::nullopt;
        // A primitive without a usable POSITION is skipped, while one whose accessor lacks bounds
        // stops the whole inspection, since the box would silently leave it out.
        if (!position || *position < 0 || *position >= qint64(m_accessors.size()))
            return;
        const JsonView& accessor = m_accessors[std::size_t(*position)];
        const std::optional<Vector3> low = vector3(accessor, "min");
        const std::optional<Vector3> high = vector3(accessor, "max");
        if (!low || !high)
            throw GLBInspectorError::malformed(QStringLiteral("a POSITION accessor has no bounds"));
        // Bits 1, 2 and 4 choose the high x, y and z: corner 5 is high x, low y, high z. All eight
        // are needed because a rotation can make any of them the outermost. The box encloses the
        // vertices but may be larger than their tightest one.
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
        // Added per node, so a mesh placed by two nodes counts twice, as it is drawn.
        triangles += triangleCount(primitive, wholeMember(accessor, "count").value_or(0), m_accessors);
    }

    const Views m_accessors;
    const Views m_meshes;
    const Views m_nodes;
    // Must stay declared after m_nodes: members are initialised in declaration order, and its size
    // comes from there.
    std::vector<bool> m_visited;
};

// Without scenes, the roots are the nodes that no node lists as a child: if node 0 has children
// [1, 2], only 0 is a root. Nodes on a cycle are all children and give none.
std::vector<qint64> rootsOf(const JsonView& json)
{
    const Views scenes = listOfObjects(json, "scenes");
    if (scenes.empty()) {
        const Views nodes = listOfObjects(json, "nodes");
        std::vector<bool> isChild(nodes.size(), false);
        for (const JsonView& node : nodes)
            for (const qint64 child : wholeNumbers(node, "children"))
                if (child >= 0 && child < qint64(nodes.size()))
                    isChild[std::size_t(child)] = true;
        std::vector<qint64> roots;
        for (qint64 node = 0; node < qint64(nodes.size()); ++node)
            if (!isChild[std::size_t(node)])
                roots.push_back(node);
        return roots;
    }
    // A missing "scene" means the first one; an index past the list is an error, not a fallback.
    const qint64 scene = wholeMember(json, "scene").value_or(0);
    if (scene < 0 || scene >= qint64(scenes.size()))
        throw GLBInspectorError::malformed(QStringLiteral("no scene ") + QString::number(scene));
    return wholeNumbers(scenes[std::size_t(scene)], "nodes");
}

QString text(std::string_view utf8)
{
    // The size is passed along because a string_view need not end in a null byte.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

void refuseUndecodableExtensions(const JsonView& json)
{
    const JsonView::Elements required = arrayElements(json, "extensionsRequired");
    if (!std::all_of(required.begin(), required.end(), [](const JsonView& item) { return item.isString(); }))
        return;
    for (const JsonView& extension : required) {
        // The check above admits only strings, so the value is there to dereference.
        const QString name = text(*extension.string());
        if (undecodableExtensions.contains(name))
            throw GLBInspectorError::unsupportedExtension(name);
    }
}

GLBSummary summarize(const JsonView& json)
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
    summary.textured = !arrayElements(json, "textures").empty();
    // Each animation adds one entry in file order, a nameless one included.
    for (const JsonView& animation : arrayElements(json, "animations")) {
        const std::optional<JsonView> name = animation.member("name");
        const std::optional<std::string_view> utf8 = name ? name->string() : std::nullopt;
        summary.animations.append(GLBSummary::clipName(text(utf8.value_or(std::string_view()))));
    }
    return summary;
}

} // namespace
} // namespace GLBSummaryParts

GLBSummary GLBSummary::inspect(QByteArrayView bytes)
{
    GLBSummary summary;
    try {
        GLBFile::viewJsonChunk(bytes, [&summary](const duzudevi::JsonView& json) { summary = GLBSummaryParts::summarize(json); });
    } catch (const GLBFile::Failure& failure) {
        if (!failure.reason())
            throw GLBInspectorError::notBinaryGLTF();
        throw GLBInspectorError::malformed(*failure.reason());
    }
    return summary;
}

QString GLBSummary::clipName(const QString& name)
{
    const QStringList parts = name.split(u'|');
    if (parts.size() != 3 || parts[0] != QStringLiteral("Armature"))
        return name;
    // "Running" must match whole, "walking" only as a prefix: "Armature|Walking_Man|BaseLayer"
    // gives "walking", while "Armature|Running_Fast|BaseLayer" goes to slug and gives
    // "running-fast".
    const QString lower = parts[1].toLower();
    if (lower == QStringLiteral("running"))
        return QStringLiteral("running");
    if (lower.startsWith(QStringLiteral("walking")))
        return QStringLiteral("walking");
    return slug(parts[1]);
}

QString GLBSummary::slug(const QString& text)
{
    // Letters outside a to z act as separators, so "Jump Över_2!" gives "jump-ver-2". A text with
    // no usable character gives an empty slug.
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
