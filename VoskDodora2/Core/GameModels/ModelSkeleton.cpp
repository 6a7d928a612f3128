/*
 * Reads the nodes, the first skin and the clips of a GLB file into plain numbers, and samples the
 * clips at any time. ModelSkeleton::read() fills tables that share the node index as their key,
 * with joint names as a second key for index and bind. pose() turns a clip and a time into local
 * transforms of the animated nodes, and worldTransforms() multiplies those down the tree, using
 * the rest transform elsewhere. Unusable channels are skipped, while a broken skin or mismatched
 * track data ends the read with a Failure.
 */
#include "Core/GameModels/ModelSkeleton.h"

#include "Json/UntypedJson.h"

#include <algorithm>
#include <set>

namespace vosk {
namespace ModelSkeletonParts {
namespace {

using duzudevi::Json;

// All or nothing: one item that is not a whole number makes the whole list count as missing. An
// empty array gives an empty list, which differs from none.
std::optional<std::vector<qint64>> wholeList(const Json& object, std::string_view key)
{
    const Json* value = duzudevi::UntypedJson::arrayMember(object, key);
    if (!value)
        return std::nullopt;
    std::vector<qint64> numbers;
    for (const Json& item : *value) {
        const std::optional<qint64> number = duzudevi::UntypedJson::wholeNumber(item);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

// At least `count` numbers, the first `count` of them; a shorter list counts as missing.
std::optional<std::vector<double>> numbersAt(const Json& object, std::string_view key, std::size_t count)
{
    const Json* value = duzudevi::UntypedJson::arrayMember(object, key);
    if (!value || value->size() < count)
        return std::nullopt;
    std::vector<double> numbers;
    for (const Json& item : *value) {
        // Items past count are checked too, so [1, 2, 3, "a"] counts as missing even when three
        // numbers are wanted.
        if (!item.is_number())
            return std::nullopt;
        numbers.push_back(item.get<double>());
    }
    numbers.resize(count);
    return numbers;
}

std::vector<double> widened(const std::vector<float>& values)
{
    return {values.begin(), values.end()};
}

// None when the sampler names no input or output, which makes clipOf() skip the channel.
std::optional<ModelSkeleton::Track> trackOf(const GLBFile& file, const Json& sampler, const QString& path)
{
    const std::optional<qint64> input = duzudevi::UntypedJson::wholeMember(sampler, "input");
    const std::optional<qint64> output = duzudevi::UntypedJson::wholeMember(sampler, "output");
    if (!input || !output)
        return std::nullopt;
    ModelSkeleton::Track track;
    track.width = path == u"rotation" ? 4 : 3;
    track.times = widened(file.floats(*input));
    track.values = widened(file.floats(*output));
    // A rotation track with 5 times needs exactly 20 values, a translation 15. segment(), vector()
    // and rotation() index without checks of their own and rely on this. A glTF cubic spline
    // sampler, with three values per key, is refused here as well.
    if (track.times.empty() || track.values.size() != track.times.size() * std::size_t(track.width))
        throw ModelSkeleton::Failure::malformed(QStringLiteral("a track's keys do not match its times"));
    return track;
}

ModelSkeleton::Clip clipOf(const GLBFile& file, const Json& animation, std::size_t nodeCount)
{
    ModelSkeleton::Clip clip;
    clip.name = duzudevi::UntypedJson::stringMemberOrEmpty(animation, "name");
    const Json& samplers = duzudevi::UntypedJson::arrayMember(animation, "samplers") ? animation["samplers"] : Json::array();
    const Json* channels = duzudevi::UntypedJson::arrayMember(animation, "channels");
    // Collects the key times of all tracks, sorted and without repeats: tracks keyed at 0, 0.5 and
    // at 0, 0.25 give 0, 0.25, 0.5.
    std::set<double> times;
    for (const Json& channel : channels ? *channels : Json::array()) {
        const std::optional<qint64> sampler = duzudevi::UntypedJson::wholeMember(channel, "sampler");
        const Json* target = duzudevi::UntypedJson::objectMember(channel, "target");
        const std::optional<qint64> node = target ? duzudevi::UntypedJson::wholeMember(*target, "node") : std::nullopt;
        const QString path = target ? duzudevi::UntypedJson::stringMemberOrEmpty(*target, "path") : QString();
        // The range tests come before the subscript, so a bad index ends the test early. Other
        // paths, such as the "weights" of morph targets, are left out without failing the clip.
        const bool usable = sampler && *sampler >= 0 && *sampler < qint64(samplers.size())
            && samplers[std::size_t(*sampler)].is_object() && node && *node >= 0 && *node < qint64(nodeCount)
            && (path == u"translation" || path == u"rotation" || path == u"scale");
        if (!usable)
            continue;
        const std::optional<ModelSkeleton::Track> track = trackOf(file, samplers[std::size_t(*sampler)], path);
        if (!track)
            continue;
        // The set holds -0.0 and 0.0 as equal and keeps whichever came first; storing 0.0 for both
        // makes the result independent of channel order.
        for (const double time : track->times)
            times.insert(time == 0 ? 0.0 : time);
        // A later channel for the same node and path replaces the earlier track.
        clip.tracks[*node][path] = *track;
    }
    clip.times.assign(times.begin(), times.end());
    return clip;
}

} // namespace
} // namespace ModelSkeletonParts

using namespace ModelSkeletonParts;

ModelSkeleton::Failure ModelSkeleton::Failure::malformed(const QString& reason)
{
    return {QStringLiteral("The character's skeleton is malformed: ") + reason + u'.', QStringLiteral("malformed_skeleton")};
}

ModelSkeleton::Failure ModelSkeleton::Failure::notRigged()
{
    return {QStringLiteral("The model has no skeleton: it is not a rigged character."), QStringLiteral("not_rigged")};
}

TRS TRS::ofNode(const Json& node)
{
    TRS trs;
    // A matrix takes precedence over the three separate parts. The size is tested again because
    // numbersAt() also accepts longer lists.
    if (const std::optional<std::vector<double>> matrix = numbersAt(node, "matrix", 16);
        matrix && duzudevi::UntypedJson::arrayMember(node, "matrix")->size() == 16) {
        Mat4d m;
        std::copy(matrix->begin(), matrix->end(), m.values.begin());
        trs.translation = m.translation();
        // The scale is the length of each of the first three columns: a column (0, 2, 0) gives 2.
        for (int column = 0; column < 3; ++column)
            trs.scale[std::size_t(column)] = std::sqrt(m.at(0, column) * m.at(0, column) + m.at(1, column) * m.at(1, column)
                                                       + m.at(2, column) * m.at(2, column));
        trs.rotation = Quatd::ofMatrix(m);
        return trs;
    }
    if (const auto t = numbersAt(node, "translation", 3))
        trs.translation = {(*t)[0], (*t)[1], (*t)[2]};
    // Normalized at once, so a rotation of all zeros becomes the identity.
    if (const auto r = numbersAt(node, "rotation", 4))
        trs.rotation = Quatd{(*r)[0], (*r)[1], (*r)[2], (*r)[3]}.normalized();
    if (const auto s = numbersAt(node, "scale", 3))
        trs.scale = {(*s)[0], (*s)[1], (*s)[2]};
    return trs;
}

// Multiplying the columns applies the scale before the rotation, and the translation comes last.
// With no rotation, x scale 2 and x translation 5, a point at x = 1 lands at 7.
Mat4d TRS::matrix() const
{
    Mat4d m = Mat4d::rotation(rotation.x, rotation.y, rotation.z, rotation.w);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.at(row, column) *= scale[std::size_t(column)];
    for (int row = 0; row < 3; ++row)
        m.at(row, 3) = translation[std::size_t(row)];
    return m;
}

ModelSkeleton ModelSkeleton::read(const GLBFile& file)
{
    ModelSkeleton skeleton;
    const Json& nodes = file.list("nodes");
    for (std::size_t node = 0; node < nodes.size(); ++node) {
        // The file lists children, and this turns the links round. A child named by two nodes
        // keeps the later one as its parent. The parent stored is a valid node index, as it comes
        // from the loop; the child's index is not checked here.
        for (const qint64 child : wholeList(nodes[node], "children").value_or(std::vector<qint64>()))
            skeleton.parent[child] = qint64(node);
        // One entry per node goes into rest and names, even for a node with no data, so position
        // and node index stay equal.
        skeleton.rest.push_back(TRS::ofNode(nodes[node]));
        skeleton.names.append(duzudevi::UntypedJson::stringMemberOrEmpty(nodes[node], "name"));
    }
    const Json& skins = file.list("skins");
    const std::optional<std::vector<qint64>> joints = skins.empty() ? std::nullopt : wholeList(skins[0], "joints");
    if (!joints || joints->empty())
        throw Failure::notRigged();
    // Must come before the names lookup below, which subscripts by joint.
    for (const qint64 joint : *joints)
        if (joint < 0 || joint >= qint64(nodes.size()))
            throw Failure::malformed(QStringLiteral("a joint is not a node"));
    skeleton.joints = *joints;
    for (const qint64 joint : *joints) {
        const QString jointName = skeleton.names[joint];
        // Names are the keys of index and bind, so two joints sharing one would overwrite each
        // other. A joint listed twice fails here too, its name being already present.
        if (jointName.isEmpty() || skeleton.index.contains(jointName))
            throw Failure::malformed(QStringLiteral("joint names must be unique and present"));
        skeleton.index.insert(jointName, joint);
        skeleton.name[joint] = jointName;
    }
    skeleton.order = *joints;
    // A parent has a smaller depth than its child, so sorting by depth puts it first. Depths 2, 1,
    // 2 for joints 7, 3, 5 give 3, 7, 5, equal depths keeping the skin's order. The parent table
    // must be complete by now.
    std::stable_sort(skeleton.order.begin(), skeleton.order.end(),
                     [&skeleton](qint64 a, qint64 b) { return skeleton.depth(a) < skeleton.depth(b); });

    const std::optional<qint64> inverseBinds = duzudevi::UntypedJson::wholeMember(skins[0], "inverseBindMatrices");
    if (!inverseBinds)
        throw Failure::malformed(QStringLiteral("the skin has no inverse bind matrices"));
    const std::vector<float> values = file.floats(*inverseBinds);
    // 20 joints need 320 values; the copying below relies on the exact size.
    if (values.size() != joints->size() * 16)
        throw Failure::malformed(QStringLiteral("one inverse bind matrix per joint"));
    for (std::size_t joint = 0; joint < joints->size(); ++joint) {
        Mat4d inverse;
        std::copy(values.begin() + std::ptrdiff_t(joint * 16), values.begin() + std::ptrdiff_t(joint * 16 + 16),
                  inverse.values.begin());
        // The matrices follow the skin's joint list, not the node order, hence the lookup through
        // joints. They are inverted back, so bind holds the joints' own bind transforms.
        skeleton.bind.insert(skeleton.name[(*joints)[joint]], inverse.inverse());
    }
    for (const Json& animation : file.list("animations"))
        skeleton.clips.push_back(clipOf(file, animation, nodes.size()));
    return skeleton;
}

// Needs at least one time, in ascending order. With times 0, 0.5, 1 and t = 0.75 the result is key
// 1 and (0.75 - 0.5) / 0.5 = 0.5.
std::pair<std::size_t, double> ModelSkeleton::Track::segment(double t) const
{
    if (t <= times.front())
        return {0, 0};
    // At or past the end the fraction is 0, which keeps vector() and rotation() from reading a key
    // after the last.
    if (t >= times.back())
        return {times.size() - 1, 0};
    // The first key not before t is taken, so the key ahead of it lies strictly before t and the
    // divisor cannot be 0, even where times repeat.
    for (std::size_t key = 1; key < times.size(); ++key)
        if (t <= times[key])
            return {key - 1, (t - times[key - 1]) / (times[key] - times[key - 1])};
    // Reached when the comparisons all fail, as they do for a t that is not a number; the last key
    // is held.
    return {times.size() - 1, 0};
}

// Blends linearly, for tracks of width 3: from 2 to 6 at fraction 0.25 gives 3.
std::array<double, 3> ModelSkeleton::Track::vector(double t) const
{
    const auto [key, fraction] = segment(t);
    std::array<double, 3> value{values[key * 3], values[key * 3 + 1], values[key * 3 + 2]};
    if (fraction > 0)
        for (std::size_t c = 0; c < 3; ++c)
            value[c] += fraction * (values[(key + 1) * 3 + c] - value[c]);
    return value;
}

Quatd ModelSkeleton::Track::rotation(double t) const
{
    const auto [key, fraction] = segment(t);
    const Quatd a{values[key * 4], values[key * 4 + 1], values[key * 4 + 2], values[key * 4 + 3]};
    // On a key the stored quaternion is returned as it is, perhaps not of length 1; pose()
    // normalizes the result.
    if (fraction <= 0)
        return a;
    const Quatd b{values[(key + 1) * 4], values[(key + 1) * 4 + 1], values[(key + 1) * 4 + 2], values[(key + 1) * 4 + 3]};
    return Quatd::slerp(a, b, fraction);
}

ModelSkeleton::Pose ModelSkeleton::pose(const Clip& clip, double t) const
{
    Pose posed;
    for (const auto& [node, paths] : clip.tracks) {
        if (node < 0 || node >= qint64(rest.size()))
            continue;
        // Starts from the rest transform, so a node with only a rotation track keeps its rest
        // translation and scale. Nodes without tracks do not appear in the pose.
        TRS trs = rest[std::size_t(node)];
        if (const auto found = paths.find(QStringLiteral("translation")); found != paths.end())
            trs.translation = found->second.vector(t);
        if (const auto found = paths.find(QStringLiteral("rotation")); found != paths.end())
            trs.rotation = found->second.rotation(t).normalized();
        if (const auto found = paths.find(QStringLiteral("scale")); found != paths.end())
            trs.scale = found->second.vector(t);
        posed[node] = trs;
    }
    return posed;
}

// Climbs the parent links, counting steps: 4 under 2 under 0 gives 2. The set of visited nodes
// ends a loop, so 1 under 2 under 1 gives 1 and the sort in read() still finishes.
int ModelSkeleton::depth(qint64 node) const
{
    std::set<qint64> reached{node};
    int steps = 0;
    for (auto up = parent.find(node); up != parent.end(); up = parent.find(up->second)) {
        if (!reached.insert(up->second).second)
            break;
        ++steps;
    }
    return steps;
}

// Matches the exact name and returns the first such clip, or null. The pointer leads into clips
// and holds only while that list is unchanged.
const ModelSkeleton::Clip* ModelSkeleton::clipNamed(const QString& clipName) const
{
    const auto found = std::find_if(clips.begin(), clips.end(), [&clipName](const Clip& clip) { return clip.name == clipName; });
    return found == clips.end() ? nullptr : &*found;
}

std::vector<Mat4d> ModelSkeleton::worldTransforms(const Pose& posed) const
{
    // A node is onPath while its chain is being climbed and done once its world matrix is final,
    // which tells a finished ancestor from a loop.
    enum Mark : char { unseen, onPath, done };
    const std::size_t count = rest.size();
    std::vector<Mat4d> world(count);
    std::vector<char> marks(count, unseen);
    const auto inRange = [count](qint64 node) { return node >= 0 && node < qint64(count); };
    const auto local = [&](qint64 node) {
        const auto found = posed.find(node);
        return (found != posed.end() ? found->second : rest[std::size_t(node)]).matrix();
    };
    std::vector<qint64> path;
    for (qint64 start = 0; start < qint64(count); ++start) {
        // Up to a node already done, a root, or a node met again on this path
        // (a loop through parents), which then counts as a root.
        path.clear();
        qint64 node = start;
        while (inRange(node) && marks[std::size_t(node)] == unseen) {
            marks[std::size_t(node)] = onPath;
            path.push_back(node);
            const auto up = parent.find(node);
            node = up == parent.end() ? -1 : up->second;
        }
        // A finished ancestor supplies its matrix. A climb that ran out of parents or met its own
        // path starts from the identity, so the last node added to the path acts as the root.
        Mat4d above = inRange(node) && marks[std::size_t(node)] == done ? world[std::size_t(node)] : Mat4d::identity();
        // The path was gathered from child to ancestor and is walked backwards, so each parent's
        // matrix is ready before its child's. If 0 is under 2, start 0 settles 2 and then 0, and
        // start 2 later finds nothing to do.
        for (auto step = path.rbegin(); step != path.rend(); ++step) {
            above = above * local(*step);
            world[std::size_t(*step)] = above;
            marks[std::size_t(*step)] = done;
        }
    }
    return world;
}

} // namespace vosk
