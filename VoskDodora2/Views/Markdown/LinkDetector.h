#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <vector>

struct psl_ctx_st;

namespace vosk {

// Finds web addresses and e-mail addresses written out in plain text:
// "http://" and "https://" addresses, bare domain names (which become
// "https://" links) and e-mail addresses (which become "mailto:" links). A
// bare name counts only when its last label is a top-level domain of the
// public suffix list and is not a file extension with an icon of its own,
// so "README.md" and "main.rs" stay text. One pass over the text, with no
// backtracking.
class LinkDetector {
public:
    struct Match {
        // In characters (UTF-16 code units) of the text searched.
        qsizetype start = 0;
        qsizetype length = 0;
        // The link: the address as written when it has its scheme, else
        // "https://" or "mailto:" and the name. Known to parse.
        QString address;

        QUrl url() const { return QUrl(address, QUrl::TolerantMode); }
        bool operator==(const Match&) const = default;
    };

    // The application's one detector, made on first use and kept; none when
    // the public suffix list cannot be loaded, and then nothing is detected.
    static const LinkDetector* shared();

    // Over a loaded list, which must outlive the detector.
    explicit LinkDetector(const psl_ctx_st* suffixes);

    // The matches in order, none overlapping.
    std::vector<Match> detect(QStringView text) const;

private:
    bool isWebHost(QStringView host) const;
    bool isMailDomain(QStringView domain) const;
    bool isListedHost(QStringView host) const;

    const psl_ctx_st* m_suffixes;
};

} // namespace vosk
