/*
 * Wraps a store whose first lookup runs on another thread; early_.valid() tells whether its answer
 * is still untaken.
 */
#include "lookup_ahead_store.h"

#include <system_error>

namespace tolvex::shell {

LookupAheadStore::LookupAheadStore(std::unique_ptr<settings::SecretStore> store)
    : store_(std::move(store)) {
    try {
        early_ = std::async(std::launch::async, [store = store_.get()] { return store->Lookup(); });
    } catch (const std::system_error&) {
        // No thread to be had: the lookup runs when it is asked for.
    }
}

LookupAheadStore::~LookupAheadStore() {
    // Calling get() here would rethrow a failed lookup's exception out of the destructor and end
    // the program.
    if (early_.valid()) early_.wait();
}

settings::SecretLookup LookupAheadStore::Lookup() {
    if (early_.valid()) return early_.get();
    return store_->Lookup();
}

void LookupAheadStore::Store(const std::string& password) {
    Settle();
    store_->Store(password);
}

void LookupAheadStore::Remove() {
    Settle();
    store_->Remove();
}

void LookupAheadStore::Settle() {
    // get() empties the future even when it throws, so a second try reaches the store.
    if (early_.valid()) early_.get();
}

}  // namespace tolvex::shell
