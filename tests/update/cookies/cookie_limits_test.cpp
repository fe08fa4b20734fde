// A hostile or broken service must not make the store grow without bound.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "cookie_jar.h"

namespace tolvex::update {
namespace {

const CookieJar::Clock::time_point kNow = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};

// The separators added at both ends let the first and last pairs match like the others, and let
// only whole pairs match: c1=1 is not found in c1=12.
bool Contains(const std::string& header, const std::string& pair) {
    return ("; " + header + "; ").find("; " + pair + "; ") != std::string::npos;
}

TEST(CookieLimits, SetCookieOver4096BytesIsIgnored) {
    CookieJar jar;
    // Two bytes of "a=" and 4094 of value make exactly 4096, the largest field accepted.
    const std::string fits = "a=" + std::string(4094, 'x');
    jar.SetCookie(fits, "svc.example", "/", kNow);
    EXPECT_EQ(jar.CookieHeader("svc.example", "/", false, kNow), fits);

    // One byte too many. The field is dropped whole, so the earlier value stays.
    jar.SetCookie("a=" + std::string(4095, 'y'), "svc.example", "/", kNow);
    EXPECT_EQ(jar.CookieHeader("svc.example", "/", false, kNow), fits);
}

// Beyond 50 cookies for one domain, the one used longest ago goes, not the newest.
TEST(CookieLimits, FiftyPerDomainEvictingTheLeastRecentlyUsed) {
    CookieJar jar;
    // A path of its own lets this cookie be sent without touching the others.
    jar.SetCookie("kept=1; Path=/kept", "svc.example", "/", kNow);
    // 49 cookies join the first, which fills the domain's 50. All calls pass the same time, so
    // only their order can tell which was used last.
    for (int i = 1; i < 50; ++i) {
        jar.SetCookie("c" + std::to_string(i) + "=1; Path=/c", "svc.example", "/", kNow);
    }
    // Sending the oldest cookie alone makes c1 the least recently used.
    EXPECT_EQ(jar.CookieHeader("svc.example", "/kept", false, kNow), "kept=1");
    jar.SetCookie("c50=1; Path=/c", "svc.example", "/", kNow);
    jar.SetCookie("other=1", "other.example", "/", kNow);

    EXPECT_EQ(jar.CookieHeader("svc.example", "/kept", false, kNow), "kept=1");
    const std::string header = jar.CookieHeader("svc.example", "/c", false, kNow);
    EXPECT_FALSE(Contains(header, "c1=1"));
    EXPECT_TRUE(Contains(header, "c2=1"));
    EXPECT_TRUE(Contains(header, "c50=1"));
    EXPECT_EQ(jar.CookieHeader("other.example", "/", false, kNow), "other=1");
}

// 3001 cookies at 50 a host fill h0 to h59 and put c3000 alone on h60. No host exceeds its own
// limit, so only the total can push out c0.
TEST(CookieLimits, ThreeThousandInAll) {
    CookieJar jar;
    auto hostOf = [](int i) { return "h" + std::to_string(i / 50) + ".example"; };
    for (int i = 0; i <= 3000; ++i) {
        jar.SetCookie("c" + std::to_string(i) + "=1", hostOf(i), "/", kNow);
    }
    EXPECT_EQ(jar.CookieHeader(hostOf(0), "/", false, kNow).substr(0, 6), "c1=1; ");
    EXPECT_EQ(jar.CookieHeader(hostOf(3000), "/", false, kNow), "c3000=1");
}

}  // namespace
}  // namespace tolvex::update
