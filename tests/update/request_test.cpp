/*
 * Checks the text of a request without any connection: the encoding of values, the query's order,
 * the Host value and the complete header. Whole strings are compared, so a changed order, spelling
 * or line end fails.
 */
#include <gtest/gtest.h>

#include "request_target.h"
#include "request_writer.h"

namespace tolvex::update {
namespace {

struct EncodeCase {
    const char* name;
    std::string value;
    std::string encoded;
};

class PercentEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncodeTest, EncodesEveryReservedByte) {
    EXPECT_EQ(PercentEncode(GetParam().value), GetParam().encoded);
}

// Encoding works byte by byte: the three UTF-8 bytes of one character become nine characters, and
// a space becomes %20, not a plus. The last row passes its length, 3, because its first byte is
// zero and would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(
    Values, PercentEncodeTest,
    ::testing::Values(EncodeCase{"Empty", "", ""},
                      EncodeCase{"Unreserved", "AZaz09-._~", "AZaz09-._~"},
                      EncodeCase{"Marks", " +&=#%/?", "%20%2B%26%3D%23%25%2F%3F"},
                      EncodeCase{"PasswordKeepsLetters", "p&a=s s+1", "p%26a%3Ds%20s%2B1"},
                      EncodeCase{"Utf8", "網", "%E7%B6%B2"},
                      EncodeCase{"ControlAndHighBytes", std::string("\x00\x7F\xFF", 3),
                                 "%00%7F%FF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestTargetTest, PairsInFixedOrder) {
    // An empty value still sends its key, here "maindomain=".
    EXPECT_EQ(RequestTarget({"host", "", "acc", "pw"}),
              "/do_updateip.php?account=acc&pass=pw&userdomain=host&maindomain=");
}

// The port is left out only for 80 with false and 443 with true.
TEST(RequestWriterTest, HostCarriesThePortOnlyOffTheSchemesOwn) {
    EXPECT_EQ(HostFieldValue("tolvex.example", 80, false), "tolvex.example");
    EXPECT_EQ(HostFieldValue("tolvex.example", 443, true), "tolvex.example");
    EXPECT_EQ(HostFieldValue("tolvex.example", 80, true), "tolvex.example:80");
    EXPECT_EQ(HostFieldValue("tolvex.example", 443, false), "tolvex.example:443");
    EXPECT_EQ(HostFieldValue("127.0.0.1", 8080, false), "127.0.0.1:8080");
}

TEST(RequestWriterTest, CookieComesLast) {
    EXPECT_EQ(RequestBytes("/t", "tolvex.example", "a=1; b=2"),
              "GET /t HTTP/1.1\r\n"
              "Host: tolvex.example\r\n"
              "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
              "Accept-Encoding: identity\r\n"
              "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
              "Cookie: a=1; b=2\r\n"
              "\r\n");
}

}  // namespace
}  // namespace tolvex::update
