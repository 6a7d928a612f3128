#include "Core/BuildMachines/BuildJobOutcome.h"

namespace vosk {

QString BuildJobOutcome::logTail(const QStringList& lines, int count)
{
    const qsizetype earlier = std::max<qsizetype>(0, lines.size() - count);
    QString tail = lines.mid(earlier).join(u'\n');
    if (earlier > 0)
        tail = QStringLiteral("(%1 earlier lines not shown)\n").arg(earlier) + tail;
    constexpr qsizetype limit = 16000;
    if (tail.size() > limit)
        tail = QStringLiteral("…") + tail.right(limit);
    return tail;
}

} // namespace vosk
