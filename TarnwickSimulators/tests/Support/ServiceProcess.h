#pragma once

#include "ServiceWire/WireMessage.h"

#include "ScopedHangGuard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace simtest {

// A service executable started as the app starts it: its end of a
// SOCK_SEQPACKET socket pair as descriptor 3. The test speaks the wire on
// the other end with blocking reads bounded by a hang guard.
class ServiceProcess {
public:
    struct Datagram {
        QByteArray bytes;
        QList<int> descriptors;
    };

    // The program runs through the launcher when one is given (a program
    // that runs its arguments as another user).
    ServiceProcess(const QString& program, const QStringList& environment = {}, const QString& launcher = {})
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
            return;
        m_socket = pair[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pair[1], 3);
        std::vector<QByteArray> arguments;
        if (!launcher.isEmpty())
            arguments.push_back(launcher.toLocal8Bit());
        arguments.push_back(program.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<QByteArray> variables;
        for (char** variable = environ; *variable; ++variable)
            variables.emplace_back(*variable);
        for (const QString& variable : environment)
            variables.push_back(variable.toLocal8Bit());
        std::vector<char*> envp;
        for (QByteArray& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argv.front(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pair[1]);
    }

    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // A service ends when its connection closes, as the app ends it; killed
    // only at the hang limit. A launcher killed at once would leave what it
    // removes as it ends (run-as-regular-user's folders).
    ~ServiceProcess()
    {
        closeConnection();
        if (m_pid > 0 && !waitForExit()) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool started() const { return m_pid > 0 && m_socket >= 0; }
    pid_t pid() const { return m_pid; }

    bool send(const QByteArray& datagram) const { return ::send(m_socket, datagram.constData(), size_t(datagram.size()), MSG_NOSIGNAL) >= 0; }

    bool call(const QString& selector, duzudevi::Json arguments, std::optional<qint64> id = std::nullopt) const
    {
        servicewire::WireMessage message;
        message.selector = selector;
        message.arguments = std::move(arguments);
        message.id = id;
        return send(message.encode());
    }

    // The next datagram, or none when nothing came within the wait.
    std::optional<Datagram> receive(std::chrono::milliseconds wait = testsupport::hangLimit) const
    {
        pollfd readable{m_socket, POLLIN, 0};
        if (::poll(&readable, 1, int(wait.count())) <= 0)
            return std::nullopt;
        Datagram datagram;
        datagram.bytes.resize(servicewire::maximumDatagramBytes + 1);
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 8)];
        iovec vector{datagram.bytes.data(), size_t(datagram.bytes.size())};
        msghdr header{};
        header.msg_iov = &vector;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof(control);
        const ssize_t length = ::recvmsg(m_socket, &header, MSG_CMSG_CLOEXEC);
        if (length <= 0)
            return std::nullopt;
        datagram.bytes.resize(length);
        for (cmsghdr* message = CMSG_FIRSTHDR(&header); message; message = CMSG_NXTHDR(&header, message)) {
            if (message->cmsg_level == SOL_SOCKET && message->cmsg_type == SCM_RIGHTS) {
                const auto* descriptors = reinterpret_cast<const int*>(CMSG_DATA(message));
                const size_t count = (message->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (size_t index = 0; index < count; ++index)
                    datagram.descriptors.append(descriptors[index]);
            }
        }
        return datagram;
    }

    // The next datagram whose JSON has the selector (a call) or the id (a reply).
    std::optional<duzudevi::Json> receiveMatching(const std::function<bool(const duzudevi::Json&)>& wanted,
                                                  QList<int>* descriptors = nullptr) const
    {
        for (;;) {
            std::optional<Datagram> datagram = receive();
            if (!datagram)
                return std::nullopt;
            duzudevi::Json object = duzudevi::Json::parse(datagram->bytes.toStdString(), nullptr, false);
            if (wanted(object)) {
                if (descriptors)
                    *descriptors = datagram->descriptors;
                else
                    for (const int descriptor : datagram->descriptors)
                        ::close(descriptor);
                return object;
            }
            for (const int descriptor : datagram->descriptors)
                ::close(descriptor);
        }
    }

    std::optional<duzudevi::Json> reply(qint64 id, QList<int>* descriptors = nullptr) const
    {
        return receiveMatching([id](const duzudevi::Json& object) { return object.value("kind", "") == "reply" && object.value("id", -1) == id; },
                               descriptors);
    }

    void closeConnection()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    // The exit status once the process has ended within the wait; none otherwise.
    std::optional<int> waitForExit(std::chrono::milliseconds wait = testsupport::hangLimit)
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!m_exitStatus && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else
                ::usleep(10000);
        }
        return m_exitStatus;
    }

private:
    int m_socket = -1;
    pid_t m_pid = -1;
    std::optional<int> m_exitStatus;
};

} // namespace simtest
