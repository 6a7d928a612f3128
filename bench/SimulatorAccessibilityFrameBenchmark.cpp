// How long the host takes to decode one accessibility frame of a full tree
// read (defaultMaxNodes, 5,000 elements with every attribute a guest reports),
// and how much memory the decode needs on top of the frame's text.
//
//   decodeFresh: one decode in a process that has just started, as the first
//     read of a simulator's tree is; `peak_MB` is that process's peak
//     resident memory, `added_MB` what the decode added to it.
//   decodeWarm: repeated decodes in one process; `frame_MB` is the text's size.

#include "FreshProcess.h"

#include "RIDuzudidodUravavi/Accessibility/DEVurazeReply.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include <deque>

using namespace simulatorbridgeprotocol;

namespace {

constexpr int frameNodes = 5000;
constexpr int childrenPerNode = 8;

BridgeAXNode elementNumbered(int number)
{
    BridgeAXNode node;
    node.elementType = BridgeAXScalar::integer(number % 80);
    node.elementBaseType = BridgeAXScalar::integer(9);
    node.label = BridgeAXScalar::string(QStringLiteral("Row %1 of the settings list").arg(number));
    node.value = BridgeAXScalar::number(number * 0.5);
    node.identifier = BridgeAXScalar::string(QStringLiteral("settings.row.%1").arg(number));
    node.frame = BridgeAXRect(number % 390, number / 10.0, 390, 44);
    node.automationType = BridgeAXScalar::integer(3);
    node.xcTraits = 1ull << (number % 60);
    node.windowDisplayID = 1;
    node.isVisible = true;
    node.visiblePoint = BridgeAXPoint(195, 22);
    node.centerPoint = BridgeAXPoint(195, 22);
    node.userInteractionEnabled = number % 3 != 0;
    node.isEnabled = true;
    node.translatorRole = 12;
    node.translatorSubrole = -1;
    node.traits = 8589934592ull + quint64(number);
    node.elementIdentity = 0x7f0000000000ull + quint64(number);
    node.attributeReadFailures = std::map<QString, BridgeText>{{QStringLiteral("Value"), QStringLiteral("kAXErrorCannotComplete")}};
    return node;
}

// A tree of frameNodes elements, each with up to childrenPerNode children, as a tree answer's frame.
QByteArray fullTreeFrame()
{
    std::vector<BridgeAXNode> nodes;
    nodes.reserve(frameNodes);
    for (int number = 0; number < frameNodes; ++number)
        nodes.push_back(elementNumbered(number));
    // Children are attached deepest first, so each node is complete before its parent takes a copy.
    for (int number = frameNodes - 1; number >= 0; --number) {
        std::vector<BridgeAXNode> children;
        for (int child = number * childrenPerNode + 1; child <= number * childrenPerNode + childrenPerNode && child < frameNodes; ++child)
            children.push_back(std::move(nodes[size_t(child)]));
        if (!children.empty())
            nodes[size_t(number)].children = std::move(children);
    }
    const BridgeAXTreeResponse response{std::move(nodes[0]), 4242, false, BridgeAXAutomationState{true, true},
                                        BridgeAXGuestPhases{48.5, 5000}, std::nullopt, std::nullopt};
    return BridgeJson::write(BridgeAXAnswer{response}.toJson());
}

const BridgeAXRequest readRequest{BridgeAXRequest::Read{4242,
                                                        {BridgeAXReadOptions::defaultMaxDepth, BridgeAXReadOptions::defaultMaxNodes,
                                                         std::nullopt, false, BridgeAXTraversal::viewHierarchy, true,
                                                         BridgeAXClientType::xctest},
                                                        std::nullopt}};

freshprocess::Measurement decodeOnce(const std::vector<std::string>&)
{
    const QByteArray frame = fullTreeFrame();
    const freshprocess::Stopwatch stopwatch;
    const riduzudidoduravavi::DEVurazeReply reply = riduzudidoduravavi::DEVurazeReply::fromFrame(frame, readRequest);
    freshprocess::Measurement measured = stopwatch.stop();
    benchmark::DoNotOptimize(reply.frameBytes);
    return measured;
}

void decodeFresh(benchmark::State& state)
{
    freshprocess::measure(state, "decode", {});
}

void decodeWarm(benchmark::State& state)
{
    const QByteArray frame = fullTreeFrame();
    for (auto _ : state) {
        const riduzudidoduravavi::DEVurazeReply reply = riduzudidoduravavi::DEVurazeReply::fromFrame(frame, readRequest);
        benchmark::DoNotOptimize(reply.frameBytes);
    }
    state.counters["frame_MB"] = double(frame.size()) / (1024.0 * 1024.0);
    state.counters["nodes"] = frameNodes;
}

} // namespace

BENCHMARK(decodeFresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(decodeWarm)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return freshprocess::main(argc, argv, {{"decode", decodeOnce}});
}
