#include "update/UpdateUtil.h"

#include "core/settings/AppConfig.h"
#include "update/UpdateConstants.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// The reply is a flat object with one small object inside; JUCE's parser recurses once per level, so a
// deeply nested reply would run the worker out of stack before any check could see it.
constexpr int MAX_JSON_DEPTH = 32;

// Counts nesting as JUCE's parser sees it: brackets inside a string do not count, and a string is quoted with
// double or with single quotes (the parser takes both), ending at the same quote unless a backslash escapes it.
bool nestingWithin (const juce::String& text, int maxDepth)
{
    int depth = 0;
    juce::juce_wchar quote = 0; // the quote of the string we are in, 0 outside strings
    bool escaped = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool hasOnlyPrintableAscii (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= ' ' || *p >= 0x7f)
            return false;
    return true;
}

// scheme://host... with a host that is not empty.
bool hasHost (const juce::String& address)
{
    const auto start = address.indexOf ("://");
    return start > 0 && address.length() > start + 3 && address[start + 3] != '/';
}

// Hands the stream's upload progress to HTTPManager::openStreamProgressCallback.
class ProgressRelay : public juce::WebInputStream::Listener
{
public:
    explicit ProgressRelay (void* m) : manager (m) {}
    bool postDataSendProgress (juce::WebInputStream&, int sent, int total) override
    {
        return HTTPManager::openStreamProgressCallback (manager, sent, total);
    }

private:
    void* manager;
};
} // namespace

// ---- HTTPManager -----------------------------------------------------------------------------------------------

HTTPManager::~HTTPManager() = default;

bool HTTPManager::openStreamProgressCallback (void* context, int, int)
{
    return ! static_cast<HTTPManager*> (context)->cancelled.load();
}

void HTTPManager::cancel()
{
    const std::lock_guard<std::mutex> guard (streamLock);
    cancelled = true;
    if (stream != nullptr)
        stream->cancel();
    wake.notify_all();
}

juce::String HTTPManager::resolveRedirect (const juce::String& current, const juce::String& location, bool httpsOnly)
{
    const auto loc = location.trim();
    if (loc.isEmpty() || ! hasOnlyPrintableAscii (loc))
        return {};

    juce::String target;
    const auto schemeEnd = loc.indexOf ("://");
    if (schemeEnd > 0
        && loc.substring (0, schemeEnd).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
    {
        target = loc;
    }
    else
    {
        const auto currentSchemeEnd = current.indexOf ("://");
        if (currentSchemeEnd <= 0)
            return {};
        auto pathStart = current.indexOfChar (currentSchemeEnd + 3, '/');
        if (pathStart < 0)
            pathStart = current.length();
        const auto origin = current.substring (0, pathStart);

        if (loc.startsWith ("//"))
            target = current.substring (0, currentSchemeEnd) + ":" + loc;
        else if (loc.startsWithChar ('/'))
            target = origin + loc;
        else
        {
            const auto path = current.substring (pathStart)
                                  .upToFirstOccurrenceOf ("?", false, false)
                                  .upToFirstOccurrenceOf ("#", false, false);
            auto folder = path.upToLastOccurrenceOf ("/", true, false);
            if (folder.isEmpty())
                folder = "/";
            target = origin + folder + loc;
        }
    }

    const bool allowed =
        target.startsWithIgnoreCase ("https://") || (! httpsOnly && target.startsWithIgnoreCase ("http://"));
    return allowed && hasHost (target) ? target : juce::String();
}

juce::WebInputStream* HTTPManager::openStream (const juce::String& address, bool post,
                                               const juce::StringPairArray& fields)
{
    // Taken as written: JUCE's parsing would move a query string of the address into a POST body.
    auto target = juce::URL::createWithoutParsing (address);
    if (post)
        for (int i = 0; i < fields.size(); ++i)
            target = target.withParameter (fields.getAllKeys()[i], fields.getAllValues()[i]);

    // POST puts the parameters into the body, form-encoded, with the matching Content-Type.
    auto next = std::make_unique<juce::WebInputStream> (target, post);
    next->withConnectionTimeout (limits.connectionTimeoutMs);
    next->withNumRedirectsToFollow (0); // followed here, so each hop's scheme can be checked

    const std::lock_guard<std::mutex> guard (streamLock);
    if (cancelled)
        return nullptr;
    stream = std::move (next);
    return stream.get();
}

void HTTPManager::dropStream()
{
    std::unique_ptr<juce::WebInputStream> old;
    {
        const std::lock_guard<std::mutex> guard (streamLock);
        old = std::move (stream);
    }
}

bool HTTPManager::readBody (juce::WebInputStream& from, juce::String& body)
{
    juce::MemoryBlock data;
    char buffer[4096];
    for (;;)
    {
        if (cancelled)
            return false;
        const int n = from.read (buffer, (int) sizeof (buffer));
        if (n <= 0)
            break;
        if (data.getSize() + (size_t) n > (size_t) limits.maxBodyBytes)
            return false;
        data.append (buffer, (size_t) n);
    }
    if (cancelled || from.isError())
        return false;

    body = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    return true;
}

HTTPResponse HTTPManager::sendPost (juce::String url, const juce::StringPairArray& fields)
{
    cancelled = false;
    // An owner that asked the thread to stop before this request began gets no request at all.
    if (juce::Thread::currentThreadShouldExit())
        cancelled = true;
    {
        const std::lock_guard<std::mutex> guard (streamLock);
        requestDone = false;
    }

    // Ends the request at the time limit; cancel() wakes it early.
    std::thread watchdog ([this] {
        std::unique_lock<std::mutex> guard (streamLock);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (limits.timeLimitMs);
        wake.wait_until (guard, deadline, [this] { return requestDone || cancelled.load(); });
        if (! requestDone)
        {
            cancelled = true;
            if (stream != nullptr)
                stream->cancel();
        }
    });

    HTTPResponse response;
    ProgressRelay progress (this);
    juce::String address = url;
    bool post = true;

    for (int redirects = 0;; ++redirects)
    {
        auto* current = openStream (address, post, fields);
        if (current == nullptr || ! current->connect (&progress))
            break;

        response.statusCode = current->getStatusCode();
        response.responseHeaders = current->getResponseHeaders();

        if (isRedirect (response.statusCode))
        {
            const auto next =
                HTTPManager::resolveRedirect (address, response.responseHeaders["Location"], limits.httpsRedirectsOnly);
            if (redirects >= limits.maxRedirects || next.isEmpty())
                break;
            // As browsers do: 307 and 308 repeat the POST, the others fetch the new address.
            post = post && (response.statusCode == 307 || response.statusCode == 308);
            address = next;
            dropStream();
            continue;
        }

        juce::String body;
        if (readBody (*current, body))
            response.body = body;
        break;
    }

    dropStream();
    {
        const std::lock_guard<std::mutex> guard (streamLock);
        requestDone = true;
    }
    wake.notify_all();
    watchdog.join();
    return response;
}

// ---- CheckUpdateThread -----------------------------------------------------------------------------------------

CheckUpdateThread::CheckUpdateThread (Listener* l, juce::String a, const HTTPManager::Limits& limits)
    : juce::Thread (juce::String()), listener (l), address (std::move (a)), manager (limits)
{
    jassert (listener != nullptr);
}

CheckUpdateThread::~CheckUpdateThread()
{
    // run() does not poll the stop request; the cancel ends its request, and the wait has no limit because
    // the request's own time limit bounds it.
    signalThreadShouldExit();
    manager.cancel();
    stopThread (-1);
}

int CheckUpdateThread::evaluateReply (const juce::String& body, juce::var& data)
{
    data = false;
    juce::var reply;
    if (body.isEmpty() || ! nestingWithin (body, MAX_JSON_DEPTH) || juce::JSON::parse (body, reply).failed())
        return CHECK_UPDATE_NO_REPLY;

    // Not an object (an array, say): no "code", which reads as 0.
    if ((int) reply.getProperty (RESPONSE_CODE, 0) != 1)
        return CHECK_UPDATE_FAILED;

    const auto update = reply.getProperty (RESPONSE_DATA, false);
    if (! (bool) update)
        return CHECK_UPDATE_NO_UPDATE;

    data = update.clone();
    return CHECK_UPDATE_AVAILABLE;
}

void CheckUpdateThread::run()
{
    juce::var data (false);
    int result = CHECK_UPDATE_NO_REPLY;
    std::unique_ptr<AppProperties> settings;

    if (address.isNotEmpty())
    {
        juce::StringPairArray fields;
        fields.set ("productId", PRODUCT_ID);
        fields.set ("version_code", "65792"); // 1.1.0 as 1 * 65536 + 1 * 256 + 0
        fields.set ("platform", "1");

        result = evaluateReply (manager.sendPost (address, fields).body, data);

        if (result == CHECK_UPDATE_NO_UPDATE || result == CHECK_UPDATE_AVAILABLE)
        {
            // A settings object of this thread's own, saved now: no timer of the message thread is involved.
            settings = AppConfig::getApplicationProperties();
            settings->getUserSettings()->setValue (APP_PROPERTY_CHECK_UPDATE_TIME,
                                                   juce::String (juce::Time::currentTimeMillis()));
            settings->saveIfNeeded(); // a settings file that cannot be written changes nothing here
        }
    }

    listener->checkUpdateFinishedWithResult (result, data);
}

// ---- start-up rule and browser ---------------------------------------------------------------------------------

bool isUpdateCheckDue (const juce::String& storedTime, juce::int64 nowMs)
{
    constexpr juce::int64 SEVEN_DAYS_MS = 604800000;
    // strtoll reads as atoll does (blanks, sign, digits up to the first other character) but saturates
    // instead of overflowing on absurd values.
    const auto stored = (juce::int64) std::strtoll (storedTime.toRawUTF8(), nullptr, 10);
    // now - stored > seven days, written so that no value of `stored` overflows.
    return stored < nowMs - SEVEN_DAYS_MS;
}

bool isLaunchableHttpsAddress (const juce::String& address)
{
    return address.startsWithIgnoreCase ("https://") && hasHost (address) && address.length() <= 2048
           && hasOnlyPrintableAscii (address);
}

bool launchHttpsAddress (const juce::String& address)
{
    if (! isLaunchableHttpsAddress (address))
        return false;

    const std::string program = "xdg-open";
    const std::string argument = address.toStdString();
    char* argv[] = { const_cast<char*> (program.c_str()), const_cast<char*> (argument.c_str()), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t child = 0;
    const int failed = posix_spawnp (&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy (&actions);
    if (failed != 0)
        return false;

    // Reaped in the background: xdg-open returns once the browser has been asked.
    std::thread ([child] {
        int status = 0;
        waitpid (child, &status, 0);
    }).detach();
    return true;
}
