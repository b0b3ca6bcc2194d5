// The update check against a server of the test's own on 127.0.0.1: the request on the wire, the mapping of
// replies to results, what is stored, the limits on what a reply may do, and cancellation.

#include "LocalHttpServer.h"
#include "update/UpdateUtil.h"

#include "core/settings/AppConfig.h"
#include "core/settings/Constants.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

namespace
{
using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;

Reply answer (int status, const juce::String& body)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

Reply redirectTo (int status, const juce::String& location)
{
    auto reply = answer (status, {});
    reply.extraHeaders = "Location: " + location + "\r\n";
    return reply;
}

// The request ends only at the client's time limit or by cancellation, which is what the two tests
// that use this need.
Reply silence()
{
    Reply reply;
    reply.hang = true;
    return reply;
}

// Records every call; `alive` is cleared when its owner would have destroyed it.
class RecordingListener : public CheckUpdateThread::Listener
{
public:
    // Runs on the check's worker thread, so the fields are written under the lock. The lock is let
    // go before the sleep, so a test woken by waitForCall can go on while this call is still
    // running. With calls at 1 and returned at 0, the worker is still inside the listener.
    void checkUpdateFinishedWithResult (int result, juce::var data) override
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            EXPECT_TRUE (alive) << "called after its owner went";
            ++calls;
            lastResult = result;
            lastData = data;
            callingThread = std::this_thread::get_id();
            done.notify_all();
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (lingerMs));
        const std::lock_guard<std::mutex> guard (lock);
        ++returned;
    }

    // The condition is tested before the wait and after each wake-up, so an earlier call is not
    // missed and a spurious wake-up does not end the wait. False means that no call came in time.
    bool waitForCall (int timeoutMs)
    {
        std::unique_lock<std::mutex> guard (lock);
        return done.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return calls > 0; });
    }

    std::mutex lock;
    std::condition_variable done;
    bool alive = true;
    int lingerMs = 0; // how long each call takes after it has noted its result
    int calls = 0;
    int returned = 0; // calls that have returned
    int lastResult = 0;
    juce::var lastData;
    std::thread::id callingThread;
};

// A missing key gives an empty string, so the tests read "nothing stored" as isEmpty().
juce::String storedCheckTime()
{
    return AppConfig::getApplicationProperties()->getUserSettings()->getValue (APP_PROPERTY_CHECK_UPDATE_TIME);
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // curl would send even 127.0.0.1 through a proxy named in the environment.
        for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
            unsetenv (name);
    }

    // Removes the stored time and writes that to disk, so a time left by an earlier test or run
    // cannot pass for one stored by this check.
    void SetUp() override
    {
        auto settings = AppConfig::getApplicationProperties();
        settings->getUserSettings()->removeValue (APP_PROPERTY_CHECK_UPDATE_TIME);
        ASSERT_TRUE (settings->getUserSettings()->save());
    }

    // Runs one check against `address` and waits for its one result.
    static int runCheck (const juce::String& address, RecordingListener& listener,
                         const HTTPManager::Limits& limits = {})
    {
        CheckUpdateThread check (&listener, address, limits);
        check.startThread();
        // The wait is longer than the check's default limit of 30 s, so a stalled request still
        // comes back as a result. If no call comes, the test fails but goes on with the initial
        // lastResult of 0.
        EXPECT_TRUE (listener.waitForCall (40000));
        return listener.lastResult;
    }
};

TEST_F (UpdateCheckTest, TheRequestIsTheDocumentedFormPostAndASuccessIsStored)
{
    LocalHttpServer server ([] (const Request&, int) { return answer (200, R"({"code":1,"msg":"ok","data":false})"); });
    RecordingListener listener;
    const auto before = juce::Time::currentTimeMillis();

    EXPECT_EQ (runCheck (server.url ("/Api/check_update"), listener), CHECK_UPDATE_NO_UPDATE);

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].path, "/Api/check_update");
    EXPECT_EQ (requests[0].headers["Content-Type"], "application/x-www-form-urlencoded");
    EXPECT_EQ (requests[0].body, "productId=1&version_code=65792&platform=1");
    EXPECT_EQ (listener.calls, 1);
    EXPECT_NE (listener.callingThread, std::this_thread::get_id()); // reported on the worker

    const auto stored = storedCheckTime().getLargeIntValue();
    EXPECT_GE (stored, before);
    EXPECT_LE (stored, juce::Time::currentTimeMillis());
}

TEST_F (UpdateCheckTest, EachReplyMapsToItsResultAndOnlyASuccessfulCodeIsStored)
{
    struct Case
    {
        const char* what;
        int status;
        juce::String body;
        int result;
        bool stored;
    };
    const juce::String padding = juce::String::repeatedString ("x", 70000);
    // 32,768 opening and 32,768 closing brackets make exactly 65,536 bytes: not over the size
    // limit, so it is the nesting that has to be refused.
    const juce::String deep = juce::String::repeatedString ("[", 32768) + juce::String::repeatedString ("]", 32768);
    // JUCE's parser also takes single-quoted strings: a guard that knows only double quotes is fooled both ways,
    // by a double quote inside single quotes (65,005 bytes) and by closing brackets hidden inside single quotes
    // (21,000 levels in 63,020 bytes).
    const juce::String quotedQuote = "['\"'," + juce::String::repeatedString ("[", 65000);
    const juce::String hiddenClosers = R"({"code":1,"data":)" + juce::String::repeatedString ("[", 21000) + "'"
                                       + juce::String::repeatedString ("]", 21000) + "'"
                                       + juce::String::repeatedString ("]", 21000) + "}";
    // A code of 1, as number or text, is a success and is stored; data then decides between no
    // update (false) and available. FAILED stands for JSON that was read but reports no success,
    // even with status 404. NO_REPLY stands for a body without usable JSON: empty, HTML, too long
    // or nested too deeply.
    const Case cases[] = {
        { "no update", 200, R"({"code":1,"data":false})", CHECK_UPDATE_NO_UPDATE, true },
        { "update", 200, R"({"code":1,"data":{"download_url":"https://example.org/get"}})", CHECK_UPDATE_AVAILABLE,
          true },
        { "code as text, data a number", 200, R"({"code":"1","data":1})", CHECK_UPDATE_AVAILABLE, true },
        { "service error", 200, R"({"code":0,"msg":"bad"})", CHECK_UPDATE_FAILED, false },
        { "array", 200, "[1,2]", CHECK_UPDATE_FAILED, false },
        { "error status with JSON", 404, R"({"code":7})", CHECK_UPDATE_FAILED, false },
        { "error page", 500, "<html>Server error</html>", CHECK_UPDATE_NO_REPLY, false },
        { "empty body", 200, "", CHECK_UPDATE_NO_REPLY, false },
        { "body over 64 KiB", 200, R"({"code":1,"data":false,"pad":")" + padding + "\"}", CHECK_UPDATE_NO_REPLY,
          false },
        { "nested deeper than any reply", 200, deep, CHECK_UPDATE_NO_REPLY, false },
        { "a double quote in single quotes, then nesting", 200, quotedQuote, CHECK_UPDATE_NO_REPLY, false },
        { "closing brackets hidden in single quotes", 200, hiddenClosers, CHECK_UPDATE_NO_REPLY, false },
        { "quotes and brackets inside strings", 200,
          R"({"code":1,"msg":"it's [new]","data":{"info_text":'say "hi" ]'}})", CHECK_UPDATE_AVAILABLE, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The framework calls SetUp once for the whole test, so it is called again here; otherwise
        // a time stored by one row would still be there for a later row that expects none.
        SetUp();
        LocalHttpServer server ([&] (const Request&, int) { return answer (c.status, c.body); });
        RecordingListener listener;

        EXPECT_EQ (runCheck (server.url ("/Api/check_update"), listener), c.result);
        EXPECT_EQ (listener.calls, 1);
        EXPECT_EQ (storedCheckTime().isNotEmpty(), c.stored);
        if (c.result == CHECK_UPDATE_AVAILABLE)
        {
            // Both sides are written out as text, because juce::var compares objects by identity
            // and two separately parsed objects would not be equal.
            EXPECT_EQ (juce::JSON::toString (listener.lastData, true),
                       juce::JSON::toString (juce::JSON::parse (c.body)["data"], true));
        }
        else
        {
            EXPECT_FALSE ((bool) listener.lastData);
        }
    }
}

TEST_F (UpdateCheckTest, RedirectsAreFollowedOnlyWithinTheirLimitAndTheirRules)
{
    struct Case
    {
        const char* what;
        int status;     // of every redirect
        int redirects;  // before the reply
        bool httpsOnly; // the program's rule; off to let the plain test server stand in for https hosts
        int result;
        size_t requests; // that reach the server
        const char* laterMethod;
    };
    // Five redirects are the most that are followed. With five, requests 0 to 4 are redirected and
    // request 5 gets the answer, six in all. With six, request 5 is redirected too and that hop is
    // not taken, so the server again sees six requests but the check has no reply.
    const Case cases[] = {
        { "plain http target refused", 302, 1, true, CHECK_UPDATE_NO_REPLY, 1, "" },
        { "five 307s keep the POST", 307, 5, false, CHECK_UPDATE_NO_UPDATE, 6, "POST" },
        { "303 fetches the new address", 303, 1, false, CHECK_UPDATE_NO_UPDATE, 2, "GET" },
        { "a sixth redirect is not followed", 308, 6, false, CHECK_UPDATE_NO_REPLY, 6, "POST" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // index counts from 0, so request 0 is sent on to /hop1 and request i arrives with the
        // path /hop i, which the loop below relies on.
        LocalHttpServer server ([&] (const Request&, int index) {
            if (index < c.redirects)
                return redirectTo (c.status, "/hop" + juce::String (index + 1));
            return answer (200, R"({"code":1,"data":false})");
        });
        RecordingListener listener;
        HTTPManager::Limits limits;
        limits.httpsRedirectsOnly = c.httpsOnly;

        EXPECT_EQ (runCheck (server.url ("/Api/check_update"), listener, limits), c.result);
        const auto requests = server.requests();
        EXPECT_EQ (requests.size(), c.requests);
        for (size_t i = 1; i < requests.size(); ++i)
        {
            EXPECT_EQ (requests[i].path, "/hop" + juce::String ((int) i));
            EXPECT_EQ (requests[i].method, c.laterMethod);
            // A repeated POST must carry the first body again, and a GET must carry none.
            EXPECT_EQ (requests[i].body, juce::String (c.laterMethod) == "POST" ? requests[0].body : "");
        }
    }
}

TEST (HttpRedirects, TargetsResolveAgainstTheCurrentAddressAndOnlyHttpsIsAllowed)
{
    // The base has a directory path and a query, to show what a relative target keeps: "other"
    // replaces the last segment, "/other" replaces the whole path, and the query is dropped in
    // both.
    const juce::String from = "https://api.example.org/v1/Api/check_update?x=1";
    const struct
    {
        const char* location;
        const char* target;
    } cases[] = {
        { "https://mirror.example.net/x", "https://mirror.example.net/x" },
        { "HTTPS://mirror.example.net/x", "HTTPS://mirror.example.net/x" },
        { "/other", "https://api.example.org/other" },
        { "other", "https://api.example.org/v1/Api/other" },
        { "//cdn.example.org/y", "https://cdn.example.org/y" },
        { "http://api.example.org/plain", "" },
        { "ftp://api.example.org/f", "" },
        { "file:///etc/passwd", "" },
        { "https:///no-host", "" },
        { "https://a.example.org/with space", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HTTPManager::resolveRedirect (from, c.location, true), c.target) << c.location;

    // The rule applies to the resolved address: "/b" names no scheme, yet it is refused under the
    // https rule because its base is http.
    EXPECT_EQ (HTTPManager::resolveRedirect ("http://127.0.0.1:8/a", "/b", false), "http://127.0.0.1:8/b");
    EXPECT_EQ (HTTPManager::resolveRedirect ("http://127.0.0.1:8/a", "/b", true), "");
}

TEST_F (UpdateCheckTest, AServerThatNeverAnswersEndsAtTheTimeLimit)
{
    LocalHttpServer server ([] (const Request&, int) { return silence(); });
    RecordingListener listener;
    HTTPManager::Limits limits;
    limits.timeLimitMs = 1000;

    EXPECT_EQ (runCheck (server.url ("/Api/check_update"), listener, limits), CHECK_UPDATE_NO_REPLY);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (storedCheckTime().isEmpty());
}

TEST_F (UpdateCheckTest, DestroyingTheOwnerDuringAHangingRequestEndsItWithNoLaterCall)
{
    LocalHttpServer server ([] (const Request&, int) { return silence(); });
    RecordingListener listener;
    listener.lingerMs = 300; // a listener still busy when the owner goes: the owner must wait for it

    auto check = std::make_unique<CheckUpdateThread> (&listener, server.url ("/Api/check_update")); // 30 s limit
    check->startThread();
    // Waits until the request has reached the server, so the destructor meets a request in flight
    // and not a worker that has yet to connect.
    ASSERT_TRUE (server.waitForRequests (1, 10000));

    // Quitting does not wait for a silent server: the destructor cancels the request and returns well inside the
    // request's own 30 s limit, and only once the worker, listener call included, is over.
    auto destroyed = std::async (std::launch::async, [&] { check.reset(); });
    // The destructor runs on its own thread so that its time can be bounded here. A future from
    // std::async waits for its task when it is destroyed, so even if this assertion fails, the
    // locals used by the task outlive it.
    ASSERT_EQ (destroyed.wait_for (std::chrono::seconds (15)), std::future_status::ready);
    destroyed.get();

    const std::lock_guard<std::mutex> guard (listener.lock);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.lastResult, CHECK_UPDATE_NO_REPLY);
    // returned is raised after the 300 ms linger, so 1 here shows that the destructor waited for
    // the call to finish and not just to begin.
    EXPECT_EQ (listener.returned, 1);
    listener.alive = false;
}

TEST_F (UpdateCheckTest, WithoutAServiceNothingIsSentAndTheCheckReportsNoReply)
{
    RecordingListener listener;
    EXPECT_EQ (runCheck ({}, listener), CHECK_UPDATE_NO_REPLY);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (storedCheckTime().isEmpty());
}

TEST (UpdateCheckRule, ACheckIsDueOnlyMoreThanSevenDaysAfterTheLastSuccess)
{
    // A fixed clock, passed in as an argument, keeps the rows exact. Seven days are 7 × 86,400,000
    // = 604,800,000 ms.
    const juce::int64 now = 1700000000000;
    // An age of exactly seven days is not due; one more millisecond is. Text that is not a number
    // reads as 0, decades ago, so it is due like a missing time. The most negative 64-bit value
    // must not overflow when the age is worked out, and the run of nines becomes the largest
    // value, a time in the future.
    const struct
    {
        juce::String stored;
        bool due;
    } cases[] = {
        { juce::String (now - 604800000), false },
        { juce::String (now - 604800001), true },
        { juce::String (now + 5000), false }, // a time in the future
        { "0", true },
        { "", true },
        { "not a number", true },
        { "  1699999999999 and more", false }, // read as atoll reads it
        { "-9223372036854775808", true },
        { "99999999999999999999", false }, // saturates rather than overflowing
    };
    for (const auto& c : cases)
        EXPECT_EQ (isUpdateCheckDue (c.stored, now), c.due) << c.stored;
}

TEST (BrowserLaunch, OnlyPlainHttpsAddressesAreHandedToTheBrowser)
{
    // The refused rows cover other schemes, a missing host, spaces and line breaks, and text
    // before the scheme. The last address has 20 + 3,000 characters, so length alone is a reason
    // to refuse.
    const struct
    {
        juce::String address;
        bool allowed;
    } cases[] = {
        { "https://example.org/download", true },
        { "HTTPS://example.org/", true },
        { "http://example.org/download", false },
        { "https://", false },
        { "https:///path", false },
        { "https://example.org/a b", false },
        { "https://example.org/\n--help", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "-https://example.org/", false },
        { "https://example.org/" + juce::String::repeatedString ("a", 3000), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isLaunchableHttpsAddress (c.address), c.allowed) << c.address;

    EXPECT_FALSE (launchHttpsAddress ("http://example.org/")); // refused before anything is started
}
} // namespace
