#pragma once

#include <QByteArray>
#include <QString>

namespace riduzudidoduravavi {

// A tool's output as text; output that is not valid UTF-8 reads as empty.
QString strictUtf8OrEmpty(const QByteArray& bytes);

} // namespace riduzudidoduravavi
