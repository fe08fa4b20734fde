// Runs one LoadSettings or SaveSettings with the real Secret Service store in a process of its
// own, so that a test can run it as another user or against another session bus.
//   settings_probe load EXECUTABLE PARENT_DOMAIN
//   settings_probe save EXECUTABLE USERDOMAIN MAINDOMAIN ACCOUNT PASS AUTOUPDATE(0|1) [keep]
// "keep" saves with keepStoredPass set. Prints the loaded values one per line, or the failure's
// message; exits 1 on a failure.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "settings.h"

using namespace tolvex::settings;

int main(int argc, char** argv) {
    // The settings tests' service (tests/settings/keyring.h).
    const auto store = MakeSecretServiceStore("settings-tests.example");
    try {
        if (argc == 4 && std::strcmp(argv[1], "load") == 0) {
            const StoredSettings values = LoadSettings(argv[2], argv[3], *store);
            std::cout << "userdomain=" << values.userdomain << "\nmaindomain=" << values.maindomain
                      << "\naccount=" << values.account << "\npass=" << values.pass
                      << "\nautoupdate=" << values.autoupdate
                      << "\nkeepStoredPass=" << values.keepStoredPass << "\n";
            return 0;
        }
        const bool keep = argc == 9 && std::strcmp(argv[8], "keep") == 0;
        if ((argc == 8 || keep) && std::strcmp(argv[1], "save") == 0) {
            SaveSettings(argv[2], {argv[3], argv[4], argv[5], argv[6], argv[7][0] == '1', keep},
                         *store);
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
