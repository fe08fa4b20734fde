#pragma once

#include <string>
#include <string_view>

#include "update_client.h"

namespace tolvex::update {

// The path of the service's update page.
inline constexpr std::string_view kUpdatePath = "/do_updateip.php";

// Returns the bytes of value with every byte other than an RFC 3986 unreserved character
// (letters, digits, - . _ ~) written as "%" and two upper-case hexadecimal digits.
std::string PercentEncode(std::string_view value);

// Returns "/do_updateip.php?account=..&pass=..&userdomain=..&maindomain=..", each value
// percent-encoded. Never throws except std::bad_alloc.
std::string RequestTarget(const UpdateFields& fields);

}  // namespace tolvex::update
