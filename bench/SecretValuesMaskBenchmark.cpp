// Masking a tool's answer of 1 and 4 MiB that holds no secret or 10,000
// secrets cut short (one every 100 to 400 bytes), with a handful of secrets
// held. The goal: within three times the anchor, a find-and-replace of the
// same needles (each held secret's forms and its twelve-character beginning)
// over the same text, one linear pass per needle.

#include "Logging/SecretValues.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <QUrl>

namespace {

using duzudevi::SecretValues::mask;

const QStringList& heldSecrets()
{
    static const QStringList secrets = [] {
        QStringList made;
        for (int index = 0; index < 4; ++index)
            made.append(QStringLiteral("sk-proj-%1-benchmark/secret+value-0123456789abcdef").arg(index));
        for (const QString& secret : made)
            duzudevi::SecretValues::remember(secret);
        return made;
    }();
    return secrets;
}

// Ordinary text with the given number of secrets cut short to twenty
// characters spread evenly through it.
QString answer(qsizetype size, qsizetype cutShort)
{
    const QString filler = QStringLiteral("line of ordinary tool output, nothing secret here; ");
    QString text;
    text.reserve(size + 64);
    const qsizetype every = cutShort > 0 ? size / cutShort : size + 1;
    qsizetype placed = 0;
    while (text.size() < size) {
        if (placed < cutShort && text.size() >= (placed + 1) * every - 20) {
            text += heldSecrets()[placed % heldSecrets().size()].left(20) + u' ';
            ++placed;
        } else {
            text += filler.left(std::min(filler.size(), size - text.size()));
        }
    }
    return text;
}

QStringList needles()
{
    QStringList found;
    for (const QString& secret : heldSecrets()) {
        found += {secret, QString::fromLatin1(QUrl::toPercentEncoding(secret)),
                  QString(secret).replace(u'/', QStringLiteral("\\/")),
                  QString::fromLatin1(secret.toUtf8().toBase64()), secret.left(12)};
    }
    return found;
}

void Masked(benchmark::State& state)
{
    heldSecrets();
    const QString text = answer(state.range(0), state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(duzudevi::SecretValues::masked(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void FindAndReplaceAnchor(benchmark::State& state)
{
    heldSecrets();
    const QString text = answer(state.range(0), state.range(1));
    const QStringList sought = needles();
    for (auto _ : state) {
        QString replaced = text;
        for (const QString& needle : sought)
            replaced.replace(needle, mask);
        benchmark::DoNotOptimize(replaced);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

constexpr int64_t mebibyte = 1024 * 1024;

// Sizes in characters of ASCII text, as many as its UTF-8 bytes.
void sizesAndSecrets(benchmark::internal::Benchmark* benchmark)
{
    for (const int64_t size : {mebibyte, 4 * mebibyte})
        for (const int64_t cutShort : {0, 10'000})
            benchmark->Args({size, cutShort});
}

} // namespace

BENCHMARK(Masked)->Apply(sizesAndSecrets)->Unit(benchmark::kMillisecond);
BENCHMARK(FindAndReplaceAnchor)->Apply(sizesAndSecrets)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
