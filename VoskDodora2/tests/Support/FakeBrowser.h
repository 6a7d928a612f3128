#pragma once

#include "Core/Browser/BrowseTool.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Support/FakeWebPageEngine.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>

#include <memory>
#include <vector>

namespace vosk::tests {

// A browser for the browse tool that plays a script instead of loading
// pages: "open" shows the address with the title the test gave it, "look"
// shows the page again, and each pictures the page in one colour per
// address. It keeps the chat's page in the shared browser sessions, over a
// fake engine, as the in-app browser does, and records every call it ran.
class FakeBrowser final : public BrowseTool {
public:
    std::optional<QString> progressText(const duzudevi::AgentTool& call, bool completed) const override
    {
        if (call.name != u"browse")
            return std::nullopt;
        const QString action = QString::fromStdString(call.parameters.value("action", std::string()));
        return completed ? QStringLiteral("Browsed: ") + action : QStringLiteral("Browsing: ") + action + "...";
    }

    QCoro::Task<PackToolOutcome> run(
        duzudevi::AgentTool call, ToolCallContext context, duzudevi::CancellationToken) override
    {
        calls.push_back(call);
        const std::string action = call.parameters.value("action", std::string());
        WebPageSession* page = BrowserSessions::shared().existingSession(context);
        if (action == "open") {
            const BrowseTool::CheckedURL checked
                = BrowseTool::validatedURL(QString::fromStdString(call.parameters.value("url", std::string())));
            if (const auto* refusal = std::get_if<ToolFailure>(&checked))
                co_return refusal->outcome();
            page = BrowserSessions::shared().openSession(context);
            if (page)
                show(*page, std::get<QUrl>(checked), context);
        } else if (action != "look") {
            page = nullptr;
        }
        if (!page || !page->url())
            co_return PackToolOutcome::failure(QStringLiteral("The fake browser cannot do that."));
        PackToolOutcome outcome
            = PackToolOutcome::plain(true, QStringLiteral("Showing ") + page->url()->toString() + QStringLiteral("."));
        outcome.attachments.push_back(duzudevi::ToolAttachment::image(png(page->latestFrame()->image)));
        co_return outcome;
    }

    // Loads the address into the page and pictures it, as the agent's
    // action would when an actor is given, else as the person's load.
    void show(WebPageSession& page, const QUrl& url, const std::optional<ToolCallContext>& actor) const
    {
        auto& engine = static_cast<testing::FakeWebPageEngine&>(page.engine());
        engine.titles.insert(url.toString(), title);
        if (actor)
            page.beginAgentAction(actor);
        page.startLoad(url);
        engine.finishLoad();
        QImage picture(64, 40, QImage::Format_RGB32);
        picture.fill(colourOf(url));
        page.setLatestFrame(WebPageFrame{picture, {}, duzudevi::Date::now()});
        page.setBusy(false);
        page.syncPageState();
    }

    static QColor colourOf(const QUrl& url) { return QColor::fromHsv(int(qHash(url.toString()) % 360), 200, 200); }

    static QByteArray png(const QImage& image)
    {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
        return data;
    }

    // The title every opened page gets.
    QString title = QStringLiteral("Example page");
    std::vector<duzudevi::AgentTool> calls;
};

// Installs a fake browser for the test's life, with pages over fake engines
// in the shared browser sessions, and leaves no page behind.
class ScopedFakeBrowser {
public:
    ScopedFakeBrowser()
    {
        BrowseTool::install(browser);
        BrowserSessions::shared().setSessionMaker([](WebPageViewport viewport, bool landscape) {
            return std::make_unique<WebPageSession>(
                std::make_unique<testing::FakeWebPageEngine>(), viewport, landscape);
        });
    }
    ~ScopedFakeBrowser()
    {
        BrowseTool::install(nullptr);
        for (const QString& chat : chats)
            BrowserSessions::shared().endSession(chat);
        BrowserSessions::shared().setSessionMaker(nullptr);
    }
    ScopedFakeBrowser(const ScopedFakeBrowser&) = delete;
    ScopedFakeBrowser& operator=(const ScopedFakeBrowser&) = delete;

    // A page the person left open in the chat's browser.
    void showPage(const QString& chatThreadID, const QUrl& url, WebPageViewport viewport)
    {
        chats.append(chatThreadID);
        WebPageSession* page = BrowserSessions::shared().openSession(
            ToolCallContext{std::nullopt, chatThreadID, chatThreadID}, viewport);
        browser->show(*page, url, std::nullopt);
    }
    void forgetChat(const QString& chatThreadID) { chats.append(chatThreadID); }

    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    QStringList chats;
};

} // namespace vosk::tests
