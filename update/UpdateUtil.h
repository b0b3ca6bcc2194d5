#pragma once

#include "core/settings/Constants.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// Outcome of one update check, passed to its listener (and used by the about panel as command message ids).
enum CheckUpdateResult
{
    CHECK_UPDATE_NO_REPLY = 4096,  // no reply text, or a reply that is not JSON
    CHECK_UPDATE_FAILED = 4097,    // the reply's "code" is not 1
    CHECK_UPDATE_NO_UPDATE = 4098, // "code" is 1 and "data" is not truthy
    CHECK_UPDATE_AVAILABLE = 4099  // "code" is 1 and "data" is truthy: the data comes with it
};

// What a request brought back.
struct HTTPResponse
{
    int statusCode = 0; // of the final response; 0 when none arrived
    juce::StringPairArray responseHeaders;
    juce::String body; // empty when nothing usable arrived
};

// A blocking HTTP POST of a form, made for replies from outside that must not be trusted: the whole request
// (redirects included) has a time limit, the body is capped, and redirects are followed only to https://.
class HTTPManager
{
public:
    struct Limits
    {
        int connectionTimeoutMs = 10000;
        int timeLimitMs = 30000; // the whole request, so quitting never waits long on a slow server
        int maxRedirects = 5;
        int maxBodyBytes = 65536; // a longer body counts as no reply
        bool httpsRedirectsOnly = true;
    };

    HTTPManager() = default;
    explicit HTTPManager (const Limits& l) : limits (l) {}
    ~HTTPManager();

    // Posts the fields, form-encoded in the array's order, to the address. Blocking; clears `cancelled` first.
    HTTPResponse sendPost (juce::String url, const juce::StringPairArray& fields);

    // Ends a request under way as soon as possible, from any thread; the request then gives an empty body.
    void cancel();

    // The upload progress hook handed to the stream: false, which aborts, once the request is cancelled.
    static bool openStreamProgressCallback (void* context, int bytesSent, int totalBytes);

    // Where a redirect from `current` with this Location header leads; empty when the target is not allowed
    // (not https:// when only those are followed, or no address at all).
    static juce::String resolveRedirect (const juce::String& current, const juce::String& location, bool httpsOnly);

private:
    // Makes the stream of one hop and keeps it where cancel() finds it; null once cancelled.
    juce::WebInputStream* openStream (const juce::String& address, bool post, const juce::StringPairArray& fields);
    void dropStream();
    bool readBody (juce::WebInputStream& from, juce::String& body);

    const Limits limits;
    std::mutex streamLock; // guards `stream` against cancel() from another thread
    std::unique_ptr<juce::WebInputStream> stream;
    std::atomic<bool> cancelled { false };
    std::condition_variable wake; // tells the request's watchdog that it was cancelled or is done
    bool requestDone = false;     // guarded by streamLock

    JUCE_DECLARE_NON_COPYABLE (HTTPManager)
};

// One update check on a worker thread of its own, reporting to one listener on that thread.
class CheckUpdateThread : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Called once per run, on the worker thread: copy what is needed, then post a message.
        virtual void checkUpdateFinishedWithResult (int result, juce::var data) = 0;
    };

    // `address` and `limits` are there for tests; the program uses the service's address. An empty address
    // sends nothing and reports CHECK_UPDATE_NO_REPLY.
    explicit CheckUpdateThread (Listener* listener, juce::String address = URL_CHECK_UPDATE,
                                const HTTPManager::Limits& limits = {});

    // Cancels a request under way and waits for the worker, so no call reaches the listener afterwards.
    ~CheckUpdateThread() override;

    void run() override;

    // The result and data a reply body stands for (no settings are touched).
    static int evaluateReply (const juce::String& body, juce::var& data);

private:
    Listener* const listener;
    const juce::String address;
    HTTPManager manager;

    JUCE_DECLARE_NON_COPYABLE (CheckUpdateThread)
};

// The editor's start-up rule: a check is due when the stored "CheckUpdateTime" text (read as atoll reads
// it) is more than seven days before `nowMs`.
bool isUpdateCheckDue (const juce::String& storedTime, juce::int64 nowMs);

// Opens an https:// address in the user's browser through xdg-open, given as an argument (never a shell
// command line). Anything that is not a plain https:// address is refused; returns whether it was started.
bool launchHttpsAddress (const juce::String& address);
bool isLaunchableHttpsAddress (const juce::String& address);
