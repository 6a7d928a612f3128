#pragma once

#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace testsupport {

// The ChatGPT backend on 127.0.0.1, as far as the plan-usage request needs
// it. Usage answers are taken from a queue in order; once it is empty every
// request gets the standing answer (200 with a primary 5-hour and a
// secondary weekly window). Point ChatGPTAuthConfiguration::chatGPTOrigin at
// origin() to use it.
class FakeChatGPTBackend : public LoopbackHttpServer {
    Q_OBJECT

public:
    static inline const QString usagePath = QStringLiteral("/backend-api/wham/usage");
    static const QByteArray standingUsageBody;

    explicit FakeChatGPTBackend(QObject* parent = nullptr);

    // "http://127.0.0.1:<port>", without a trailing slash.
    QString origin() const;

    void enqueueUsageAnswer(int status, const QByteArray& body, const HttpResponder::Headers& headers = {});
    // The next usage request gets no answer at all.
    void stallNextUsageRequest();
    // The next usage request waits for answerHeldUsageRequest().
    void holdNextUsageRequest();
    // Answers the held request; false when none is held.
    bool answerHeldUsageRequest(int status, const QByteArray& body);

    QList<HttpRequest> usageRequests() const { return requests(usagePath); }

private:
    struct UsageAnswer {
        int status = 200;
        QByteArray body;
        HttpResponder::Headers headers;
        bool stall = false;
        bool hold = false;
    };

    void answerUsage(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);

    QList<UsageAnswer> m_usageAnswers;
    std::shared_ptr<HttpResponder> m_heldUsageResponder;
};

} // namespace testsupport
