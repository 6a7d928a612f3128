#pragma once

#include "Screens/Projects/ProjectFilePicker.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace vosk::testing {

// A picker the test answers in the person's place: each request waits until
// the test answers it, oldest first.
class ScriptedFilePicker final : public ProjectFilePicker {
public:
    void pick(QWidget*, const Request& request, Answer answer) override
    {
        m_asked.append(request);
        m_pending.append(std::move(answer));
    }

    const QList<Request>& asked() const { return m_asked; }
    bool isAsking() const { return !m_pending.isEmpty(); }

    // An empty list answers as Cancel does.
    void answer(const QStringList& paths)
    {
        ASSERT_FALSE(m_pending.isEmpty()) << "nothing asked for a pick";
        const Answer answer = m_pending.takeFirst();
        answer(paths);
    }

private:
    QList<Request> m_asked;
    QList<Answer> m_pending;
};

} // namespace vosk::testing
