// Runs one LoadSettings or SaveSettings with the real Secret Service store in a process of its
// own, so that a test can run it as another user or against another session bus.
//   settings_probe load EXECUTABLE PARENT_DOMAIN
//   settings_probe save EXECUTABLE USERDOMAIN MAINDOMAIN ACCOUNT PASS AUTOUPDATE(0|1) [keep]
// "keep" saves with keepStoredPass set. Prints the loaded values one per line, or the failure's
// message; exits 1 on a failure.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

#include "settings.h"

using namespace tolvex::settings;

int main(int argc, char** argv) {
    // The settings tests' service (tests/support/keyring.h).
    const auto store = MakePlatformSecretStore("settings-tests.example");
    try {
        if (argc == 4 && std::strcmp(argv[1], "load") == 0) {
            const StoredSettings values = LoadSettings(argv[2], argv[3], *store);
            for (const TextKey& text : kTextKeys) {
                std::cout << text.key << "=" << values.*text.value << "\n";
            }
            std::cout << kPassKey << "=" << values.pass << "\n"
                      << kAutoupdateKey << "=" << values.autoupdate << "\n"
                      << "keepStoredPass=" << values.keepStoredPass << "\n";
            return 0;
        }
        // The program, "save", the executable, the texts, the password, the flag and "keep".
        const std::size_t saveArgs = 3 + std::size(kTextKeys) + 2;
        const bool keep = static_cast<std::size_t>(argc) == saveArgs + 1 &&
                          std::strcmp(argv[saveArgs], "keep") == 0;
        if ((static_cast<std::size_t>(argc) == saveArgs || keep) &&
            std::strcmp(argv[1], "save") == 0) {
            StoredSettings values;
            char** arg = argv + 3;
            for (const TextKey& text : kTextKeys) values.*text.value = *arg++;
            values.pass = *arg++;
            values.autoupdate = (*arg)[0] == '1';
            values.keepStoredPass = keep;
            SaveSettings(argv[2], values, *store);
            return 0;
        }
    } catch (const SettingsFailure& failure) {
        std::cout << failure.what() << "\n";
        return 1;
    }
    std::cerr << "usage: settings_probe load EXECUTABLE PARENT_DOMAIN\n"
                 "       settings_probe save EXECUTABLE USERDOMAIN MAINDOMAIN ACCOUNT PASS 0|1 "
                 "[keep]\n";
    return 2;
}
