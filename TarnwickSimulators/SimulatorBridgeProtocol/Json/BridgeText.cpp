/*
 * Compares texts by canonical equivalence, so a composed "é" equals "e" followed by a combining
 * accent, while the stored strings stay untouched.
 */
#include "SimulatorBridgeProtocol/Json/BridgeText.h"

namespace simulatorbridgeprotocol {

namespace {

bool canonicallyEqual(const QString& left, const QString& right)
{
    // Identical strings skip normalization, which would build two new strings.
    if (left == right)
        return true;
    return left.normalized(QString::NormalizationForm_C) == right.normalized(QString::NormalizationForm_C);
}

} // namespace

bool operator==(const BridgeText& left, const BridgeText& right)
{
    return canonicallyEqual(left.m_text, right.m_text);
}

bool operator==(const BridgeText& left, const QString& right)
{
    return canonicallyEqual(left.m_text, right);
}

} // namespace simulatorbridgeprotocol
