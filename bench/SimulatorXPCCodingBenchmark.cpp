// The XPC coding of the simulator service's messages: encoding and decoding
// a dictionary of 10,000 items, through the value coding and through the
// wire form that carries it to a guest service. Messages are small in use;
// this shows the cost per item stays flat.

#include "RIDuzudidodUravavi/XPC/XPCWireFormat.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCDecoder.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCEncoder.h"

#include <benchmark/benchmark.h>

namespace {

using namespace riduzudidoduravavi;

// A record of many keyed entries, alternating texts and numbers.
struct ManyEntries {
    std::vector<QString> keys;

    void encode(XPCEncoderImpl& encoder) const
    {
        XPCKeyedEncodingContainer container = encoder.container();
        for (std::size_t index = 0; index < keys.size(); ++index) {
            if (index % 2 == 0)
                container.encode(QStringLiteral("value %1").arg(index), keys[index]);
            else
                container.encode(quint64(index), keys[index]);
        }
    }
};

std::vector<QString> keysFor(qint64 count)
{
    std::vector<QString> keys;
    for (qint64 index = 0; index < count; ++index)
        keys.push_back(QStringLiteral("key.%1").arg(index));
    return keys;
}

void EncodeDictionary(benchmark::State& state)
{
    const ManyEntries value{keysFor(state.range(0))};
    for (auto _ : state)
        benchmark::DoNotOptimize(XPCEncoder::encode(value));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EncodeDictionary)->Arg(10000)->Unit(benchmark::kMillisecond);

void DecodeDictionary(benchmark::State& state)
{
    const std::vector<QString> keys = keysFor(state.range(0));
    const XPCObject encoded = XPCEncoder::encode(ManyEntries{keys});
    for (auto _ : state) {
        const XPCKeyedDecodingContainer container = XPCDecoderImpl(encoded, {}).container();
        qint64 read = 0;
        for (std::size_t index = 0; index < keys.size(); ++index) {
            if (index % 2 == 0)
                read += container.decode<QString>(keys[index]).size();
            else
                read += qint64(container.decode<quint64>(keys[index]));
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DecodeDictionary)->Arg(10000)->Unit(benchmark::kMillisecond);

void WireRoundTrip(benchmark::State& state)
{
    const XPCWireFrame frame{XPCWireFrame::Kind::message, 1, 0, XPCEncoder::encode(ManyEntries{keysFor(state.range(0))})};
    for (auto _ : state) {
        const auto bytes = std::get<XPCWireFormat::EncodedFrame>(XPCWireFormat::encode(frame));
        benchmark::DoNotOptimize(XPCWireFormat::decode(bytes.bytes, {}));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WireRoundTrip)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
