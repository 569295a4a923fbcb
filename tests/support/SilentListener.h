#pragma once

// A TCP listener on 127.0.0.1 that accepts connections and never says a
// word: a database server that stopped answering. What it accepted stays
// open until it goes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

class SilentListener {
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(m_fd, 16) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] {
            for (;;) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    return;
                m_accepted.push_back(c);
            }
        });
    }
    ~SilentListener()
    {
        if (m_fd >= 0) {
            ::shutdown(m_fd, SHUT_RDWR);  // ends the accept
            ::close(m_fd);
        }
        if (m_thread.joinable())
            m_thread.join();
        for (int c : m_accepted)
            ::close(c);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // 0 when no listener could be opened.
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::thread m_thread;
    std::vector<int> m_accepted;
};
