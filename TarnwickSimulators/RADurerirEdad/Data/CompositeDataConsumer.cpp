#include "RADurerirEdad/Data/CompositeDataConsumer.h"

#include "RADurerirEdad/Text/CollectionInformation.h"

namespace radureriredad {

CompositeDataConsumer::CompositeDataConsumer(std::vector<std::shared_ptr<DataConsumer>> consumers)
    : m_consumers(std::move(consumers))
{
}

void CompositeDataConsumer::consumeData(const QByteArray& chunk)
{
    for (const auto& consumer : m_consumers)
        consumer->consumeData(chunk);
}

void CompositeDataConsumer::consumeEndOfFile()
{
    for (const auto& consumer : m_consumers)
        consumer->consumeEndOfFile();
    m_finished.happen();
}

QString CompositeDataConsumer::description() const
{
    QStringList descriptions;
    for (const auto& consumer : m_consumers)
        descriptions.append(consumer->description());
    return QStringLiteral("Composite Consumer ") + CollectionInformation::oneLineDescription(descriptions);
}

} // namespace radureriredad
