// Runs one LoadSettings or SaveSettings with the real Secret Service store in a process of its
// own, so that a test can run it as another user or against another session bus.
//   settings_probe load EXECUTABLE PARENT_DOMAIN
//   settings_probe save EXECUTABLE USERDOMAIN MAINDOMAIN ACCOUNT PASS AUTOUPDATE(0|1) [keep]
//   settings_probe limit BYTES save ...
// "keep" saves with the password unread; "limit" lets the process write no file beyond BYTES, so
// that a write fails part-way for real, as on a full disk. Prints the loaded values one per line,
// or the failure's message; exits 1 on a failure.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>

#include "settings.h"

using namespace tolvex::settings;

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "limit") == 0) {
        const rlimit limit{std::strtoul(argv[2], nullptr, 10), RLIM_INFINITY};
        // The write past the limit then fails with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    // The settings tests' service (tests/support/keyring.h).
    const auto store = MakePlatformSecretStore("settings-tests.example");
    try {
        if (argc == 4 && std::strcmp(argv[1], "load") == 0) {
            const StoredSettings values = LoadSettings(argv[2], argv[3], *store);
            for (std::size_t i = 0; i < std::size(kTextKeys); ++i) {
                std::cout << kTextKeys[i].key << "=" << values.texts[i].loaded << "\n";
            }
            std::cout << kPassKey << "=" << values.pass.loaded << "\n"
                      << kAutoupdateKey << "=" << values.autoupdate.loaded << "\n"
                      << "passUnread=" << values.pass.unread << "\n";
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
            for (auto& text : values.texts) text.loaded = *arg++;
            values.pass.loaded = *arg++;
            values.autoupdate.loaded = (*arg)[0] == '1';
            values.pass.unread = keep;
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
