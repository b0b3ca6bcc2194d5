/*
 * Lets a test play the remote side of an HTTP exchange and look afterwards at what was asked. The
 * constructor opens the listening socket and starts a thread, which accepts a connection, parses
 * the request, stores it, calls the handler and sends back its reply. The test's thread meanwhile
 * reads the stored requests, so that list is shared under a mutex and a condition variable
 * announces each arrival. The handler runs on the server's thread, so whatever it captures must
 * outlive the server and be fit for use from there.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the update-check tests. One connection at a time, "Connection: close",
// replies made by the test's handler. Bounded: every wait polls a stop flag, and the server stops by itself
// 60 s after it started, so a broken test cannot leave it running.

#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer
{
public:
    struct Request
    {
        juce::String method, path, body;
        juce::StringPairArray headers; // keys compared ignoring case
    };

    struct Reply
    {
        int status = 200;
        juce::String body;
        juce::String extraHeaders; // whole lines, each ending with \r\n
        bool hang = false;         // read the request, then never answer
    };

    using Handler = std::function<Reply (const Request&, int index)>;

    explicit LocalHttpServer (Handler h) : handler (std::move (h))
    {
        listener = socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        address.sin_port = 0; // any free port
        socklen_t length = sizeof (address);
        // The order matters: getsockname can report the port the system picked only after bind. If
        // a step fails, the port stays 0 and no thread starts. Since listen comes before the
        // thread, clients can connect as soon as the constructor returns.
        if (listener < 0 || bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || listen (listener, 4) != 0
            || getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) != 0)
            return;
        boundPort = ntohs (address.sin_port);
        thread = std::thread ([this] { serve(); });
    }

    ~LocalHttpServer()
    {
        // The thread is joined before the listener is closed, because it may still be polling that
        // descriptor. It notices the flag at its next poll timeout, within about 50 ms, unless the
        // handler is busy.
        stopping = true;
        if (thread.joinable())
            thread.join();
        if (listener >= 0)
            ::close (listener);
    }

    int port() const { return boundPort; }
    juce::String url (const juce::String& path) const { return "http://127.0.0.1:" + juce::String (boundPort) + path; }

    // Returns a copy, so the caller can go through it while the server's thread appends more.
    std::vector<Request> requests() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return received;
    }

    // The count is the total since the start, not the number of new requests; if enough have
    // already arrived it returns at once. False means the timeout passed first.
    bool waitForRequests (size_t count, int timeoutMs)
    {
        std::unique_lock<std::mutex> guard (lock);
        return arrived.wait_for (guard, std::chrono::milliseconds (timeoutMs),
                                 [&] { return received.size() >= count; });
    }

private:
    using Clock = std::chrono::steady_clock;

    bool running() const { return ! stopping && Clock::now() < selfStop; }

    // Waits until the socket can be read, 50 ms at a time, while the server runs.
    bool readable (int fd) const
    {
        while (running())
        {
            pollfd entry { fd, POLLIN, 0 };
            const int ready = poll (&entry, 1, 50);
            // Also true for a hang-up or socket error, which the following accept or recv then
            // reports.
            if (ready > 0)
                return true;
            if (ready < 0)
                return false;
        }
        return false;
    }

    void serve()
    {
        while (running())
        {
            if (! readable (listener))
                break;
            const int connection = accept (listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            handle (connection);
            ::close (connection);
        }
    }

    void handle (int connection)
    {
        std::string data;
        size_t headerEnd = std::string::npos;
        // The blank line may be split between two reads, so the whole buffer is searched again
        // after each one. The size is checked before reading, so the buffer can pass 65536 by up
        // to one 4096-byte read.
        while ((headerEnd = data.find ("\r\n\r\n")) == std::string::npos)
            if (data.size() > 65536 || ! receive (connection, data))
                return;

        Request request;
        const auto lines = juce::StringArray::fromLines (juce::String (data.substr (0, headerEnd)));
        const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", "");
        request.method = requestLine[0];
        request.path = requestLine[1];
        for (int i = 1; i < lines.size(); ++i)
            request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                 lines[i].fromFirstOccurrenceOf (":", false, false).trim());

        // A missing header reads as 0, which leaves the body empty. Part of the body may already
        // have come with the headers: with headerEnd at 100 and a length of 20, reading goes on
        // until 124 bytes are held.
        const size_t bodyLength = (size_t) request.headers["Content-Length"].getLargeIntValue();
        while (data.size() < headerEnd + 4 + bodyLength)
            if (! receive (connection, data))
                return;
        request.body = juce::String (data.substr (headerEnd + 4, bodyLength));

        int index = 0;
        {
            // The index is the list's size before the append, so the first request gets 0. The
            // lock is released before the handler runs, which lets the handler call requests()
            // without deadlock.
            const std::lock_guard<std::mutex> guard (lock);
            index = (int) received.size();
            received.push_back (request);
        }
        arrived.notify_all();

        const auto reply = handler (request, index);
        if (reply.hang)
        {
            // Keeps the connection open without a byte sent until the server stops. No other
            // connection is served during this time.
            while (running())
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
            return;
        }

        // Content-Length counts bytes, so it is taken from the UTF-8 text and not from the number
        // of characters.
        const std::string body = reply.body.toStdString();
        std::string text = "HTTP/1.1 " + std::to_string (reply.status)
                           + " Test\r\nContent-Length: " + std::to_string (body.size()) + "\r\nConnection: close\r\n"
                           + reply.extraHeaders.toStdString() + "\r\n" + body;
        for (size_t sent = 0; sent < text.size() && running();)
        {
            // One call may take only part of the text, hence the loop. MSG_NOSIGNAL makes a
            // connection closed by the client an error result instead of a SIGPIPE that would end
            // the test process.
            const auto n = send (connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += (size_t) n;
        }
    }

    // Appends one chunk to the data. False means that the server is stopping, the client has
    // closed its side or the socket failed; handle then gives up without storing the request.
    bool receive (int connection, std::string& data) const
    {
        if (! readable (connection))
            return false;
        char buffer[4096];
        const auto n = recv (connection, buffer, sizeof (buffer), 0);
        if (n <= 0)
            return false;
        data.append (buffer, (size_t) n);
        return true;
    }

    Handler handler;
    int listener = -1;
    int boundPort = 0;
    // Atomic because the destructor sets it on one thread while the server's thread reads it.
    std::atomic<bool> stopping { false };
    const Clock::time_point selfStop = Clock::now() + std::chrono::seconds (60);
    mutable std::mutex lock;
    std::condition_variable arrived;
    std::vector<Request> received;
    std::thread thread;
};
