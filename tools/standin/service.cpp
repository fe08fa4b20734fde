#include "service.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace tolvex::standin {
namespace {

constexpr std::string_view kUpdatePath = "/do_updateip.php";
constexpr std::string_view kRegisterPath = "/register.php";
constexpr std::string_view kHtml = "text/html; charset=utf-8";

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

// Percent-decoding as a form decoder does it: "+" is a space, a malformed escape stays as is.
std::string Decode(std::string_view text) {
    // Works in one pass, so decoded text is never decoded again: "%252B" becomes "%2B", not "+".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            auto high = HexDigit(text[i + 1]);
            auto low = HexDigit(text[i + 2]);
            if (high && low) {
                // For "%2B" this is 2 * 16 + 11 = 43, a plus sign. Skipping two here and one in
                // the loop header passes the whole escape.
                out += static_cast<char>(*high * 16 + *low);
                i += 2;
            } else {
                // Only the percent sign is copied; the two characters after it go through the loop
                // as ordinary input.
                out += '%';
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

// The decoded value of the first query pair named key; empty when there is none.
std::string QueryValue(std::string_view query, std::string_view key) {
    // Keys are compared as sent, without decoding; only the value is decoded. A key with no "="
    // gives an empty value, just like a missing key, and ends the search even if a later pair has
    // the same key.
    while (!query.empty()) {
        auto end = query.find('&');
        auto pair = query.substr(0, end);
        auto equals = pair.find('=');
        if (pair.substr(0, equals) == key) {
            return equals == std::string_view::npos ? "" : Decode(pair.substr(equals + 1));
        }
        query = end == std::string_view::npos ? "" : query.substr(end + 1);
    }
    return "";
}

// A host name label: letters, digits and inner hyphens, at most 63 characters.
bool PlausibleLabel(std::string_view label) {
    // Takes unsigned char because std::isalnum is undefined for negative values, which a plain
    // char above 127 can have.
    auto allowed = [](unsigned char c) { return std::isalnum(c) || c == '-'; };
    // The empty check must stay first, since front() and back() need at least one character.
    return !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-' &&
           std::all_of(label.begin(), label.end(), allowed);
}

// A domain name: plausible labels joined by dots.
bool PlausibleDomain(std::string_view domain) {
    while (true) {
        auto dot = domain.find('.');
        // With no dot left, substr(0, npos) gives the whole remainder, so the last label is
        // checked too. An empty domain, "a..b" and a trailing dot all fail on an empty label,
        // while a single label passes.
        if (!PlausibleLabel(domain.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        domain = domain.substr(dot + 1);
    }
}

// A wrong account or password decides before the names are looked at.
std::string ResultCode(std::string_view query, const Account& account) {
    if (QueryValue(query, "account") != account.name ||
        QueryValue(query, "pass") != account.password) {
        return "3";
    }
    if (!PlausibleLabel(QueryValue(query, "userdomain")) ||
        !PlausibleDomain(QueryValue(query, "maindomain"))) {
        return "1";
    }
    return "0";
}

std::string UpdatePage(const std::string& code) {
    return "<html>\r\n<head>\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
           "<meta name=\"repy\" content=\"" +
           code +
           "\">\r\n<title>do_updateip</title>\r\n</head>\r\n"
           "<body>result " +
           code + "</body>\r\n</html>\r\n";
}

}  // namespace

Answer AnswerRequest(std::string_view method, std::string_view target, const Account& account) {
    auto question = target.find('?');
    auto path = target.substr(0, question);
    auto query = question == std::string_view::npos ? "" : target.substr(question + 1);

    if (method == "GET" && path == kUpdatePath) {
        auto code = ResultCode(query, account);
        // The HTTP status is 200 whatever the code is; a refusal shows only in the page and in
        // resultCode, which Respond logs.
        return {200, std::string(kHtml), UpdatePage(code), code};
    }
    if (method == "GET" && path == kRegisterPath) {
        return {200, std::string(kHtml),
                "<html>\r\n<head><meta charset=\"utf-8\"><title>註冊帳號</title></head>\r\n"
                "<body><p>This local stand-in of the service registers no accounts: use the "
                "demo account it was started with.</p></body>\r\n</html>\r\n",
                ""};
    }
    return {404, "text/plain; charset=utf-8", "Not Found\n", ""};
}

// Pairs are split and keys compared undecoded, as in QueryValue, so the key that supplies the
// password is the one masked. "/p?account=a&pass=b&x" becomes "/p?account=a&pass=***&x"; unlike
// QueryValue, it goes on past the first match to cover repeated keys.
std::string MaskPassword(std::string_view target) {
    auto question = target.find('?');
    if (question == std::string_view::npos) return std::string(target);
    std::string out(target.substr(0, question + 1));
    auto query = target.substr(question + 1);
    while (true) {
        auto end = query.find('&');
        auto pair = query.substr(0, end);
        out += pair.substr(0, pair.find('=')) == "pass" ? "pass=***" : std::string(pair);
        if (end == std::string_view::npos) return out;
        out += '&';
        query = query.substr(end + 1);
    }
}

}  // namespace tolvex::standin
