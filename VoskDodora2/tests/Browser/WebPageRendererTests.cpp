// The process that renders a page: sandboxed, and replaced after a crash.

#include "BrowserPage.h"

#include "Core/Browser/WebPageFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::BrowserPage;

namespace {

QString statusLine(qint64 pid, const QString& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key.toUtf8() + ':'))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    }
    return {};
}

} // namespace

TEST(WebPageRenderer, RunsUnderASystemCallFilterInItsOwnNamespaces)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<title>Sandboxed</title>");
    page.open(page.server.url());
    const qint64 renderer = page.engine->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);

    EXPECT_EQ(statusLine(renderer, QStringLiteral("Seccomp")), "2");
    // Its process numbers as every namespace it lives in counts them: a
    // second one means a process namespace of its own.
    EXPECT_GE(statusLine(renderer, QStringLiteral("NSpid")).split(u'\t', Qt::SkipEmptyParts).size(), 2)
        << statusLine(renderer, QStringLiteral("NSpid")).toStdString();
    for (const char* kind : {"net", "pid", "user"}) {
        const QString theirs = QFileInfo(QStringLiteral("/proc/%1/ns/%2").arg(renderer).arg(kind)).symLinkTarget();
        const QString ours = QFileInfo(QStringLiteral("/proc/self/ns/%1").arg(kind)).symLinkTarget();
        // The kernel hides the links of a process that cannot be traced;
        // where they show, they differ.
        if (!theirs.isEmpty()) {
            EXPECT_NE(theirs, ours) << kind;
        }
    }
}

TEST(WebPageRenderer, ACrashEndsTheWaitAndTheNextLoadRecovers)
{
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<title>Before</title>");
    page.serve(QStringLiteral("/after"), "<title>After</title>");
    page.open(page.server.url());

    try {
        page.open(QUrl(QStringLiteral("chrome://crash")));
        FAIL() << "the crash did not end the wait";
    } catch (const WebPageFailure& failure) {
        EXPECT_EQ(failure.detail(), "The web content process ended.");
    }

    page.open(page.server.url(QStringLiteral("/after")));
    EXPECT_EQ(page.session->title(), "After");
}
