#pragma once

#include <memory>
#include <string>

namespace tolvex::settings {

// What a lookup of the password found.
struct SecretLookup {
    enum class Result {
        Found,       // password holds the stored password
        NoEntry,     // the store was read and holds no entry
        Unreadable,  // no store to ask (no session bus, no Secret Service) or the entry is locked
    };
    Result result = Result::NoEntry;
    std::string password;
};

// The per-user store that holds the password, so it never lands in the settings file: one entry
// for the program. Another platform's store is one more implementation of this class.
class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // The stored password, or why there is none. Never throws SettingsFailure. The desktop may ask
    // the user to unlock the entry first; declining leaves it Unreadable.
    virtual SecretLookup Lookup() = 0;
    // Stores the password, replacing any earlier one. Throws SettingsFailure naming the cause
    // when the store cannot be reached (kNoSecretStoreMessage when the desktop has none or its
    // session bus does not answer); the message never holds the password.
    virtual void Store(const std::string& password) = 0;
    // Deletes the entry if there is one. A missing entry is no failure, nor is a desktop without
    // a store, which can hold no entry to delete. Throws SettingsFailure naming the cause when
    // the store fails or the entry is locked.
    virtual void Remove() = 0;
};

// Why a password could not be stored on a desktop that has no secret store at all.
inline constexpr char kNoSecretStoreMessage[] =
    "這個桌面沒有可以保存密碼的 Secret Service，所以密碼沒有儲存，也沒有改存到設定檔裡。"
    "請先啟動提供 Secret Service 的程式（例如 gnome-keyring、KWallet 或 KeePassXC）再關閉視窗；"
    "或清除密碼欄位，不儲存密碼就關閉。";

// The platform's per-user store, chosen by the build, holding the password of the service named
// by service ("host", or "host:port" for a port other than 80), so that builds for different
// services never share a password. Elsewhere than on Windows: the desktop's Secret Service
// (libsecret, synchronous calls, so no event loop runs meanwhile; each waits only while the
// service stays on the bus and the bus answers, two minutes at most; a bus that stops answering
// counts as no store), the entry with the attributes section "tolvex", key "pass" and service in
// the default collection. On Windows: the
// Credential Manager, the current user's generic credential "tolvex/pass/" + service.
std::unique_ptr<SecretStore> MakePlatformSecretStore(std::string service);

}  // namespace tolvex::settings
