/*
 * Checks the conversion of an HTML page to a title and a Markdown-like text. Most tests are tables
 * of HTML and expected text that run through expectConversions() and textOf(), which resolve links
 * against guidePage. The title is taken from the whole page, while the text comes from the main
 * content region if there is one, with page chrome and scripts left out. Two further tests feed
 * very large malformed pages under a hang guard, so that a conversion with quadratic cost is
 * noticed.
 */
#include "Text/HTMLConverter.h"

#include "ScopedHangGuard.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// The directory in the path matters to the link tests: setup.html resolves to /guide/setup.html,
// ../up to /up and /docs to the root of the site.
const QUrl guidePage(QStringLiteral("https://example.com/guide/intro.html"));

struct ConversionCase {
    const char* html;
    const char* expected;
};

// Leaving out the base means guidePage; passing std::nullopt converts without a base.
QString textOf(const char* html, const std::optional<QUrl>& base = guidePage)
{
    return HTMLConverter::convert(QString::fromUtf8(html), base).text;
}

void expectConversions(const std::vector<ConversionCase>& cases)
{
    for (const ConversionCase& row : cases) {
        SCOPED_TRACE(row.html);
        EXPECT_EQ(textOf(row.html), QString::fromUtf8(row.expected));
    }
}

// For the pages that a conversion in more than linear time would take many
// minutes over: past the hang limit, the test program stops.
HTMLPage convertedWithinTheHangLimit(const QString& page)
{
    // The guard needs a name: an unnamed temporary would be destroyed before the conversion
    // starts.
    const testsupport::ScopedHangGuard guard("converting a pathological page");
    return HTMLConverter::convert(page, std::nullopt);
}

} // namespace

TEST(HTMLConverter, AWholePageBecomesItsMainContentAndTitle)
{
    const QString page = QStringLiteral(R"(<!DOCTYPE html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <title>Install &middot; Orbit Docs</title>
  <style>body { margin: 0 }</style>
  <script>window.dataLayer = [];</script>
</head>
<body>
  <nav><a href="/">Home</a> <a href="/docs">Docs</a></nav>
  <main id="content">
    <h1>Installing Orbit</h1>
    <p>Orbit runs on Linux and <a href="../other">other systems</a>.</p>
    <h2 id="steps">Steps</h2>
    <ol>
      <li>Download the <code>orbit.tar.gz</code> archive.</li>
      <li>Unpack it:
        <pre><code>tar xf orbit.tar.gz
cd orbit</code></pre>
      </li>
    </ol>
    <table>
      <tr><th>Option</th><th>Meaning</th></tr>
      <tr><td><code>-v</code></td><td>Verbose</td></tr>
    </table>
    <button>Copy</button>
  </main>
  <footer>&copy; 2026 Orbit</footer>
</body>
</html>
)");
    // The title sits in the head, outside the main element, and still has to be found, while the
    // nav, the footer and the button inside main must leave no trace in the text.
    const HTMLPage converted = HTMLConverter::convert(page, guidePage);
    EXPECT_EQ(converted.title, QString::fromUtf8("Install \xC2\xB7 Orbit Docs"));
    EXPECT_EQ(converted.text, "# Installing Orbit\n\n"
                              "Orbit runs on Linux and [other systems](https://example.com/other).\n\n"
                              "## Steps\n\n"
                              "1. Download the `orbit.tar.gz` archive.\n"
                              "2. Unpack it:\n\n"
                              "```\ntar xf orbit.tar.gz\ncd orbit\n```\n\n"
                              "Option | Meaning\n"
                              "`-v` | Verbose");
}

TEST(HTMLConverter, ParagraphsHeadingsAndBreaks)
{
    // Block ends ask for a line break or a blank line, and requests that meet do not add up: four
    // br tags leave one blank line. Runs of white space, non-breaking spaces included, shrink to
    // one space and vanish at the edges of a block. Of the stray end tags, ul gives a blank line,
    // li a line break and pre nothing.
    expectConversions({
        {"<p>Hello <b>world</b></p><p>Next</p>", "Hello world\n\nNext"},
        {"<h2>Install</h2><p>Run it.</p>", "## Install\n\nRun it."},
        {"<h1>T</h1>text<h6>Six</h6>", "# T\n\ntext\n\n###### Six"},
        {"<div>one</div><div>two</div>", "one\ntwo"},
        {"a<br><br><br><br>b", "a\n\nb"},
        {"a<br/>b", "a\nb"},
        {"<p>  lots \n\t of   space  </p>", "lots of space"},
        {"a<span> b </span> c", "a b c"},
        {"&nbsp;&nbsp;a&nbsp; &nbsp;b", "a b"},
        {"<section><p>a</p></section><hr><blockquote>q</blockquote>", "a\n\nq"},
        {"<dl><dt>term</dt><dd>meaning</dd></dl>", "term\nmeaning"},
        // A stray end tag gives at most a break.
        {"a</ul>b</li>c</pre>d", "a\n\nb\ncd"},
        {"a\r\nb", "a b"},
        {"\xF0\x9F\x98\x80 emoji <em>\xC3\xA9t\xC3\xA9</em>", "\xF0\x9F\x98\x80 emoji \xC3\xA9t\xC3\xA9"},
        {"", ""},
    });
}

TEST(HTMLConverter, ListsAndTables)
{
    // A nested list is indented by two spaces per level, and numbering starts again at 1 in the
    // next ordered list. Cells are joined with " | ", so the kept space after x plus the
    // separators around the empty cell give "x  |  | z".
    expectConversions({
        {"<ul><li>A<ul><li>B</li></ul></li><li>C</li></ul>", "- A\n  - B\n- C"},
        {"<ol><li>One</li><li>Two</li></ol>", "1. One\n2. Two"},
        {"<ul><li>A<ol><li>x</li><li>y</li></ol></li></ul><p>after</p>", "- A\n  1. x\n  2. y\n\nafter"},
        {"<ol><li>a</li></ol><ol><li>b</li></ol>", "1. a\n\n1. b"},
        {"<li>loose</li>", "- loose"},
        {"<p>intro</p><ul><li>a</li></ul>", "intro\n\n- a"},
        {"<table><tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr></table>", "A | B\n1 | 2"},
        // Cell text keeps the space it ends with; only breaks remove it.
        {"<table><tr><td> x </td><td></td><td>z</td></tr></table>", "x  |  | z"},
        {"<p>before</p><table><caption>Cap</caption><tr><td>1</td></tr></table>", "before\n\nCap\n1"},
    });
}

TEST(HTMLConverter, CodeKeepsItsSpacingInPreformattedBlocks)
{
    // Inside pre, line breaks are kept as they are, so four br tags give four line feeds, and CR
    // LF becomes one line feed. A line feed before the end tag adds no blank line ahead of the
    // closing fence. A pre within a pre writes its own fence, and the outer one closes after the
    // remaining text.
    expectConversions({
        {"Use <code>git&nbsp;status</code>", "Use `git status`"},
        {"<pre><code>int  x;\n  y();</code></pre>", "```\nint  x;\n  y();\n```"},
        {"<pre>a<br><br><br><br>b</pre>", "```\na\n\n\n\nb\n```"},
        {"<p>before</p><pre>code\n</pre><p>after</p>", "before\n\n```\ncode\n```\n\nafter"},
        {"<pre>&lt;b&gt;&nbsp;x</pre>", "```\n<b> x\n```"},
        {"<pre>a\r\nb</pre>", "```\na\nb\n```"},
        {"<pre><pre>in</pre>out</pre>", "```\n\n```\nin\n```\n\nout\n```"},
        // Blank lines collapse again after the fence closes.
        {"<pre>x</pre>a<br><br><br>b", "```\nx\n```\n\na\n\nb"},
    });
}

TEST(HTMLConverter, LinksShowTheirTextAndAbsoluteTarget)
{
    // The target is trimmed, its character references are decoded and it is resolved against the
    // base; only http and https results are written. A link without visible text disappears even
    // if its target is good, leaving the space before it: "a " and "b" give "a b". The attribute
    // name has to match as a whole, so data-href and hreflang do not count.
    expectConversions({
        {"<a href=\"/docs\">Read the <em>docs</em> </a>", "[Read the docs](https://example.com/docs)"},
        {"See <a href=\"setup.html\"> the   page </a>.", "See [the page](https://example.com/guide/setup.html)."},
        {"<a href=\"../up\">Up</a>", "[Up](https://example.com/up)"},
        {"<a href=\"//cdn.example.org/x\">CDN</a>", "[CDN](https://cdn.example.org/x)"},
        {"<a href=\"http://other.org/a b\">Other</a>", "[Other](http://other.org/a%20b)"},
        {"<a href=\"/s?a=1&amp;b=2\">S</a>", "[S](https://example.com/s?a=1&b=2)"},
        {"<A HREF='/x'>X</A> and <a href=/u>U</a>", "[X](https://example.com/x) and [U](https://example.com/u)"},
        {"<a data-href=\"/no\" hreflang=en download href=\"/yes\">Y</a>", "[Y](https://example.com/yes)"},
        {"<a title=\"a>b\" href=\"/t\">T</a>", "[T](https://example.com/t)"},
        {"<a href=\" \n /spaced \">S</a>", "[S](https://example.com/spaced)"},
        // Targets that are no web page keep the text only.
        {"<a href=\"#top\">Top</a>", "Top"},
        {"<a href=\"mailto:me@example.com\">Mail</a>", "Mail"},
        {"<a href=\"javascript:void(0)\">Run</a>", "Run"},
        {"<a href=\"\">Empty</a>", "Empty"},
        {"<a name=\"anchor\">plain</a>", "plain"},
        // Images say something only as the text of a link.
        {"<a href=\"/\"><img src=\"l.png\" alt=\"Logo\"></a>", "[Logo](https://example.com/)"},
        {"a <a href=\"/\"><img src=\"l.png\"></a>b", "a b"},
        {"<img src=\"l.png\" alt=\"Logo\">", ""},
        {"<a href=\"/x\"> </a>", ""},
        {"<a href=\"/o\">out <a href=\"/i\">in</a></a>", "[out [in](https://example.com/i)](https://example.com/o)"},
        {"</a>stray", "stray"},
    });
}

TEST(HTMLConverter, LinksWithoutABaseKeepOnlyAbsoluteTargets)
{
    // A relative target cannot be resolved here, so only the link's text stays. An absolute one
    // needs no base, and its scheme may be in capitals.
    EXPECT_EQ(textOf("<a href=\"/docs\">Docs</a>", std::nullopt), "Docs");
    EXPECT_EQ(textOf("<a href=\"HTTPS://a.org/x\">A</a>", std::nullopt), "[A](https://a.org/x)");
}

TEST(HTMLConverter, NavigationAndPageChromeAreDropped)
{
    // Dropping lasts until the element that began it ends: after the inner aside closes, y is
    // still dropped. An end tag of the outer element also ends open inner ones, a stray end tag
    // changes nothing, and an unclosed button drops everything to the end of the page.
    expectConversions({
        {"<nav>Menu</nav><p>Body</p>", "Body"},
        {"<button>OK</button>", ""},
        {"<p>Keep</p><button>Buy<p>Gone</p>", "Keep"},
        {"<p>a</p><nav><p>x</p><h1>y</h1></nav><p>b</p>", "a\n\nb"},
        {"<nav><aside>x</aside>y</nav>z", "z"},
        {"<nav><aside>x</nav>after", "after"},
        {"<footer>f<div>d</div></footer><select><option>o</option></select>", ""},
        {"<dialog>d</dialog>shown", "shown"},
        {"<nav>a<div>b</span>c</div></nav>d", "d"},
    });
}

TEST(HTMLConverter, ScriptsStylesAndTheLikeAreSkippedUnread)
{
    // The content is not parsed for tags, so the < in the script's condition starts nothing. The
    // end tag matches in any letter case and may hold a space before its >. A self-closed svg
    // skips nothing, even if an end tag follows, so x is kept.
    expectConversions({
        {"<script>if (a < b) {}</script>", ""},
        {"a<script>x</script>b", "ab"},
        {"<SCRIPT type=\"x\">x</ScRiPt >y", "y"},
        {"<style>p { color: red }</style><p>T</p>", "T"},
        {"<head><title>T</title><meta charset=utf-8></head><body>B</body>", "B"},
        {"<textarea><b>bold</b></textarea>t", "t"},
        {"<template><p>later</p></template><noscript>Enable JS</noscript>now", "now"},
        {"<svg/>after", "after"},
        {"<svg/>x</svg>y", "xy"},
        // Without its end tag the content is read like any other.
        {"a<script>if (x) {}", "aif (x) {}"},
        {"<iframe src=x><p>inner</p>", "inner"},
    });
}

TEST(HTMLConverter, MarkupThatIsNoTagStaysText)
{
    // A < followed by a space, a digit or the end of the input is text, while one followed by a
    // letter opens a tag. A tag, quoted value or comment that never ends swallows the rest of the
    // page. A > inside quotes does not close the tag, and unknown elements cause no break.
    expectConversions({
        {"a < b", "a < b"},
        {"x<1 and 2>1", "x<1 and 2>1"},
        {"a<", "a<"},
        {"a</", "a</"},
        {"<!-- hidden -->shown<!-- unterminated", "shown"},
        {"<!DOCTYPE html><p>x</p><?xml version=\"1.0\"?>y", "x\n\ny"},
        {"<p>x</p><p", "x"},
        {"<p class=\"a>b\">text</p>", "text"},
        {"<p class=\"open>text", ""},
        {"<p data-x=5 class = 'q>q'>t</p>", "t"},
        {"<my-widget>w</my-widget><x:y>z</x:y>", "wz"},
    });
}

TEST(HTMLConverter, CharacterReferencesAreDecodedOnce)
{
    // Names are case-sensitive, which keeps rArr and rarr apart and leaves &AMP; as written.
    // Surrogates, values above 10FFFF and 4294967296, which would wrap to 0 in 32 bits, stay as
    // text too. The limit row is exact: "#000000065;" has 11 characters, and one more zero makes
    // 12.
    expectConversions({
        {"&amp;lt;", "&lt;"},
        {"&lt;p&gt; &quot;q&quot; &apos;s&apos;", "<p> \"q\" 's'"},
        {"&bogus; &AMP; &amp", "&bogus; &AMP; &amp"},
        {"AT&T; R&D", "AT&T; R&D"},
        {"&#x1F600; &#65;&#X42;&#x43;", "\xF0\x9F\x98\x80 ABC"},
        {"&#xD800; &#x110000; &#; &#x; &#-1; &#4294967296;", "&#xD800; &#x110000; &#; &#x; &#-1; &#4294967296;"},
        {"a&ensp;b&emsp;&thinsp;c", "a b c"},
        {"co&shy;operate", "cooperate"},
        {"&rArr;&rarr;&lArr;&larr;", "\xE2\x87\x92\xE2\x86\x92\xE2\x87\x90\xE2\x86\x90"},
        {"&copy; &euro;&hellip;&mdash;&check;", "\xC2\xA9 \xE2\x82\xAC\xE2\x80\xA6\xE2\x80\x94\xE2\x9C\x93"},
        // The ";" must come within the 11 characters after the "&".
        {"&#000000065;", "A"},
        {"&#0000000065;", "&#0000000065;"},
        {"&&amp;", "&&"},
        // A ";" carrying a combining mark is another character.
        {"&amp;\xCC\x81", "&amp;\xCC\x81"},
    });
    // Kept out of the table because its const char* strings end at the first zero; here the length
    // of 3 is given explicitly.
    EXPECT_EQ(textOf("a&#0;b"), QString::fromUtf16(u"a\u0000b", 3));
}

TEST(HTMLConverter, TheTitleComesFromTheWholePage)
{
    struct TitleCase {
        const char* html;
        std::optional<QString> title;
    };
    // No value is expected for a title that is missing, blank or unclosed, rather than an empty
    // string. The name must match as a whole, so titlebar is passed over.
    const std::vector<TitleCase> cases{
        {"<title> My\n  Page </title>", QStringLiteral("My Page")},
        {"<p>no title</p>", std::nullopt},
        {"<title> \n </title>", std::nullopt},
        {"<title>Unclosed", std::nullopt},
        {"<TITLE>A &amp; B</Title>", QStringLiteral("A & B")},
        {"<titlebar>x</titlebar><title lang=en>Real</title>", QStringLiteral("Real")},
        {"<head><title>Outside</title></head><main><p>In</p></main>", QStringLiteral("Outside")},
    };
    for (const TitleCase& row : cases) {
        SCOPED_TRACE(row.html);
        EXPECT_EQ(HTMLConverter::convert(QString::fromUtf8(row.html), guidePage).title, row.title);
    }
    // Comparing the whole page also shows that the title is not repeated in the text.
    EXPECT_EQ(HTMLConverter::convert(QStringLiteral("<title>T</title><p>Body</p>"), std::nullopt),
              (HTMLPage{QStringLiteral("T"), QStringLiteral("Body")}));
}

TEST(HTMLConverter, OnlyTheMainContentRegionIsConverted)
{
    // The region runs from the first main start tag to the last main end tag, so "mid" between two
    // main elements stays and "end" goes. Without a usable main region the article is taken, and
    // without either the whole page.
    expectConversions({
        {"<p>out</p><main class=c><p>in</p></main><p>after</p>", "in"},
        {"<article>a</article><main>m</main>", "m"},
        {"<header>h</header><article><h1>A</h1><p>b</p></article><footer>f</footer>", "# A\n\nb"},
        {"<main>1</main>mid<main>2</main>end", "1\n\nmid\n\n2"},
        {"<MAIN>upper</MAIN>", "upper"},
        // The last end tag before the first start tag: no region.
        {"a</main>b<main>c", "a\n\nb\n\nc"},
        {"z</main><main>y<article>art</article>", "art"},
        {"<mainframe>x</main>", "x"},
    });
}

TEST(HTMLConverter, UnclosedSkippedElementsConvertInLinearTime)
{
    // 5 MB of script start tags that never close: each search for an end tag
    // would otherwise run to the end of the page again.
    const QString unit = QStringLiteral("<script>a ");
    // The unit has 10 characters, so this is 524288 repeats. Each unclosed script tag vanishes and
    // leaves "a ", and the final "s" makes the text 2 * repeats + 1 long.
    const qsizetype repeats = 5 * 1024 * 1024 / unit.size();
    const QString page = unit.repeated(repeats) + QStringLiteral("<style>s");
    const HTMLPage converted = convertedWithinTheHangLimit(page);
    EXPECT_EQ(converted.text.size(), 2 * repeats + 1);
    EXPECT_TRUE(converted.text.startsWith(QStringLiteral("a a a")));
    EXPECT_TRUE(converted.text.endsWith(QStringLiteral("a s")));
}

TEST(HTMLConverter, EndTagsInsideManyOpenDroppedElementsConvertInLinearTime)
{
    // Every stray end tag would otherwise look through all the open elements.
    const qsizetype repeats = 300000;
    // The numbers of nav start and end tags must match: with one end tag fewer, the last paragraph
    // would still lie inside a dropped element. The stray end tags in between must not close any
    // of them.
    const QString page = QStringLiteral("<p>shown</p>") + QStringLiteral("<nav>").repeated(repeats) +
                         QStringLiteral("</b>").repeated(repeats) + QStringLiteral("</nav>").repeated(repeats) +
                         QStringLiteral("<p>after</p>");
    EXPECT_EQ(convertedWithinTheHangLimit(page).text, "shown\n\nafter");
}
