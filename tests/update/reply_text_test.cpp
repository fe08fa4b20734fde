/*
 * Checks the three steps that turn a reply's body into a result code: CharsetOf reads the charset
 * from a Content-Type value, DecodeToUtf8 converts the bytes, and ScanResultCode finds the code in
 * the text. Each step has a table of named rows and one parameterized test that compares the
 * function's result with the row's last field. The steps are tested apart from each other and
 * without a connection, so a failing row points at one function.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "charset.h"
#include "marker_scan.h"

namespace tolvex::update {
namespace {

using namespace std::string_literals;

// The name becomes part of the test's name, so it must be unique within its table and hold only
// letters, digits or underscores.
struct ScanCase {
    const char* name;
    std::string text;
    std::string code;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside ScanCase.
// Without it a failing LongLine row would print its 50000 bytes of padding.
void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class MarkerScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(MarkerScanTest, FindsTheCode) {
    EXPECT_EQ(ScanResultCode(GetParam().text), GetParam().code);
}

// Ends before the quote, so that each row decides what stands at the quote position and after it.
const std::string kMarker = "<meta name=\"repy\" content=";

// The code is the second character after the marker, whatever the first one is: "01>" gives 1, and
// "0>" gives the bracket. If the line ends before that character the code is empty, and nothing is
// taken from the next line. Without a marker the result is 2, and the match is exact, so capitals,
// a doubled space or a line break inside the marker count as none. Of several lines with a marker
// the last decides, but within one line the first does.
INSTANTIATE_TEST_SUITE_P(
    Lines, MarkerScanTest,
    ::testing::Values(ScanCase{"EmptyText", "", "2"}, ScanCase{"NoMarker", "<html></html>", "2"},
                      ScanCase{"Quoted", "<head>\r\n" + kMarker + "\"0\">\r\n", "0"},
                      ScanCase{"LastLineDecides", kMarker + "\"0\">\n" + kMarker + "\"3\">", "3"},
                      ScanCase{"MarkerAtEndOfLineEmptiesCode",
                               kMarker + "\"0\">\r\n" + kMarker + "\r\n", ""},
                      ScanCase{"OnlyQuoteBeforeLineEnd", kMarker + "\"\nx", ""},
                      ScanCase{"UnquotedSecondCharacterDecides", kMarker + "01>", "1"},
                      ScanCase{"UnquotedFollowedByBracket", kMarker + "0>", ">"},
                      ScanCase{"OtherCharacter", kMarker + "'7'", "7"},
                      ScanCase{"MultibyteCharacterIsOneCharacter", kMarker + "網0", "0"},
                      ScanCase{"MultibyteCode", kMarker + "\"網\"", "網"},
                      // The quote position holds one character whatever its length in bytes.
                      ScanCase{"TwoByteCharacterAtQuote", kMarker + "é0", "0"},
                      ScanCase{"ThreeByteCharacterWithLeadEFAtQuote", kMarker + "＂0＂", "0"},
                      ScanCase{"FourByteCharacterAtQuote", kMarker + "😀0", "0"},
                      ScanCase{"TwoByteCode", kMarker + "\"é\"", "é"},
                      ScanCase{"FirstMarkerOnALine", kMarker + "\"1\"" + kMarker + "\"3\"", "1"},
                      ScanCase{"Capitals", "<META name=\"repy\" content=\"0\">", "2"},
                      ScanCase{"TwoSpaces", "<meta  name=\"repy\" content=\"0\">", "2"},
                      ScanCase{"SplitOverLines", "<meta name=\"repy\"\r\ncontent=\"0\">", "2"},
                      ScanCase{"LfAlone", "a\n" + kMarker + "\"0\"\nb", "0"},
                      ScanCase{"CrAlone", "a\r" + kMarker + "\"0\"\rb", "0"},
                      ScanCase{"LfCrIsOneBreak", kMarker + "\n\r\"0\"", ""},
                      ScanCase{"CodeNotCarriedOverABreak", kMarker + "\"\r\n0", ""},
                      ScanCase{"LongLine", std::string(50000, 'x') + kMarker + "\"0\"", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty charset stands both for a missing parameter and for one without a value.
struct CharsetCase {
    const char* name;
    std::string contentType;
    std::string charset;
};

void PrintTo(const CharsetCase& c, std::ostream* out) { *out << c.name; }

class CharsetOfTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetOfTest, ReadsTheParameter) {
    EXPECT_EQ(CharsetOf(GetParam().contentType), GetParam().charset);
}

// The parameter's name matches in any case, while the value keeps its own: CharSet=UTF-8 gives
// UTF-8. Quotes and surrounding spaces are dropped. In the AfterOtherParameter row the semicolon
// inside "a;b" must not end the parameter, or the search would go on from the middle of a quoted
// value.
INSTANTIATE_TEST_SUITE_P(
    ContentTypes, CharsetOfTest,
    ::testing::Values(CharsetCase{"None", "text/html", ""}, CharsetCase{"Empty", "", ""},
                      CharsetCase{"Plain", "text/html; charset=big5", "big5"},
                      CharsetCase{"AnyCase", "text/html;CharSet=UTF-8", "UTF-8"},
                      CharsetCase{"Quoted", "text/html; charset=\"utf-8\"", "utf-8"},
                      CharsetCase{"AfterOtherParameter", "text/html; q=\"a;b\"; charset=x", "x"},
                      CharsetCase{"SpacesAround", "text/html ;  charset = big5 ; x=y", "big5"},
                      CharsetCase{"NameOnly", "text/html; charset", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// U+FFFD, the replacement character, in UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

// Used where the number of replacements matters; a count of 0 gives an empty string.
std::string Fffd(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += kFffd;
    return text;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string charset;
    std::string text;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// The function is called once with a view and once with a temporary string, so both ways of
// passing the bytes are held to the same expected text.
TEST_P(DecodeTest, GivesUtf8) {
    EXPECT_EQ(DecodeToUtf8(std::string_view(GetParam().bytes), GetParam().charset),
              GetParam().text);
    // Handing the bytes over must give the same text.
    EXPECT_EQ(DecodeToUtf8(std::string(GetParam().bytes), GetParam().charset), GetParam().text);
}

// Bytes that can never form a character are replaced one by one, so F4 90 80 80 gives four U+FFFD,
// but a valid start that is cut short gives one: E7 B6 before "a" is a single U+FFFD. With
// "utf-16" a leading mark sets the byte order and is dropped, while "utf-16be" keeps it as text.
// The units D83D DE00 combine to U+1F600. An unknown name falls back to Latin-1. Literals are
// split after some escapes because \xFF followed by b would be read as one longer escape.
INSTANTIATE_TEST_SUITE_P(
    Charsets, DecodeTest,
    ::testing::Values(
        DecodeCase{"NoneIsLatin1", "\xE9\x80", "", "\xC3\xA9\xC2\x80"},
        DecodeCase{"AsciiAsLatin1", "<meta> 0123456789", "", "<meta> 0123456789"},
        DecodeCase{"HighByteAfterAscii", "0123456789\xE9", "latin1", "0123456789\xC3\xA9"},
        DecodeCase{"LowestHighByteAfterAscii", "0123456789\x80", "", "0123456789\xC2\x80"},
        DecodeCase{"Latin1", "\xFF", "ISO-8859-1", "\xC3\xBF"},
        DecodeCase{"Big5", "\xBA\xF4", "BIG5", "網"},
        DecodeCase{"Utf8", "\xE7\xB6\xB2", "utf-8", "網"},
        DecodeCase{"InvalidUtf8Replaced",
                   "a\xFF"
                   "b",
                   "utf-8",
                   "a\xEF\xBF\xBD"
                   "b"},
        DecodeCase{"CutOffAtEnd", "a\xE7\xB6", "utf-8", "a\xEF\xBF\xBD"},
        DecodeCase{"CutOffBeforeAscii",
                   "\xE7\xB6"
                   "a",
                   "utf-8", kFffd + "a"},
        // Each of these passes some converter as "UTF-8"; every byte is replaced.
        DecodeCase{"AboveU10FFFF", "\xF4\x90\x80\x80", "utf-8", Fffd(4)},
        DecodeCase{"FiveByteForm", "\xF8\x88\x80\x80\x80", "utf-8", Fffd(5)},
        DecodeCase{"SixByteForm", "\xFC\x84\x80\x80\x80\x80", "utf-8", Fffd(6)},
        DecodeCase{"Surrogate", "\xED\xA0\x80", "utf-8", Fffd(3)},
        DecodeCase{"Overlong", "\xC0\xAF", "utf-8", Fffd(2)},
        DecodeCase{"OverlongThreeByte", "\xE0\x9F\xBF", "utf-8", Fffd(3)},
        // U+0800, Thai ก and 😀: the lowest continuation bytes after a lead of narrowed range.
        DecodeCase{"LowContinuationBytes", "\xE0\xA0\x80\xE0\xB8\x81\xF0\x9F\x98\x80", "utf-8",
                   "\xE0\xA0\x80\xE0\xB8\x81\xF0\x9F\x98\x80"},
        DecodeCase{"LargestCodePoint", "\xF4\x8F\xBF\xBF", "UTF8", "\xF4\x8F\xBF\xBF"},
        // UTF-16 and UTF-32 need no converter and decode alike everywhere.
        DecodeCase{"Utf16WithoutMarkIsLittleEndian", "A\0\xB2\x7D"s, "UTF-16", "A網"},
        DecodeCase{"Utf16BigEndianMark", "\xFE\xFF\0A\x7D\xB2"s, "utf-16", "A網"},
        DecodeCase{"Utf16LittleEndianMark", "\xFF\xFE\xB2\x7D"s, "utf-16", "網"},
        DecodeCase{"Utf16BeKeepsTheMark", "\xFE\xFF\0A"s, "utf-16be",
                   "\xEF\xBB\xBF"
                   "A"},
        DecodeCase{"Ucs2", "A\0"s, "ucs-2", "A"},
        DecodeCase{"Utf16SurrogatePair", "\x3D\xD8\x00\xDE"s, "utf-16le", "😀"},
        DecodeCase{"Utf16UnpairedSurrogates",
                   "\x3D\xD8"
                   "A\0\x00\xDE"s,
                   "utf-16le", kFffd + "A" + kFffd},
        DecodeCase{"Utf16OddByteAtEnd", "A\0B"s, "utf-16", "A" + kFffd},
        DecodeCase{"Utf32WithoutMarkIsLittleEndian", "A\0\0\0"s, "utf-32", "A"},
        DecodeCase{"Utf32BigEndianMark", "\0\0\xFE\xFF\0\0\x7D\xB2"s, "utf-32", "網"},
        DecodeCase{"Ucs4IsBigEndian", "\0\x01\xF6\x00"s, "UCS-4", "😀"},
        DecodeCase{"Ucs4AboveU10FFFF", "\0\x11\0\0\0\0\0A"s, "UCS-4", kFffd + "A"},
        DecodeCase{"Utf32Surrogate", "\0\xD8\0\0"s, "utf-32le", kFffd},
        DecodeCase{"Utf32CutAtEnd", "A\0\0\0B\0"s, "ucs-4le", "A" + kFffd},
        DecodeCase{"UnknownIsLatin1", "\xE9", "x-unknown", "\xC3\xA9"},
        DecodeCase{"OptionsAreNoCharset", "\xE9", "UTF-8//IGNORE", "\xC3\xA9"},
        DecodeCase{"LongerThanOneRound", std::string(10000, '\xE9'), "windows-1252",
                   [] {
                       std::string text;
                       // Each E9 becomes C3 A9, so 10000 bytes of input must give 20000 of output
                       // with none lost or doubled on the way.
                       for (int i = 0; i < 10000; ++i) text += "\xC3\xA9";
                       return text;
                   }()}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// Charsets that only iconv serves: ISO 646-FR ("{" is é), and a cut at the end that the Windows
// code page 54936 treats otherwise.
INSTANTIATE_TEST_SUITE_P(ConverterOutput, DecodeTest,
                         ::testing::Values(DecodeCase{"LowerCaseZInName", "{", "nf_z_62-010", "é"},
                                           DecodeCase{"CutAtEnd", "a\x81\x30", "gb18030",
                                                      "a" + kFffd}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
}  // namespace tolvex::update
