#include "Views/Markdown/LinkDetector.h"

#include "Views/Symbols/FileIcons.h"

#include <libpsl.h>

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>

namespace vosk {

namespace {

const QStringView httpScheme = u"http://";
const QStringView httpsScheme = u"https://";
const QStringView mailtoScheme = u"mailto:";

bool isAsciiLetterOrDigit(char16_t character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
        || (character >= '0' && character <= '9');
}

bool isLetterOrDigit(QChar character)
{
    if (character.unicode() < 128)
        return isAsciiLetterOrDigit(character.unicode());
    return character.isLetterOrNumber() || character.isMark();
}

// Characters of a host name, an e-mail address or what sticks to them.
bool isWordCharacter(QChar character)
{
    switch (character.unicode()) {
    case '.':
    case '-':
    case '_':
    case '+':
    case '%':
    case '@':
        return true;
    default:
        return isLetterOrDigit(character);
    }
}

bool isLabelCharacter(QChar character)
{
    return character == QLatin1Char('-') || isLetterOrDigit(character);
}

// One label of a host name: 1 to 63 letters, digits and hyphens, neither
// starting nor ending with a hyphen.
bool isHostLabel(QStringView label)
{
    constexpr qsizetype longestLabel = 63;
    return !label.isEmpty() && label.size() <= longestLabel && std::all_of(label.begin(), label.end(), isLabelCharacter)
        && label.front() != QLatin1Char('-') && label.back() != QLatin1Char('-');
}

// Labels joined by dots; one dot at the end names the root and is allowed.
bool isHostName(QStringView host)
{
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    const QList<QStringView> labels = host.split(QLatin1Char('.'));
    return std::all_of(labels.begin(), labels.end(), isHostLabel);
}

bool isMailLocalCharacter(QChar character)
{
    switch (character.unicode()) {
    case '.':
    case '_':
    case '%':
    case '+':
    case '-':
        return true;
    default:
        return character.unicode() < 128 && isAsciiLetterOrDigit(character.unicode());
    }
}

bool startsWithCaseless(QStringView text, qsizetype at, QStringView prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (qsizetype index = 0; index < prefix.size(); ++index) {
        char16_t character = text[at + index].unicode();
        if (character >= 'A' && character <= 'Z')
            character = char16_t(character - 'A' + 'a');
        if (character != prefix[index].unicode())
            return false;
    }
    return true;
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
}

// Labels of letters, digits and inner hyphens, at least two of them, the
// last not only digits (so version numbers and IP addresses are no names).
// Gives where the last label starts, or -1 for no such name.
qsizetype lastLabelOfDomain(QStringView host)
{
    qsizetype labels = 0;
    qsizetype labelStart = 0;
    bool labelIsNumber = true;
    for (qsizetype index = 0; index <= host.size(); ++index) {
        if (index < host.size() && host[index] != QLatin1Char('.')) {
            labelIsNumber = labelIsNumber && host[index].isDigit();
            continue;
        }
        if (!isHostLabel(host.mid(labelStart, index - labelStart)))
            return -1;
        ++labels;
        if (index < host.size()) {
            labelStart = index + 1;
            labelIsNumber = true;
        }
    }
    return labels >= 2 && !labelIsNumber ? labelStart : -1;
}

bool isAddressCharacter(QChar character)
{
    switch (character.unicode()) {
    case '<':
    case '>':
    case '"':
    case '`':
        return false;
    default:
        return !character.isSpace() && character.category() != QChar::Other_Control;
    }
}

bool isTrailingPunctuation(QChar character)
{
    switch (character.unicode()) {
    case '.':
    case ',':
    case ':':
    case ';':
    case '!':
    case '?':
    case '\'':
    case '"':
    case '*':
    case '_':
    case '~':
        return true;
    default:
        return false;
    }
}

// Where an address that goes on at `from` ends: at white space or a
// character no address holds, without the punctuation that ends the
// sentence around it and without closing brackets it did not open.
qsizetype addressEnd(QStringView text, qsizetype from)
{
    qsizetype end = from;
    qsizetype rounds = 0;
    qsizetype squares = 0;
    qsizetype curlies = 0;
    while (end < text.size() && isAddressCharacter(text[end])) {
        const QChar character = text[end];
        rounds += character == QLatin1Char('(') ? 1 : character == QLatin1Char(')') ? -1 : 0;
        squares += character == QLatin1Char('[') ? 1 : character == QLatin1Char(']') ? -1 : 0;
        curlies += character == QLatin1Char('{') ? 1 : character == QLatin1Char('}') ? -1 : 0;
        ++end;
    }
    while (end > from) {
        const QChar last = text[end - 1];
        if (isTrailingPunctuation(last)) {
            --end;
        } else if (last == QLatin1Char(')') && rounds < 0) {
            ++rounds;
            --end;
        } else if (last == QLatin1Char(']') && squares < 0) {
            ++squares;
            --end;
        } else if (last == QLatin1Char('}') && curlies < 0) {
            ++curlies;
            --end;
        } else {
            break;
        }
    }
    return end;
}

bool goesOnAsAddress(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return false;
    const QChar character = text[at];
    if (character == QLatin1Char('/') || character == QLatin1Char('?') || character == QLatin1Char('#'))
        return true;
    return character == QLatin1Char(':') && at + 1 < text.size() && text[at + 1].isDigit();
}

bool isPort(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    return digits.toInt() <= 65535;
}

// Whether an address of ours is one: what the scanner let through is, but
// for a port out of range and, in a name that is not ASCII, what
// international names do not allow, which the parser knows.
bool isValidAddress(QStringView address, qsizetype hostStart)
{
    qsizetype hostEnd = hostStart;
    while (hostEnd < address.size() && address[hostEnd] != QLatin1Char('/') && address[hostEnd] != QLatin1Char('?')
           && address[hostEnd] != QLatin1Char('#'))
        ++hostEnd;
    QStringView authority = address.mid(hostStart, hostEnd - hostStart);
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    if (authority.isEmpty())
        return false;
    if (authority.front() == QLatin1Char('[')) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        authority = authority.mid(close + 1);
        return authority.isEmpty() || (authority.front() == QLatin1Char(':') && isPort(authority.mid(1)));
    }
    const qsizetype colon = authority.indexOf(QLatin1Char(':'));
    if (colon >= 0 && !isPort(authority.mid(colon + 1)))
        return false;
    const QStringView host = colon >= 0 ? authority.first(colon) : authority;
    if (!isHostName(host))
        return false;
    if (isAscii(address))
        return true;
    const QUrl url(address.toString(), QUrl::TolerantMode);
    return url.isValid() && !url.host().isEmpty();
}

// The list as the system keeps it, else the one built into the library.
const psl_ctx_t* loadedSuffixes()
{
    if (const psl_ctx_t* latest = psl_latest(nullptr))
        return latest;
    return psl_builtin();
}

} // namespace

const LinkDetector* LinkDetector::shared()
{
    static const psl_ctx_t* suffixes = loadedSuffixes();
    static const LinkDetector detector(suffixes);
    return suffixes ? &detector : nullptr;
}

LinkDetector::LinkDetector(const psl_ctx_st* suffixes) : m_suffixes(suffixes) {}

bool LinkDetector::isListedHost(QStringView host) const
{
    // The list takes lower-case UTF-8; most names are short and ASCII, and
    // are lowered on the stack.
    std::array<char, 256> ascii{};
    QByteArray converted;
    const char* lower = nullptr;
    const bool isShortAscii = host.size() < qsizetype(ascii.size())
        && std::all_of(host.begin(), host.end(), [](QChar c) { return c.unicode() < 128; });
    if (isShortAscii) {
        for (qsizetype index = 0; index < host.size(); ++index)
            ascii[std::size_t(index)] = char(host[index].toLower().unicode());
        lower = ascii.data();
    } else {
        converted = host.toString().toLower().toUtf8();
        lower = converted.constData();
    }
    const char* lastDot = std::strrchr(lower, '.');
    const char* topLevel = lastDot ? lastDot + 1 : lower;
    constexpr int listed = PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE;
    // A top-level domain of the list, under a name that is not itself a
    // public suffix ("co.uk" alone is no site).
    return psl_is_public_suffix2(m_suffixes, topLevel, listed) && !psl_is_public_suffix2(m_suffixes, lower, listed);
}

bool LinkDetector::isWebHost(QStringView host) const
{
    const qsizetype lastLabel = lastLabelOfDomain(host);
    return lastLabel > 0 && !FileIcons::knowsExtension(host.mid(lastLabel)) && isListedHost(host);
}

bool LinkDetector::isMailDomain(QStringView domain) const
{
    return lastLabelOfDomain(domain) > 0 && isListedHost(domain);
}

std::vector<LinkDetector::Match> LinkDetector::detect(QStringView text) const
{
    std::vector<Match> matches;
    const qsizetype size = text.size();
    qsizetype index = 0;
    while (index < size) {
        const QChar first = text[index];
        if (!isWordCharacter(first)) {
            ++index;
            continue;
        }
        const bool atBoundary = index == 0 || !isLetterOrDigit(text[index - 1]);
        const qsizetype schemeLength = first.toLower() != QLatin1Char('h') ? 0
            : startsWithCaseless(text, index, httpsScheme)                ? httpsScheme.size()
            : startsWithCaseless(text, index, httpScheme)                 ? httpScheme.size()
                                                                          : 0;
        if (atBoundary && schemeLength > 0) {
            const qsizetype end = addressEnd(text, index + schemeLength);
            const QStringView address = text.mid(index, end - index);
            if (end > index + schemeLength && isValidAddress(address, schemeLength))
                matches.push_back({index, end - index, address.toString()});
            index = std::max(end, index + schemeLength);
            continue;
        }

        // One word of host and mail characters. Only a word with a dot can
        // be a name or an e-mail address.
        qsizetype wordEnd = index;
        qsizetype firstAt = -1;
        bool hasDot = false;
        for (; wordEnd < size && isWordCharacter(text[wordEnd]); ++wordEnd) {
            if (text[wordEnd] == QLatin1Char('@') && firstAt < 0)
                firstAt = wordEnd;
            hasDot = hasDot || text[wordEnd] == QLatin1Char('.');
        }
        if (!hasDot) {
            index = wordEnd;
            continue;
        }
        // What starts it without being a letter or digit ("...", "-", "@")
        // sticks to no name, and a name after "/" or "." is part of a path,
        // of a longer name or of an address of another scheme.
        qsizetype start = index;
        while (start < wordEnd && !isLetterOrDigit(text[start]))
            ++start;
        qsizetype end = wordEnd;
        while (end > start && !isLetterOrDigit(text[end - 1]))
            --end;
        const QStringView word = text.mid(start, end - start);
        if (firstAt >= start && firstAt < end) {
            const QStringView local = text.mid(start, firstAt - start);
            const QStringView domain = text.mid(firstAt + 1, end - firstAt - 1);
            if (std::all_of(local.begin(), local.end(), isMailLocalCharacter) && isMailDomain(domain)) {
                const qsizetype schemeStart = start - mailtoScheme.size();
                const bool writesScheme = schemeStart >= 0 && startsWithCaseless(text, schemeStart, mailtoScheme)
                    && (schemeStart == 0 || !isLetterOrDigit(text[schemeStart - 1]));
                const qsizetype matchStart = writesScheme ? schemeStart : start;
                const QString address = mailtoScheme.toString() + word.toString();
                if (isAscii(word) || QUrl(address, QUrl::TolerantMode).isValid())
                    matches.push_back({matchStart, end - matchStart, address});
            }
        } else if (firstAt < 0
                   && (start == 0 || (text[start - 1] != QLatin1Char('.') && text[start - 1] != QLatin1Char('/')))
                   && isWebHost(word)) {
            const qsizetype matchEnd = end == wordEnd && goesOnAsAddress(text, end) ? addressEnd(text, end) : end;
            const QString address = QStringLiteral("https://") + text.mid(start, matchEnd - start).toString();
            if (isValidAddress(address, 8)) {
                matches.push_back({start, matchEnd - start, address});
                wordEnd = std::max(wordEnd, matchEnd);
            }
        }
        index = wordEnd;
    }
    return matches;
}

} // namespace vosk
