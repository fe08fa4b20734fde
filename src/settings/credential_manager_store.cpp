// The password in the Windows Credential Manager: one generic credential of the current user,
// which Windows keeps encrypted with the user's logon secret.
#include <windows.h>
// after windows.h, whose types it uses
#include <wincred.h>

#include <memory>
#include <utility>

#include "secret_store.h"
#include "settings_failure.h"
#include "system_message.h"
#include "utf16_text.h"

namespace tolvex::settings {
namespace {

// The entry of section "tolvex", key "pass" and the service, as on the other platforms.
constexpr const wchar_t* kTargetNamePrefix = L"tolvex/pass/";
constexpr const wchar_t* kComment = L"Tolvex Client password";

struct CredentialFree {
    void operator()(CREDENTIALW* credential) const { ::CredFree(credential); }
};

[[noreturn]] void Fail(const char* what, DWORD error) {
    throw SettingsFailure(std::string(what) + " the secret store: " + win32::SystemMessage(error));
}

class CredentialManagerStore final : public SecretStore {
  public:
    explicit CredentialManagerStore(const std::string& service)
        : targetName_(kTargetNamePrefix + win32::Utf8ToUtf16(service)) {}

    SecretLookup Lookup() override {
        // Any other failure leaves the password unread: saving then leaves the entry alone.
        CREDENTIALW* raw = nullptr;
        if (!::CredReadW(targetName_.c_str(), CRED_TYPE_GENERIC, 0, &raw)) {
            return {::GetLastError() == ERROR_NOT_FOUND ? SecretLookup::Result::NoEntry
                                                        : SecretLookup::Result::Unreadable,
                    {}};
        }
        const std::unique_ptr<CREDENTIALW, CredentialFree> credential(raw);
        return {SecretLookup::Result::Found,
                std::string(reinterpret_cast<const char*>(credential->CredentialBlob),
                            credential->CredentialBlobSize)};
    }

    void Store(const std::string& password) override {
        // The blob holds the UTF-8 bytes as they are, every byte kept.
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = const_cast<wchar_t*>(targetName_.c_str());
        credential.Comment = const_cast<wchar_t*>(kComment);
        credential.CredentialBlobSize = static_cast<DWORD>(password.size());
        credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(password.data()));
        // This user on this machine: the password does not roam to other machines.
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        if (!::CredWriteW(&credential, 0))
            Fail("Unable to store the password in", ::GetLastError());
    }

    void Remove() override {
        if (::CredDeleteW(targetName_.c_str(), CRED_TYPE_GENERIC, 0)) return;
        const DWORD error = ::GetLastError();
        if (error != ERROR_NOT_FOUND) Fail("Unable to remove the password from", error);
    }

  private:
    std::wstring targetName_;
};

}  // namespace

std::unique_ptr<SecretStore> MakePlatformSecretStore(std::string service) {
    return std::make_unique<CredentialManagerStore>(service);
}

}  // namespace tolvex::settings
