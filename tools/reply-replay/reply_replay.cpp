// Replays raw HTTP replies from two public test suites (llhttp's markdown cases and curl's test
// files) against the update exchange, one loopback server connection each, and prints how
// many ended in an outcome and how many in a failure, by message. Every reply is sent whole,
// then the connection is closed, and each exchange is bounded by short time-outs, so a hang
// shows as "Read timed out." and a crash ends the run.
//
//   reply-replay [-v] LLHTTP_DIR CURL_DIR

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scripted_http_server.h"
#include "update_client.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using tolvex::testsupport::ConnectionScript;
using tolvex::testsupport::ScriptedHttpServer;
using namespace tolvex::update;

struct Case {
    std::string name;
    std::string reply;
};

// Binary mode keeps the line endings as they are in the file, which matters because the loaders
// treat CR and LF differently. A file that cannot be opened reads as empty, and neither loader
// finds a case in it.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns -1 for a character that is not a hex digit, which DecodeLlhttpBlock uses to tell a real
// \xHH escape from a plain x.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// llhttp's md-test rules: one trailing LF dropped, a backslash at a line end joins lines,
// line breaks become CR LF, then \r \n \t \f \xHH and \OOO escapes.
std::string DecodeLlhttpBlock(std::string block) {
    if (!block.empty() && block.back() == '\n') block.pop_back();
    // Real line breaks are converted in a first pass and escapes in a second. In one block, an
    // actual line end thus becomes CR LF while a written \n stays a bare LF; with the passes
    // swapped, the bare LF would gain a CR and the case would lose its point.
    std::string joined;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i] == '\\' && i + 1 < block.size() && block[i + 1] == '\n') {
            ++i;
        } else if (block[i] == '\n') {
            joined += "\r\n";
        } else {
            joined += block[i];
        }
    }
    std::string bytes;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        // A backslash with nothing after it is kept as a plain byte.
        if (joined[i] != '\\' || i + 1 >= joined.size()) {
            bytes += joined[i];
            continue;
        }
        char e = joined[++i];
        if (e == 'r') {
            bytes += '\r';
        } else if (e == 'n') {
            bytes += '\n';
        } else if (e == 't') {
            bytes += '\t';
        } else if (e == 'f') {
            bytes += '\f';
        } else if (e == 'x' && i + 2 < joined.size() && HexValue(joined[i + 1]) >= 0 &&
                   HexValue(joined[i + 2]) >= 0) {
            bytes += static_cast<char>(HexValue(joined[i + 1]) * 16 + HexValue(joined[i + 2]));
            i += 2;
        } else if (e >= '0' && e <= '7') {
            // The loop starts on e itself, the first digit, and takes at most three: \101 gives 1,
            // then 8, then 65, the letter A.
            int value = 0;
            int digits = 0;
            while (digits < 3 && i < joined.size() && joined[i] >= '0' && joined[i] <= '7') {
                value = value * 8 + (joined[i++] - '0');
                ++digits;
            }
            // The digit loop stops one past the last digit, so this steps back to let the outer
            // loop's increment land on the next unread character.
            --i;
            bytes += static_cast<char>(value);
        } else {
            // Any other escaped character stands for itself without the backslash, so a doubled
            // backslash gives one, and \x without two hex digits gives x.
            bytes += e;
        }
    }
    return bytes;
}

// Every ```http block of one markdown file; a request's line becomes a status line, so that
// its body framing is replayed as a reply's.
void LoadLlhttp(const fs::path& file, std::vector<Case>& cases) {
    std::string text = ReadFile(file);
    bool requests = file.filename().string().rfind("request-", 0) == 0;
    std::string title;
    std::size_t at = 0;
    int index = 0;
    while ((at = text.find("```http\n", at)) != std::string::npos) {
        // Takes the nearest second-level heading above the block. Deeper headings do not match,
        // because a space must follow the two hashes, so several blocks may share a title; the
        // running index keeps their names apart.
        std::size_t heading = text.rfind("\n## ", at);
        if (heading != std::string::npos) {
            title = text.substr(heading + 4, text.find('\n', heading + 4) - heading - 4);
        }
        std::size_t start = at + 8;
        // The search starts on the line feed that ends the opening fence, so the closing fence of
        // an empty block is found as well. In that case end is start - 1 and the length below
        // comes to 0.
        std::size_t end = text.find("\n```", start - 1);
        if (end == std::string::npos) break;
        // The length includes the line feed before the closing fence, which is the one
        // DecodeLlhttpBlock drops.
        std::string bytes = DecodeLlhttpBlock(text.substr(start, end + 1 - start));
        if (requests) {
            std::size_t lineEnd = bytes.find("\r\n");
            // The substring keeps its leading CR LF, so "POST / HTTP/1.1" with its headers becomes
            // "HTTP/1.1 200 OK" with the same headers and body. This runs on decoded bytes,
            // because the undecoded block has no CR LF between its lines.
            if (lineEnd != std::string::npos) bytes = "HTTP/1.1 200 OK" + bytes.substr(lineEnd);
        }
        cases.push_back(
            {file.filename().string() + " #" + std::to_string(++index) + " " + title, bytes});
        // Moves past the line feed and three backticks of the closing fence, so that the next
        // search begins outside this block.
        at = end + 4;
    }
}

// curl's test-file macros: %CR %SP %TAB, %hex[%HH..]hex%, %repeat[N x s]% (s may hold %HH),
// the runner's variables, and %days[..] (a date) replaced by a fixed date.
std::string ExpandCurlMacros(const std::string& text) {
    static const std::pair<const char*, const char*> kPlain[] = {{"%CR", "\r"},
                                                                 {"%SP", " "},
                                                                 {"%TAB", "\t"},
                                                                 {"%TESTNUMBER", "1"},
                                                                 {"%HOSTIP", "127.0.0.1"},
                                                                 {"%HTTPPORT", "80"}};
    std::string out;
    // The loop header has no increment: each branch moves i past exactly what it consumed.
    // Replacement text goes straight to out and is not scanned again for macros.
    for (std::size_t i = 0; i < text.size();) {
        auto starts = [&](std::string_view token) {
            return text.compare(i, token.size(), token) == 0;
        };
        const auto plain = std::find_if(std::begin(kPlain), std::end(kPlain),
                                        [&](const auto& entry) { return starts(entry.first); });
        if (plain != std::end(kPlain)) {
            out += plain->second;
            i += std::strlen(plain->first);
        } else if (starts("%hex[")) {
            const std::size_t end = text.find("]hex%", i);
            for (std::size_t j = i + 5; j < end; ++j) {
                // Only a percent sign with two characters before the closing marker is read as a
                // byte; the rest is copied. For example, %hex[a%0d%0a]hex% gives the letter a, CR
                // and LF.
                if (text[j] == '%' && j + 2 < end) {
                    out += static_cast<char>(HexValue(text[j + 1]) * 16 + HexValue(text[j + 2]));
                    j += 2;
                } else {
                    out += text[j];
                }
            }
            i = end + 5;
        } else if (starts("%repeat[")) {
            const std::size_t end = text.find("]%", i);
            const std::string inner = text.substr(i + 8, end - i - 8);
            const std::size_t x = inner.find(" x ");
            const int count = std::stoi(inner.substr(0, x));
            // Wraps the unit as a hex macro and expands it by one recursive call, so that its %HH
            // bytes are decoded once before copying. "%repeat[3 x a%20]%" has the count 3 and the
            // unit "a ", giving "a a a ".
            const std::string unit = ExpandCurlMacros("%hex[" + inner.substr(x + 3) + "]hex%");
            for (int n = 0; n < count; ++n) out += unit;
            i = end + 2;
        } else if (starts("%days[")) {
            out += "Tue, 01 Jan 2036 00:00:00 GMT";
            i = text.find(']', i) + 1;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The <data>, <data1>, <data2>... sections of the <reply> part of one curl test file.
void LoadCurl(const fs::path& file, std::vector<Case>& cases) {
    std::string text = ReadFile(file);
    std::size_t reply = text.find("<reply>");
    std::size_t replyEnd = text.find("</reply>");
    if (reply == std::string::npos || replyEnd == std::string::npos) return;
    std::size_t at = reply;
    // Sections that open after the end of the reply part are left out, since other parts of the
    // file may use similar tags.
    while ((at = text.find("<data", at)) != std::string::npos && at < replyEnd) {
        std::size_t nameEnd = text.find_first_of(" >", at);
        std::string tag = text.substr(at + 1, nameEnd - at - 1);
        std::size_t open = text.find('>', at);
        std::string attributes = text.substr(nameEnd, open - nameEnd);
        std::size_t start = text.find('\n', open) + 1;
        // The closing tag is built from the full name, so the end of data1 is not taken for the
        // end of data.
        std::size_t end = text.find("</" + tag + ">", start);
        // Set before the skip below, so that a skipped section still moves the search on. The
        // closing tag found here cannot match "<data" again because of its slash.
        at = end;
        if (tag.rfind("datacheck", 0) == 0) continue;
        std::string data = text.substr(start, end - start);
        if (attributes.find("nonewline=\"yes\"") != std::string::npos && !data.empty() &&
            data.back() == '\n') {
            data.pop_back();
        }
        if (attributes.find("crlf=\"yes\"") != std::string::npos ||
            attributes.find("crlf=\"headers\"") != std::string::npos) {
            // With "headers", conversion stops after the first blank line and the body keeps its
            // own line endings. "A: b", a blank line and "x" then give CR LF twice and a bare LF
            // after x; with "yes", the last one becomes CR LF too.
            bool headersOnly = attributes.find("crlf=\"headers\"") != std::string::npos;
            std::string converted;
            bool inHeaders = true;
            std::size_t lineStart = 0;
            for (std::size_t i = 0; i < data.size(); ++i) {
                if (data[i] == '\n' && (inHeaders || !headersOnly)) {
                    // A line counts as blank when it is empty or holds just a CR, so data that
                    // already has CR LF endings also leaves the header state at the right place.
                    bool blank = i == lineStart || (i == lineStart + 1 && data[lineStart] == '\r');
                    // Adds a CR only where none precedes, so existing CR LF pairs are not doubled.
                    // The test for index 0 must come first, as there is no byte before it.
                    if (i == 0 || data[i - 1] != '\r') converted += '\r';
                    if (blank) inHeaders = false;
                    lineStart = i + 1;
                } else if (data[i] == '\n') {
                    lineStart = i + 1;
                }
                converted += data[i];
            }
            data = converted;
        }
        // Macros are expanded last, after the newline and CR LF handling, so that a line feed
        // written through %hex reaches the client exactly as the test gives it.
        cases.push_back({file.filename().string() + " <" + tag + ">", ExpandCurlMacros(data)});
    }
}

// Writes CR and LF as visible escapes so that each failure message takes one line in the report.
std::string Printable(const std::string& message) {
    std::string out;
    for (char c : message)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
    if (argc != (verbose ? 4 : 3)) {
        std::cerr << "usage: reply-replay [-v] LLHTTP_DIR CURL_DIR\n";
        return 2;
    }
    std::vector<Case> cases;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(argv[verbose ? 2 : 1])) {
        if (entry.path().extension() == ".md" && entry.path().filename() != "PROVENANCE.md") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no set order; sorting makes the replay order the same from run to
    // run, so two verbose outputs can be compared.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) LoadLlhttp(file, cases);
    files.clear();
    for (const auto& entry : fs::directory_iterator(argv[verbose ? 3 : 2])) {
        if (entry.path().filename().string().rfind("test", 0) == 0) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) LoadCurl(file, cases);

    std::map<std::string, int> outcomes;
    std::map<std::string, int> failures;
    int outcomeCount = 0;
    for (const Case& c : cases) {
        // Each case gets its own server and client, so nothing left over from one reply can affect
        // the next. The server has to exist first because the client needs its port.
        ScriptedHttpServer server;
        server.AddConnection(ConnectionScript().ReadRequest().Send(c.reply).Close());
        UpdateClient client({"127.0.0.1", server.Port(), 1s, 1s}, [] { return LocalDateTime{}; },
                            {});
        std::string result;
        try {
            UpdateOutcome outcome =
                client.RunUpdate(UpdateMode::Quiet, {"host", "tolvex.example", "me", "pw"});
            // Reached only when RunUpdate returns, which is why the summary can work out the
            // failures as the number of cases minus this count.
            ++outcomeCount;
            result = outcome.Kind == OutcomeKind::KeepStatus ? "KeepStatus" : outcome.Text;
            ++outcomes[result];
        } catch (const ExchangeFailure& failure) {
            result = Printable(failure.Message());
            ++failures[result];
        }
        if (verbose) std::cout << c.name << "\n    -> " << result << "\n";
    }

    std::cout << cases.size() << " replies replayed: " << outcomeCount << " gave an outcome, "
              << cases.size() - outcomeCount << " a failure.\nOutcomes:\n";
    for (const auto& [text, count] : outcomes) std::cout << "  " << count << "  " << text << "\n";
    std::cout << "Failures:\n";
    for (const auto& [message, count] : failures) {
        std::cout << "  " << count << "  " << message << "\n";
    }
    // The status is 0 however many replies failed: the result of a run is the printed tally, and
    // non-zero is returned just for wrong usage.
    return 0;
}
