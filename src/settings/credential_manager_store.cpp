// The password in the Windows Credential Manager: one generic credential of the current user,
// which Windows keeps encrypted with the user's logon secret.
#include <windows.h>
// after windows.h, whose types it uses
#include <wincred.h>

#include <memory>

#include "secret_store.h"
#include "settings_failure.h"
#include "system_message.h"

namespace tolvex::settings {
namespace {

// The entry of section "tolvex", key "pass", as on the other platforms.
constexpr const wchar_t* kTargetName = L"tolvex/pass";
constexpr const wchar_t* kComment = L"Tolvex Client password";

struct CredentialFree {
    void operator()(CREDENTIALW* credential) const { ::CredFree(credential); }
};

[[noreturn]] void Fail(const char* what, DWORD error) {
    throw SettingsFailure(std::string(what) + " the secret store: " + win32::SystemMessage(error));
}

class CredentialManagerStore final : public SecretStore {
  public:
    std::optional<std::string> Lookup() override {
        // Any failure reads as "no entry": the caller then falls back to the file, and saving
        // reports the cause.
        CREDENTIALW* raw = nullptr;
        if (!::CredReadW(kTargetName, CRED_TYPE_GENERIC, 0, &raw)) return std::nullopt;
        const std::unique_ptr<CREDENTIALW, CredentialFree> credential(raw);
        return std::string(reinterpret_cast<const char*>(credential->CredentialBlob),
                           credential->CredentialBlobSize);
    }

    void Store(const std::string& password) override {
        // The blob holds the UTF-8 bytes as they are, every byte kept.
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = const_cast<wchar_t*>(kTargetName);
        credential.Comment = const_cast<wchar_t*>(kComment);
        credential.CredentialBlobSize = static_cast<DWORD>(password.size());
        credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(password.data()));
        // This user on this machine: the password does not roam to other machines.
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        if (!::CredWriteW(&credential, 0))
            Fail("Unable to store the password in", ::GetLastError());
    }

    void Remove() override {
        if (::CredDeleteW(kTargetName, CRED_TYPE_GENERIC, 0)) return;
        const DWORD error = ::GetLastError();
        if (error != ERROR_NOT_FOUND) Fail("Unable to remove the password from", error);
    }
};

}  // namespace

std::unique_ptr<SecretStore> MakePlatformSecretStore() {
    return std::make_unique<CredentialManagerStore>();
}

}  // namespace tolvex::settings
