#include "Foundation/PublicAddresses.h"

#include "Foundation/LoopbackNames.h"
#include "Foundation/WrittenAddress.h"

#include <QHostAddress>
#include <QString>

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <tuple>

namespace duzudevi {

namespace {

const std::array<QLatin1StringView, 4> refusedNameSuffixes{
    QLatin1StringView(".local"), QLatin1StringView(".internal"), QLatin1StringView(".home.arpa"), QLatin1StringView(".lan"),
};

// Any character with a numeric type in the Unicode database: digits of every
// script, fractions, Roman numerals and the like, not only 0 to 9.
bool isUnicodeNumeric(char32_t character)
{
    return u_getIntPropertyValue(UChar32(character), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isAllUnicodeNumeric(const QString& label)
{
    const QList<uint> characters = label.toUcs4();
    return std::all_of(characters.begin(), characters.end(), [](uint character) { return isUnicodeNumeric(character); });
}

// One to three ASCII digits, 0 to 255; leading zeros are fine.
std::optional<quint8> dottedQuadOctet(const QString& label)
{
    if (label.isEmpty() || label.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const QChar character : label) {
        if (character < u'0' || character > u'9')
            return std::nullopt;
        value = value * 10 + (character.unicode() - u'0');
    }
    return value <= 255 ? std::optional<quint8>(quint8(value)) : std::nullopt;
}

int ipv6HexDigit(QChar character)
{
    if (character >= u'0' && character <= u'9')
        return character.unicode() - u'0';
    if (character >= u'a' && character <= u'f')
        return character.unicode() - u'a' + 10;
    return -1;
}

// A written group of an IPv6 address (lower case): hexadecimal digits worth
// 16 bits at most.
std::optional<quint16> hexadecimalGroup(const QString& group)
{
    if (group.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    for (const QChar character : group) {
        const int digit = ipv6HexDigit(character);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint32(digit);
        if (value > 0xffff)
            return std::nullopt;
    }
    return quint16(value);
}

QString trimmedOfBrackets(const QString& host)
{
    const auto isBracket = [](QChar character) { return character == u'[' || character == u']'; };
    qsizetype start = 0;
    qsizetype end = host.size();
    while (start < end && isBracket(host[start]))
        ++start;
    while (end > start && isBracket(host[end - 1]))
        --end;
    return host.mid(start, end - start);
}

std::array<quint8, 4> embeddedIPv4At(const Q_IPV6ADDR& address, int start)
{
    return {address.c[start], address.c[start + 1], address.c[start + 2], address.c[start + 3]};
}

// Reaches a private network however its first group reads: multicast,
// site-local, and the forms that carry an IPv4 address inside (NAT64, the
// local-use NAT64 block and 6to4), which are judged by that address.
bool reachesPrivateNetworkInside(const Q_IPV6ADDR& address)
{
    const auto startsWith = [&address](std::initializer_list<quint8> prefix) {
        return std::equal(prefix.begin(), prefix.end(), address.c);
    };
    if (address.c[0] == 0xff)
        return true;
    if (address.c[0] == 0xfe && (address.c[1] & 0xc0) == 0xc0)
        return true;
    if (startsWith({0x00, 0x64, 0xff, 0x9b, 0x00, 0x01}))
        return true;
    if (startsWith({0x00, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0}))
        return PublicAddresses::isPrivateIPv4(embeddedIPv4At(address, 12));
    if (startsWith({0x20, 0x02}))
        return PublicAddresses::isPrivateIPv4(embeddedIPv4At(address, 2));
    return false;
}

bool isPrivateIPv6Text(const QString& host)
{
    const std::optional<quint16> firstGroup = hexadecimalGroup(host.section(u':', 0, 0));
    if (!firstGroup || *firstGroup == 0)
        return true;
    if ((*firstGroup >= 0xfc00 && *firstGroup <= 0xfdff) || (*firstGroup >= 0xfe80 && *firstGroup <= 0xfebf))
        return true;
    const QHostAddress address(host);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return true;
    return reachesPrivateNetworkInside(address.toIPv6Address());
}

bool isPrivateIPv4Text(const QString& host)
{
    const QStringList labels = host.split(u'.');
    if (labels.size() < 2)
        return true;
    const QString& last = labels.last();
    if (!isAllUnicodeNumeric(last) && !last.startsWith(QLatin1StringView("0x")))
        return false;
    if (labels.size() != 4)
        return true;
    std::array<quint8, 4> octets{};
    for (int index = 0; index < 4; ++index) {
        const std::optional<quint8> octet = dottedQuadOctet(labels[index]);
        if (!octet)
            return true;
        octets[index] = *octet;
    }
    return PublicAddresses::isPrivateIPv4(octets);
}

} // namespace

std::optional<QUrl> PublicAddresses::publicHTTPSURL(const QString& text)
{
    const QString urlText = text.contains(QLatin1StringView("://")) ? text : QStringLiteral("https://") + text;
    QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1StringView("https") && scheme != QLatin1StringView("http"))
        return std::nullopt;
    // An empty user name counts too, though the parser drops it.
    const QString authority = WrittenAddress::authority(urlText);
    if (authority.contains(u'@') || !url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    if (url.host().isEmpty() || isPrivateHost(WrittenAddress::host(authority)) || isPrivateURLHost(url))
        return std::nullopt;
    url.setScheme(QStringLiteral("https"));
    return url;
}

bool PublicAddresses::isPrivateHost(const QString& host)
{
    const QString judged = trimmedOfBrackets(host.toLower());
    if (judged.isEmpty() || LoopbackNames::contains(judged))
        return true;
    for (const QLatin1StringView suffix : refusedNameSuffixes) {
        if (judged.endsWith(suffix))
            return true;
    }
    if (judged.contains(u':'))
        return isPrivateIPv6Text(judged);
    return isPrivateIPv4Text(judged);
}

bool PublicAddresses::isPrivateIPv4(const std::array<quint8, 4>& octets)
{
    const auto [a, b, c] = std::tuple(octets[0], octets[1], octets[2]);
    return a == 0 || a == 10 || (a == 100 && b >= 64 && b <= 127) || a == 127 || (a == 169 && b == 254)
        || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 0 && c == 0) || (a == 192 && b == 168)
        || (a == 198 && (b == 18 || b == 19)) || a >= 224;
}

bool PublicAddresses::isPrivateAddress(const QHostAddress& address)
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 value = address.toIPv4Address();
        return isPrivateIPv4({quint8(value >> 24), quint8(value >> 16), quint8(value >> 8), quint8(value)});
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return isPrivateHost(address.toString());
    return true;
}

bool PublicAddresses::isLinkLocalHost(const QString& host)
{
    return QHostAddress(trimmedOfBrackets(host)).isLinkLocal();
}

bool PublicAddresses::isPrivateURLHost(const QUrl& url)
{
    return isPrivateHost(url.host(QUrl::PrettyDecoded)) || isPrivateHost(url.host(QUrl::FullyEncoded));
}

} // namespace duzudevi
