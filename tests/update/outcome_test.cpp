/*
 * Checks, without any network, how missing input and result codes become an UpdateOutcome, and how
 * a time stamp is written. CheckFields yields an outcome only when a field is missing,
 * OutcomeForCode yields one for each code, and both are compared by kind, text and reply text.
 */
#include <gtest/gtest.h>

#include "input_check.h"
#include "result_outcome.h"

namespace tolvex::update {
namespace {

struct MissingCase {
    const char* name;
    UpdateFields fields;
    std::string message;  // empty: nothing missing
};

class InputCheckTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(InputCheckTest, ReportsTheFirstMissingField) {
    const MissingCase& c = GetParam();
    // The mode changes only the kind of outcome; the message must be the same in both.
    for (UpdateMode mode : {UpdateMode::Interactive, UpdateMode::Quiet}) {
        std::optional<UpdateOutcome> outcome = CheckFields(mode, c.fields);
        if (c.message.empty()) {
            EXPECT_FALSE(outcome.has_value());
            continue;
        }
        // ASSERT leaves the test here on failure, because the lines below dereference the outcome.
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->Kind, mode == UpdateMode::Interactive ? OutcomeKind::ShowWarning
                                                                 : OutcomeKind::ShowStatus);
        EXPECT_EQ(outcome->Text, c.message);
        EXPECT_FALSE(outcome->ReplyText.has_value());
    }
}

// The first empty field decides: with account and password both empty, only the account is
// reported. An empty second field passes, and a single space counts as filled in.
INSTANTIATE_TEST_SUITE_P(
    Fields, InputCheckTest,
    ::testing::Values(MissingCase{"AllEmpty", {"", "", "", ""}, "網域名稱空白"},
                      MissingCase{"AccountAndPassword", {"h", "d", "", ""}, "帳號空白"},
                      MissingCase{"Password", {"h", "d", "a", ""}, "密碼空白"},
                      MissingCase{"ParentDomainNotExamined", {"h", "", "a", "p"}, ""},
                      MissingCase{"SpacesAreText", {" ", "d", " ", " "}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct CodeCase {
    const char* name;
    std::string code;
    OutcomeKind kind;
    std::string text;
};

class OutcomeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(OutcomeTest, MatchesTheCode) {
    // The time shows up only in the text for code 0, but the reply text is handed on for every
    // code, even those that keep the status.
    UpdateOutcome outcome = OutcomeForCode(GetParam().code, {2026, 1, 2, 3, 4}, {}, "body");
    EXPECT_EQ(outcome.Kind, GetParam().kind);
    EXPECT_EQ(outcome.Text, GetParam().text);
    EXPECT_EQ(outcome.ReplyText, "body");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, OutcomeTest,
    ::testing::Values(CodeCase{"Success", "0", OutcomeKind::ShowStatus,
                               "2026/01/02 03:04 更新成功"},
                      CodeCase{"WrongDomain", "1", OutcomeKind::ShowStatus, "網域名稱錯誤"},
                      CodeCase{"Unknown", "2", OutcomeKind::ShowStatus, "未知錯誤"},
                      CodeCase{"WrongAccount", "3", OutcomeKind::ShowStatus, "帳號密碼錯誤"},
                      CodeCase{"Other", "4", OutcomeKind::KeepStatus, ""},
                      CodeCase{"Empty", "", OutcomeKind::KeepStatus, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeStampTest, UsesTheRegionalSeparators) {
    EXPECT_EQ(FormatTimeStamp({2026, 12, 31, 23, 59}, {"-", "."}), "2026-12-31 23.59");
    // Default separators are a slash and a colon, and the year is padded to four digits: 987
    // becomes 0987.
    EXPECT_EQ(FormatTimeStamp({987, 1, 1, 0, 0}, {}), "0987/01/01 00:00");
}

}  // namespace
}  // namespace tolvex::update
