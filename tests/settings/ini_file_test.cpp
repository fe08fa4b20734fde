/*
 * Checks how IniFile reads, edits and writes ini text, wholly in memory. Two tables of cases feed
 * the parameterised tests: one parses a text and looks up a single key, the other parses, applies
 * edits in order through Set and compares the whole of Text. The second also parses its own output
 * again, so that reading and writing are held to the same rules. A last test covers RemoveAll,
 * which reaches duplicates that Set leaves alone. The cases share no state, as each parses its own
 * text.
 */
#include "ini_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::settings {
namespace {

struct LookupCase {
    const char* name;
    std::string text;
    // No value and an empty value are different results: "account=" expects "", while a line
    // "account" without the equals sign expects nullopt.
    std::optional<std::string> account;  // the value of account in section tolvex
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase; without it a failure would show the struct as raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class IniFileLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniFileLookup, FindsTheValueAsTheReaderDeliversIt) {
    EXPECT_EQ(IniFile::Parse(GetParam().text).Lookup("tolvex", "account"), GetParam().account);
}

// Stripping takes blanks and control characters up to \x1f but not \x7f, so in
// BlanksAndControlsStripped the blank before \x7f is inside the value and stays. Quotes come off
// after that, one matching pair only: \" me \" keeps its inner blanks. With duplicate sections
// only the first is searched, so an account in the second is not found. "[tolvex] ;" does not end
// in a bracket and opens no section, which leaves its account outside any.
const LookupCase kLookupCases[] = {
    {"CrLf", "[tolvex]\r\naccount=me\r\n", "me"},
    {"LoneLf", "[tolvex]\naccount=me\n", "me"},
    {"LoneCr", "[tolvex]\raccount=me\r", "me"},
    {"NoEndOnLastLine", "[tolvex]\r\naccount=me", "me"},
    {"BlanksAndControlsStripped", " \t[tolvex]\x01\r\n \t account \x1f= \tme too \x7f\r\n",
     "me too \x7f"},
    {"EqualsInValue", "[tolvex]\r\naccount = a=b =c\r\n", "a=b =c"},
    {"EmptyValue", "[tolvex]\r\naccount=\r\n", ""},
    {"DoubleQuotes", "[tolvex]\r\naccount=\" me \"\r\n", " me "},
    {"SingleQuotes", "[tolvex]\r\naccount='me'\r\n", "me"},
    {"OnlyOnePairOfQuotes", "[tolvex]\r\naccount=\"\"me\"\"\r\n", "\"me\""},
    {"QuotesThatDiffer", "[tolvex]\r\naccount=\"me'\r\n", "\"me'"},
    {"LoneQuote", "[tolvex]\r\naccount=\"\r\n", "\""},
    {"EmptyQuotes", "[tolvex]\r\naccount=''\r\n", ""},
    {"Utf8Value", "[tolvex]\r\naccount=使用者\r\n", "使用者"},
    {"NamesIgnoreAsciiCase", "[ToLvEx]\r\nACCount=me\r\n", "me"},
    {"FirstDuplicateKey", "[tolvex]\r\naccount=first\r\nACCOUNT=second\r\n", "first"},
    {"FirstDuplicateSection", "[tolvex]\r\nx=1\r\n[tolvex]\r\naccount=second\r\n", std::nullopt},
    {"OtherSection", "[other]\r\naccount=me\r\n", std::nullopt},
    {"SectionAfterOther", "[other]\r\naccount=no\r\n[tolvex]\r\naccount=me\r\n", "me"},
    {"BeforeFirstSection", "account=me\r\n[tolvex]\r\n", std::nullopt},
    {"CommentIsNoEntry", "[tolvex]\r\n;account=me\r\n", std::nullopt},
    {"LineWithoutEquals", "[tolvex]\r\naccount\r\n", std::nullopt},
    {"EmptyHeaderStartsASection", "[tolvex]\r\n[]\r\naccount=me\r\n", std::nullopt},
    {"HeaderNameNotStripped", "[ tolvex ]\r\naccount=me\r\n", std::nullopt},
    {"HeaderMustEndInBracket", "[tolvex] ;\r\naccount=me\r\n", std::nullopt},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF[tolvex]\r\naccount=me\r\n", "me"},
};

// GoogleTest needs these names unique and made of letters and digits, so a new case must not have
// a blank or a dash in its name.
INSTANTIATE_TEST_SUITE_P(Cases, IniFileLookup, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RewriteCase {
    const char* name;
    std::string in;
    // An empty value removes the key, or adds nothing if there is none. An empty list tests what
    // parsing and writing alone do to the text.
    std::vector<std::pair<std::string, std::string>> edits;  // keys of section tolvex, in order
    std::string out;
};

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class IniFileRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(IniFileRewrite, WritesTheExactText) {
    IniFile file = IniFile::Parse(GetParam().in);
    for (const auto& [key, value] : GetParam().edits) file.Set("tolvex", key, value);
    EXPECT_EQ(file.Text(), GetParam().out);
    // What was set reads the same before and after writing.
    const IniFile written = IniFile::Parse(file.Text());
    // Compares the two lookups with each other, not with the value given to Set, since they may
    // rightly differ: " me " is written with its blanks but reads back as "me". After a removal
    // both may find the next duplicate.
    for (const auto& [key, value] : GetParam().edits) {
        EXPECT_EQ(file.Lookup("tolvex", key), written.Lookup("tolvex", key)) << key;
    }
}

// Blank lines of the input are dropped and one is written before each section that follows
// another, but none after top comments. A new key goes after the last line of its section,
// comments included. A value is cut at its first CR or LF: "evil\n[other]\nk1=overwritten" is
// written as "evil", so it can neither open a section nor change k1.
const RewriteCase kRewriteCases[] = {
    {"FromNothing",
     "",
     {{"userdomain", "host"},
      {"maindomain", "tolvex.example"},
      {"account", "me"},
      {"pass", ""},
      {"autoupdate", "1"}},
     "[tolvex]\r\nuserdomain=host\r\nmaindomain=tolvex.example\r\naccount=me\r\nautoupdate=1\r\n"},
    {"EmptyValueCreatesNothing", "", {{"account", ""}}, ""},
    {"EmptyValueRemovesKeySectionStays",
     "[tolvex]\r\naccount=me\r\n",
     {{"account", ""}},
     "[tolvex]\r\n"},
    {"UpdatedInPlaceKeepingSpelling",
     "[ToLvEx]\r\nACCOUNT=old\r\nother=1\r\n",
     {{"account", "new"}},
     "[ToLvEx]\r\nACCOUNT=new\r\nother=1\r\n"},
    {"NewKeyAtEndOfItsSection",
     "[tolvex]\r\nx=1\r\n;about x\r\n[other]\r\ny=2\r\n",
     {{"account", "me"}},
     "[tolvex]\r\nx=1\r\n;about x\r\naccount=me\r\n\r\n[other]\r\ny=2\r\n"},
    {"NewSectionAtEnd",
     "[other]\r\ny=2\r\n",
     {{"account", "me"}},
     "[other]\r\ny=2\r\n\r\n[tolvex]\r\naccount=me\r\n"},
    {"OnlyFirstDuplicateUpdated",
     "[tolvex]\r\naccount=a\r\naccount=b\r\n[TOLVEX]\r\naccount=c\r\n",
     {{"account", "new"}},
     "[tolvex]\r\naccount=new\r\naccount=b\r\n\r\n[TOLVEX]\r\naccount=c\r\n"},
    {"OnlyFirstDuplicateRemoved",
     "[tolvex]\r\naccount=a\r\nAccount=b\r\n",
     {{"account", ""}},
     "[tolvex]\r\nAccount=b\r\n"},
    {"Normalised",
     "\n\n  [tolvex]  \n\n\n\t key  =  value \r\n\r\n\r\n[other]\r\n\r\n",
     {},
     "[tolvex]\r\nkey=value\r\n\r\n[other]\r\n"},
    {"QuotesAndEqualsKept",
     "[tolvex]\nq = \"a b\"\nx = a=b\nempty =\n",
     {},
     "[tolvex]\r\nq=\"a b\"\r\nx=a=b\r\nempty=\r\n"},
    {"ValueWrittenAsGiven",
     "[tolvex]\r\n",
     {{"account", "\"quoted\" =x"}},
     "[tolvex]\r\naccount=\"quoted\" =x\r\n"},
    {"LineBreakEndsTheValue",
     "[tolvex]\r\n[other]\r\nk1=v\r\n",
     {{"account", "evil\n[other]\nk1=overwritten"}, {"userdomain", "a\rb"}, {"pass", "c\r\nd"}},
     "[tolvex]\r\naccount=evil\r\nuserdomain=a\r\npass=c\r\n\r\n[other]\r\nk1=v\r\n"},
    {"LineBreakFirstLeavesNoValue",
     "[tolvex]\r\naccount=old\r\n",
     {{"account", "\n[other]"}},
     "[tolvex]\r\n"},
    {"BlanksAroundValueWrittenAsGiven",
     "[tolvex]\r\n",
     {{"account", " me "}},
     "[tolvex]\r\naccount= me \r\n"},
    {"CommentWithEqualsKeptAsWritten",
     "[tolvex]\r\n; a = b\r\n;account=me\r\n",
     {{"account", "new"}},
     "[tolvex]\r\n; a = b\r\n;account=me\r\naccount=new\r\n"},
    {"LineWithoutEqualsKeptInPlace",
     "[tolvex]\n  stray words \naccount=old\n",
     {{"account", "new"}},
     "[tolvex]\r\nstray words\r\naccount=new\r\n"},
    {"LinesBeforeSectionKeptFromFirstComment",
     "junk\r\nkey=1\r\n ; top\r\nmore junk\r\n;second\r\n\r\n[tolvex]\r\naccount=me\r\n",
     {},
     "; top\r\nmore junk\r\n;second\r\n[tolvex]\r\naccount=me\r\n"},
    {"LinesBeforeSectionWithoutCommentDropped", "junk=1\r\n[tolvex]\r\n", {}, "[tolvex]\r\n"},
    // Only ';' begins a comment: a '#' line is an entry like any other.
    {"HashIsNoComment", "# top\r\n[tolvex]\r\n#key = value\r\n", {}, "[tolvex]\r\n#key=value\r\n"},
    {"SectionAppendedRightAfterTopComments",
     "; top\r\n",
     {{"account", "me"}},
     "; top\r\n[tolvex]\r\naccount=me\r\n"},
    {"ByteOrderMarkNotWritten",
     "\xEF\xBB\xBF[tolvex]\r\naccount=me\r\n",
     {},
     "[tolvex]\r\naccount=me\r\n"},
    {"CommentsAndOtherSectionsSurvive",
     ";top\r\n[Other]\r\nA = 1\r\n; about a\r\n[tolvex]\r\n;keep\r\naccount=old\r\nextra=2\r\n",
     {{"account", "new"}, {"userdomain", "host"}},
     ";top\r\n[Other]\r\nA=1\r\n; about a\r\n\r\n[tolvex]\r\n;keep\r\naccount=new\r\nextra=2\r\n"
     "userdomain=host\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniFileRewrite, ::testing::ValuesIn(kRewriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Set with an empty value removes the first match only; RemoveAll must take pass and PASS from
// both [tolvex] and [TOLVEX]. The longer key password, the comment ;pass=d and the pass of [other]
// stay, and the emptied [TOLVEX] keeps its header.
TEST(IniFileRemoveAll, TakesEveryOccurrenceOfThatKeyAlone) {
    IniFile file = IniFile::Parse(
        "[tolvex]\r\npass=a\r\naccount=me\r\nPASS=b\r\npassword=c\r\n;pass=d\r\n"
        "[other]\r\npass=e\r\n[TOLVEX]\r\npass=f\r\n");
    file.RemoveAll("tolvex", "pass");
    EXPECT_EQ(file.Text(),
              "[tolvex]\r\naccount=me\r\npassword=c\r\n;pass=d\r\n\r\n[other]\r\npass=e\r\n"
              "\r\n[TOLVEX]\r\n");
}

}  // namespace
}  // namespace tolvex::settings
