/*
 * Decodes a byte array as UTF-8 and gives up the whole text if any sequence is invalid.
 */
#include "RIDuzudidodUravavi/Processes/StrictUtf8.h"

#include <QStringDecoder>

namespace riduzudidoduravavi {

QString strictUtf8OrEmpty(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of a wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so it must come before hasError.
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

} // namespace riduzudidoduravavi
