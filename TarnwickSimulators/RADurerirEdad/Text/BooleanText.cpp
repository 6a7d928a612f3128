#include "RADurerirEdad/Text/BooleanText.h"

#include <QByteArray>
#include <QtGlobal>

namespace radureriredad {

bool booleanFromText(const QString& text)
{
    qsizetype position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    if (position < text.size() && (text.at(position) == u'+' || text.at(position) == u'-'))
        ++position;
    while (position < text.size() && text.at(position) == u'0')
        ++position;
    if (position == text.size())
        return false;
    const QChar first = text.at(position);
    return first == u'Y' || first == u'y' || first == u'T' || first == u't' || (first >= u'1' && first <= u'9');
}

bool environmentSwitch(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return false;
    return booleanFromText(qEnvironmentVariable(name));
}

} // namespace radureriredad
