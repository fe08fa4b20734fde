/*
 * Feeds Set-Cookie fields to a CookieJar and checks the Cookie field it then builds for a request.
 * Each table row gets a fresh jar, stores its fields in the order listed, each with its own host,
 * request path and time, and asks for the header once. Times are offsets from a fixed start and
 * are passed in with each call, so expiry is tested without waiting. The test at the end makes a
 * request between two stores, which a table row cannot express.
 */
#include "cookie_jar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::update {
namespace {

using namespace std::chrono_literals;

// Midnight UTC, and a fixed date because some rows spell out an Expires: ExpiresPassed names
// 00:00:30 on this very day and asks 30s after the start, the moment at which the cookie must be
// gone.
const CookieJar::Clock::time_point kStart = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};
constexpr std::string_view kHost = "svc.example";

// One Set-Cookie field as it arrives: from which host and request path, and when.
struct Received {
    std::string_view value;
    std::string_view host = kHost;
    // Without a Path attribute a cookie takes the directory of the request path, which is "/"
    // here. Rows that set no path of their own thus get cookies that apply to every path on the
    // host.
    std::string_view path = "/update";
    // Counted from kStart, not from the field before it.
    std::chrono::milliseconds at = 0s;
};

// Then one request: the Cookie field it should carry.
struct JarCase {
    const char* name;
    std::vector<Received> received;
    std::string_view host;
    std::string_view path;
    std::string_view expected;
    // Later than the default arrival, so that by default a cookie with Max-Age=0 has run out while
    // one with Max-Age=60 is still sent.
    std::chrono::milliseconds at = 1s;
    // Whether the request goes over a secure channel; cookies marked Secure are left out
    // otherwise.
    bool secure = false;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const JarCase& c, std::ostream* out) { *out << c.name; }

class CookieJarCase : public ::testing::TestWithParam<JarCase> {};

TEST_P(CookieJarCase, SendsWhatApplies) {
    const JarCase& c = GetParam();
    CookieJar jar;
    // The fields are stored in the order listed, even when their times run backwards:
    // OlderFirstAmongEqualPaths stores b at 10s and then a at 5s, and still expects a first.
    for (const Received& r : c.received) jar.SetCookie(r.value, r.host, r.path, kStart + r.at);
    // The whole string is compared, so the order of the cookies and the separators count as well.
    // An empty string means that no cookie applies.
    EXPECT_EQ(jar.CookieHeader(c.host, c.path, c.secure, kStart + c.at), c.expected);
}

const JarCase kJarCases[] = {
    // Parsing
    {"EmptyStoreSendsNothing", {}, kHost, "/", ""},
    {"NameValueTrimmed", {{" a = 1 ;"}}, kHost, "/", "a=1"},
    {"EmptyValueKept", {{"a="}}, kHost, "/", "a="},
    {"QuotesAndCommasAreValue",
     {{"a=\"x, y\"; b=2"}, {"c=1, d=2"}},
     kHost,
     "/",
     "a=\"x, y\"; c=1, d=2"},
    {"WithoutEqualsOrNameIgnored",
     {{"novalue"}, {"=x"}, {" =y"}, {""}, {"ok=1"}},
     kHost,
     "/",
     "ok=1"},
    {"ControlCharacterIgnoresCookie",
     {{"a=1\r\nX-Injected: 1"}, {"b=2\x01"}, {"c=\t3"}},
     kHost,
     "/",
     "c=3"},
    {"AttributeNamesAnyCase", {{"a=1; pAtH=/update; SeCuRe"}}, kHost, "/update", "a=1", 1s, true},
    {"HttpOnlyAndUnknownAttributesAccepted", {{"a=1; HttpOnly; Version=1; x"}}, kHost, "/", "a=1"},

    // Secure
    {"SecureLeftOutOnPlainChannel", {{"s=1; Secure"}, {"p=2"}}, kHost, "/", "p=2"},
    {"SecureSentOnSecureChannel", {{"s=1; Secure"}, {"p=2"}}, kHost, "/", "s=1; p=2", 1s, true},
    {"SecureOnlyAsAWholeAttribute",
     {{"a=1; NotSecure"}, {"b=2; Path=/x/Secure"}, {"c=3; Secured"}},
     kHost,
     "/x/Secure",
     "b=2; a=1; c=3"},

    // Expiry, with the clock moved by the test
    {"MaxAgeStillValid", {{"a=1; Max-Age=60"}}, kHost, "/", "a=1", 59s},
    {"MaxAgeRunsOut", {{"a=1; Max-Age=60"}}, kHost, "/", "", 60s},
    {"MaxAgeWinsOverEarlierExpires",
     {{"a=1; Max-Age=60; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}},
     kHost,
     "/",
     "a=1"},
    {"MaxAgeWinsOverLaterExpires",
     {{"a=1; Expires=Fri, 31 Dec 9999 23:59:59 GMT; Max-Age=0"}},
     kHost,
     "/",
     ""},
    {"LastMaxAgeCounts", {{"a=1; Max-Age=0; Max-Age=60"}}, kHost, "/", "a=1"},
    {"ExpiresInFutureKept", {{"a=1; Expires=Fri, 31 Dec 9999 23:59:59 GMT"}}, kHost, "/", "a=1"},
    {"ExpiresPassed", {{"a=1; Expires=Thu, 01 Jan 2026 00:00:30 GMT"}}, kHost, "/", "", 30s},
    {"UnreadableExpiresIgnored", {{"a=1; Expires=soon"}}, kHost, "/", "a=1"},
    {"MalformedMaxAgeIgnored",
     {{"a=1; Max-Age=1e3"}, {"b=2; Max-Age=-"}, {"c=3; Max-Age= 5x"}},
     kHost,
     "/",
     "a=1; b=2; c=3",
     3600s},
    {"HugeMaxAgeDoesNotWrap", {{"a=1; Max-Age=99999999999999999999999"}}, kHost, "/", "a=1"},
    {"MaxAgeZeroExpiresWithinTheSecond",
     {{"a=1; Max-Age=0", kHost, "/update", 100ms}},
     kHost,
     "/",
     "",
     500ms},
    {"NegativeMaxAgeExpires", {{"a=1; Max-Age=-5"}}, kHost, "/", ""},
    {"ExpiredSetCookieDeletes",
     {{"a=1"}, {"b=2"}, {"a=gone; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}, {"b=gone; Max-Age=0"}},
     kHost,
     "/",
     ""},
    {"ExpiredSetCookieForOtherPathKeepsCookie",
     {{"a=1; Path=/"}, {"a=x; Path=/x; Max-Age=0"}},
     kHost,
     "/x",
     "a=1"},

    // Replacement and order
    {"ReplacementKeepsCreationOrder", {{"a=1"}, {"b=2"}, {"a=3"}}, kHost, "/", "a=3; b=2"},
    {"ReplacementKeepsCreationTime",
     {{"a=1", kHost, "/update", 0s}, {"b=2", kHost, "/update", 1s}, {"a=3", kHost, "/update", 2s}},
     kHost,
     "/",
     "a=3; b=2",
     3s},
    // An expired cookie is gone before its successor arrives, even unsent, and expires at its
    // expiry time: the successor is new and goes last.
    {"ExpiredCookieNotReplaced",
     {{"a=1; Max-Age=10"}, {"b=2", kHost, "/update", 1s}, {"a=3", kHost, "/update", 20s}},
     kHost,
     "/",
     "b=2; a=3",
     21s},
    {"CookieExpiringNowNotReplaced",
     {{"a=1; Max-Age=10"}, {"b=2", kHost, "/update", 1s}, {"a=3", kHost, "/update", 10s}},
     kHost,
     "/",
     "b=2; a=3",
     11s},
    {"SameNameOtherPathIsAnotherCookie",
     {{"a=1; Path=/"}, {"a=2; Path=/update"}},
     kHost,
     "/update",
     "a=2; a=1"},
    {"LongerPathFirst",
     {{"short=1; Path=/"}, {"long=2; Path=/update/v1"}, {"mid=3; Path=/update"}},
     kHost,
     "/update/v1/x",
     "long=2; mid=3; short=1"},
    {"OlderFirstAmongEqualPaths",
     {{"b=1", kHost, "/", 10s}, {"a=2", kHost, "/", 5s}},
     kHost,
     "/",
     "a=2; b=1",
     20s},
    {"ArrivalOrderAmongSameInstant", {{"z=1"}, {"y=2"}, {"x=3"}}, kHost, "/", "z=1; y=2; x=3"},

    // Paths
    {"PathCoversItself", {{"a=1; Path=/update"}}, kHost, "/update", "a=1"},
    {"PathCoversItsChildren", {{"a=1; Path=/update"}}, kHost, "/update/x", "a=1"},
    {"PathIsNotAStringPrefix", {{"a=1; Path=/update"}}, kHost, "/updates", ""},
    {"PathDoesNotCoverParent", {{"a=1; Path=/update/"}}, kHost, "/update", ""},
    {"PathCaseSensitive", {{"a=1; Path=/Update"}}, kHost, "/update", ""},
    {"DefaultPathIsRequestDirectory", {{"a=1", kHost, "/dir/page"}}, kHost, "/dir/other", "a=1"},
    {"DefaultPathNotSentAbove", {{"a=1", kHost, "/dir/page"}}, kHost, "/", ""},
    {"DefaultPathOfTopLevelIsRoot", {{"a=1", kHost, "/page"}}, kHost, "/other", "a=1"},
    {"RelativePathAttributeFallsBackToDefault",
     {{"a=1; Path=dir", kHost, "/dir/page"}},
     kHost,
     "/dir/x",
     "a=1"},
    {"EmptyRequestPathIsRoot", {{"a=1", kHost, ""}}, kHost, "", "a=1"},

    // Hosts and domains
    {"HostOnlyNotSentToSubdomain", {{"a=1"}}, "www.svc.example", "/", ""},
    {"DomainSentToSubdomain", {{"a=1; Domain=.svc.example"}}, "www.svc.example", "/", "a=1"},
    {"DomainSentToItself", {{"a=1; Domain=svc.example"}}, kHost, "/", "a=1"},
    {"ParentDomainAllowed", {{"a=1; Domain=example"}}, "other.example", "/", "a=1"},
    {"ForeignDomainIgnored", {{"a=1; Domain=other.example"}}, "other.example", "/", ""},
    {"SubdomainOfRequestIgnored", {{"a=1; Domain=www.svc.example"}}, "www.svc.example", "/", ""},
    {"NotASuffixAtALabel", {{"a=1; Domain=vc.example"}}, kHost, "/", ""},
    {"EmptyDomainKeepsEarlierDomain",
     {{"a=1; Domain=svc.example; Domain="}},
     "www.svc.example",
     "/",
     "a=1"},
    {"HostsCompareInAnyCase",
     {{"a=1; Domain=SVC.Example", "Svc.EXAMPLE"}},
     "WWW.svc.example",
     "/",
     "a=1"},
    {"HostOnlyInAnyCase", {{"a=1", "SVC.example"}}, "svc.EXAMPLE", "/", "a=1"},
    {"IpHostOnlyMatchesItself", {{"a=1", "192.0.2.1"}}, "192.0.2.1", "/", "a=1"},
    {"IpHostNotUnderShorterDomain", {{"a=1; Domain=2.1", "192.0.2.1"}}, "192.0.2.1", "/", ""},
    {"IpDomainEqualToHost", {{"a=1; Domain=192.0.2.1", "192.0.2.1"}}, "192.0.2.1", "/", "a=1"},
    {"HostOnlyNotSentToOtherHost", {{"a=1"}}, "other.example", "/", ""},
};

// The suite prefix and the row's name make up the full test name, so a single row can be run with
// a filter.
INSTANTIATE_TEST_SUITE_P(Cases, CookieJarCase, ::testing::ValuesIn(kJarCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The store forgets an expired cookie rather than hiding it: after the clock runs past a
// Max-Age, a new cookie of the same name is new and goes to the back of the Cookie field.
TEST(CookieJar, ExpiredCookieIsForgottenNotHidden) {
    CookieJar jar;
    jar.SetCookie("a=1; Max-Age=10", kHost, "/", kStart);
    jar.SetCookie("b=2", kHost, "/", kStart + 1s);
    // This request comes ten seconds after a ran out at 10s, and before its successor arrives. The
    // table's expiry rows store the successor without such a request in between.
    EXPECT_EQ(jar.CookieHeader(kHost, "/", false, kStart + 20s), "b=2");
    // Had the old a only been hidden, this would replace it and keep its creation time of 0s,
    // giving "a=3; b=2". As a new cookie it dates from 21s and follows b, which dates from 1s.
    jar.SetCookie("a=3", kHost, "/", kStart + 21s);
    EXPECT_EQ(jar.CookieHeader(kHost, "/", false, kStart + 22s), "b=2; a=3");
}

}  // namespace
}  // namespace tolvex::update
