#pragma once

#include <stdexcept>

namespace tolvex::settings {

// Reading or writing the settings failed; what() is the text shown to the user. It never holds
// the password.
class SettingsFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace tolvex::settings
