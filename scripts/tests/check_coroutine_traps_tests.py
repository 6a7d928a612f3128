#!/usr/bin/python3
"""Runs scripts/check-coroutine-traps on small sources in a temporary folder."""

import os
import subprocess
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-coroutine-traps")

LAMBDA = "capturing lambda inside a co_await expression"
BRACES = "braced list inside a co_await expression"
REFERENCE = "coroutine parameter taken by reference"
MEMBER = "co_return of a data member moves it away"
CONDITION = "co_await inside a condition"
FOREACH = "co_await inside a condition (QCORO_FOREACH awaits in its loop's head)"

# (name, source, expected findings as (line, what))
CASES = [
    ("a member returned by name",
     "QCoro::Task<Fields> A::headers()\n{\n    co_return m_values;\n}\n"
     "QCoro::Task<Fields> A::more()\n{\n    co_return this->values;\n}\n"
     "QCoro::Task<Fields> A::copies()\n{\n    co_return Fields(m_values);\n    co_return m_values.first();\n}\n",
     [(3, MEMBER), (7, MEMBER)]),
    ("capturing lambda as an argument",
     "QCoro::Task<> f(Queue queue)\n{\n    co_await queue.run([&] { return 1; });\n}\n",
     [(3, LAMBDA)]),
    ("capture by value or init-capture",
     "QCoro::Task<> f()\n{\n    const int v = co_await run(\n        [value = 3]() { return value; });\n"
     "    co_await run([=]() mutable { return 1; });\n}\n",
     [(4, LAMBDA), (5, LAMBDA)]),
    ("lambda invoked in place",
     "QCoro::Task<> f()\n{\n    co_await [this]() -> QCoro::Task<> { co_return; }();\n}\n",
     [(3, LAMBDA)]),
    ("braced list as an argument or a temporary",
     "QCoro::Task<> f()\n{\n    co_await open({\"a\", \"b\"});\n    co_await open(QStringList{});\n}\n",
     [(3, BRACES), (4, BRACES)]),
    ("captureless lambda, named locals and subscripts are fine",
     "QCoro::Task<> f(std::vector<int> values)\n{\n    auto body = [&] { return 1; };\n"
     "    const QStringList names{\"a\"};\n    co_await run(body, names, values[0]);\n"
     "    co_await run([] { return 2; });\n    co_await run([]() -> QCoro::Task<> { int x{1}; co_return; });\n}\n",
     []),
    ("the statement ends at the semicolon or the closing bracket",
     "QCoro::Task<> f()\n{\n    const bool ready = co_await isReady();\n    if (ready) {\n        use({1});\n    }\n"
     "    const int n = std::max(co_await count(), 1) + QStringList{}.size();\n"
     "    for (auto item : items) { use([&] { return item; }); }\n    co_await done(); use({2});\n}\n",
     []),
    ("co_await in the head of a branch or a loop",
     "QCoro::Task<> f()\n{\n    if (co_await ready())\n        use();\n"
     "    if (std::optional<Item> item = co_await next())\n        use();\n"
     "    while (co_await more()) {}\n    do {} while (!self || co_await more());\n"
     "    for (auto it = co_await begin(); it != end; co_await ++it) {}\n"
     "    for (auto item : co_await items()) {}\n    switch (co_await kind()) {}\n"
     "    if (const int count = std::max(\n            co_await countOf(), 1); count > 2) {}\n"
     "    QCORO_FOREACH(const Item& item, generator) {}\n}\n",
     [(3, CONDITION), (5, CONDITION), (7, CONDITION), (8, CONDITION), (9, CONDITION),
      (10, CONDITION), (11, CONDITION), (13, CONDITION), (14, FOREACH)]),
    ("co_await as an operand of ?:, &&, || and !",
     "QCoro::Task<> f()\n{\n    const bool a = later && co_await ready();\n"
     "    const bool b = co_await ready() || later;\n    x = y ? co_await ready() : false;\n"
     "    const bool c = (co_await ready()) ? 1 : 2;\n    const bool d = !co_await ready();\n"
     "    const bool e = !(co_await ready());\n    use(a, b && f(co_await ready()));\n"
     "    co_return ready and co_await ready();\n}\n",
     [(3, CONDITION), (4, CONDITION), (5, CONDITION), (6, CONDITION), (7, CONDITION),
      (8, CONDITION), (9, CONDITION), (10, CONDITION)]),
    ("a named local then tested, or a condition beside the co_await, is fine",
     "QCoro::Task<> f(Item&& item)\n{\n    const bool ready = co_await isReady();\n    if (ready && later) {}\n"
     "    Item&& taken = co_await take(a && b);\n    auto&& other = co_await take(a ? b : c);\n"
     "    use(a || b, co_await take());\n    const bool same = co_await count() == 2;\n"
     "    if (ready) { co_await done(); }\n    x != co_await count();\n"
     "    auto run = [&] { return a && b; };\n    co_await wait(run);\n}\n",
     [(1, REFERENCE)]),
    ("comments, strings and directives are not code",
     "#define AWAIT co_await run([&] {})\n// co_await run([&] {});\n/* co_await open({1}); */\n"
     "QCoro::Task<> f()\n{\n    co_await send(\"[&]{ }\", R\"({\"a\": [1]})\");\n}\n",
     []),
    ("reference parameters of declared and defined coroutines",
     "class A {\n    QCoro::Task<int> read(const QString& path, int count);\n"
     "    QCoro::Task<std::optional<Item>> take(Item&& item);\n};\n"
     "QCoro::Task<int> A::read(const QString& path, int count) { co_return count; }\n"
     "QCoro::Generator<int> numbers(std::vector<int>& values);\n",
     [(2, REFERENCE), (3, REFERENCE), (5, REFERENCE), (6, REFERENCE)]),
    ("reference parameters of coroutine lambdas and trailing return types",
     "auto a = [](const Item& item) -> QCoro::Task<> { co_return; };\n"
     "auto b(Item& item) -> QCoro::Task<int>;\n"
     "auto c = [&](Item item) mutable -> QCoro::Task<> { co_return; };\n",
     [(1, REFERENCE), (2, REFERENCE)]),
    ("by-value parameters, function types and plain functions are fine",
     "QCoro::Task<> run(std::function<void(const Item&)> visit, QObject* owner, int flags = 1 & 2);\n"
     "using Operation = std::function<QCoro::Task<Item>(const Item& item)>;\n"
     "void plain(const Item& item);\n"
     "std::vector<QCoro::Task<>> tasks(count);\n"
     "for (QCoro::Task<>& task : tasks) {}\n"
     "template<class T> T runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout);\n",
     []),
]


class CoroutineTrapCheckTests(unittest.TestCase):
    def check(self, source):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "Sample.cpp")
            with open(path, "w", encoding="utf-8") as file:
                file.write(source)
            result = subprocess.run([CHECKER, folder], capture_output=True, text=True, check=False)
        findings = []
        for line in result.stdout.splitlines():
            _, number, what = line.split(":", 2)
            findings.append((int(number), what.strip()))
        return result.returncode, findings

    def test_cases(self):
        for name, source, expected in CASES:
            with self.subTest(name):
                status, findings = self.check(source)
                self.assertEqual(findings, expected)
                self.assertEqual(status, 1 if expected else 0)


if __name__ == "__main__":
    unittest.main()
