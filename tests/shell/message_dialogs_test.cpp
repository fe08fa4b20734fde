// The text of the dialog for unhandled failures, and the guard through which a handler's failure
// reaches it.
#include "message_dialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "main_window_presenter.h"

namespace tolvex::shell {
namespace {

// Pins the wording of two dialog texts and the outcome of a guarded call. The parameterised cases
// compare a whole failure text with the case's first part plus this ending, so a change to either
// part shows. The two tests after them stand alone: one checks a dialog field by field, the other
// runs three handlers that share one list of reports.
constexpr char kRest[] =
    "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";

struct FullStopCase {
    const char* name;
    std::string message;
    // The expected text up to kRest, full stop included.
    std::string first;
};

class FailureDialogText_AddsOneFullStop : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(FailureDialogText_AddsOneFullStop, BeforeTheTwoLines) {
    EXPECT_EQ(FailureDialogText(GetParam().message), GetParam().first + kRest);
}

// A full stop counts only as the very last character: the blank in "Read timed out. " hides it, so
// a second one is expected. The "%" signs would change if the message were used as a format
// string.
INSTANTIATE_TEST_SUITE_P(
    Messages, FailureDialogText_AddsOneFullStop,
    ::testing::Values(
        FullStopCase{"EndsWithAFullStop", "Connection Closed Gracefully.",
                     "Connection Closed Gracefully."},
        FullStopCase{"StatusLine", "HTTP/1.1 404 Not Found", "HTTP/1.1 404 Not Found."},
        FullStopCase{"SocketErrorOverTwoLines", "Socket Error # 10061\r\nConnection refused.",
                     "Socket Error # 10061\r\nConnection refused."},
        FullStopCase{"EndsWithAnIdeographicFullStop", "密碼沒有儲存。", "密碼沒有儲存。"},
        FullStopCase{"Empty", "", "."},
        FullStopCase{"EndsWithAFullStopAndABlank", "Read timed out. ", "Read timed out. ."},
        FullStopCase{"FormatCharactersStayAsTheyAre", "100%s %1", "100%s %1."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartFailureDialog, SaysTheMessageWithOkAlone) {
    const MessageDialog dialog =
        StartFailureDialog("Unable to create a window of the class \"EDIT\": Not enough memory");
    EXPECT_EQ(dialog.icon, DialogIcon::Error);
    EXPECT_EQ(dialog.title, "Tolvex Client");
    EXPECT_EQ(dialog.text, "Unable to create a window of the class \"EDIT\": Not enough memory.");
    EXPECT_EQ(dialog.buttons, std::vector<DialogButton>{DialogButton::Ok});
    EXPECT_EQ(dialog.escapeButton, DialogButton::Ok);
}

TEST(RunGuarded, ReportsWhatAHandlerThrowsAndGoesOn) {
    std::vector<std::string> reported;
    const auto report = [&](const std::string& message) { reported.push_back(message); };
    EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("Unable to create file"); }, report));
    // An int carries no message, so the fixed text "Unknown failure" is expected in its place.
    EXPECT_FALSE(RunGuarded([] { throw 42; }, report));
    bool ran = false;
    EXPECT_TRUE(RunGuarded([&] { ran = true; }, report));
    EXPECT_TRUE(ran);
    // Three runs leave two entries, in call order: the handler that succeeds reports nothing.
    EXPECT_EQ(reported, (std::vector<std::string>{"Unable to create file", "Unknown failure"}));
}

}  // namespace
}  // namespace tolvex::shell
