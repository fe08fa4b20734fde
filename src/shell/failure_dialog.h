#pragma once

#include <exception>
#include <functional>
#include <string>

namespace tolvex::shell {

// The application title: the task-bar button's text and the failure dialog's title.
inline constexpr char kApplicationTitle[] = "Tolvex Client";

// The title of the warning dialog of an interactive update's missing input.
inline constexpr char kWarningTitle[] = "錯誤";

// The exit code when the user ends the program from the dialog for unhandled failures.
inline constexpr int kKilledExitCode = 3;

// The text of the dialog for unhandled failures for a failure's message: the message with a "."
// added unless it ends with one (or with "。"), two CRs, then the two lines that say what OK and
// Cancel do.
std::string FailureDialogText(const std::string& message);

// Runs an event handler so that nothing it throws goes further: the failure's message goes to
// report ("Unknown failure" for what is no std::exception). Returns true when the handler ran
// to its end.
template <typename Handler, typename Report>
bool RunGuarded(Handler&& handler, Report&& report) noexcept {
    try {
        handler();
        return true;
    } catch (const std::exception& failure) {
        report(std::string(failure.what()));
    } catch (...) {
        report(std::string("Unknown failure"));
    }
    return false;
}

}  // namespace tolvex::shell
