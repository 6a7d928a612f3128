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
    std::vector<QString> texts;

    void encode(XPCEncoderImpl& encoder) const
    {
        XPCKeyedEncodingContainer container = encoder.container();
        for (std::size_t index = 0; index < keys.size(); ++index) {
            if (index % 2 == 0)
                container.encode(texts[index], keys[index]);
            else
                container.encode(quint64(index), keys[index]);
        }
    }
};

std::vector<QString> numbered(const QString& pattern, qint64 count)
{
    std::vector<QString> texts;
    for (qint64 index = 0; index < count; ++index)
        texts.push_back(pattern.arg(index));
    return texts;
}

ManyEntries entries(qint64 count)
{
    return ManyEntries{numbered(QStringLiteral("key.%1"), count), numbered(QStringLiteral("value %1"), count)};
}

void EncodeDictionary(benchmark::State& state)
{
    const ManyEntries value = entries(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(XPCEncoder::encode(value));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EncodeDictionary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void DecodeDictionary(benchmark::State& state)
{
    const ManyEntries value = entries(state.range(0));
    const std::vector<QString>& keys = value.keys;
    const XPCObject encoded = XPCEncoder::encode(value);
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
BENCHMARK(DecodeDictionary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void WireRoundTrip(benchmark::State& state)
{
    const XPCWireFrame frame{XPCWireFrame::Kind::message, 1, 0, XPCEncoder::encode(entries(state.range(0)))};
    for (auto _ : state) {
        const auto bytes = std::get<XPCWireFormat::EncodedFrame>(XPCWireFormat::encode(frame));
        benchmark::DoNotOptimize(XPCWireFormat::decode(bytes.bytes, {}));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WireRoundTrip)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
