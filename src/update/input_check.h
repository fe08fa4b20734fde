#pragma once

#include <optional>

#include "update_client.h"

namespace tolvex::update {

// Returns the outcome that reports the first missing field (host label, then account, then
// password; the parent domain is never examined), or nullopt when none is missing. A field is
// missing only when it is empty: spaces count as text. The outcome carries no ReplyText.
std::optional<UpdateOutcome> CheckFields(UpdateMode mode, const UpdateFields& fields);

}  // namespace tolvex::update
