// Just enough JSON for the suite's files: objects, arrays, strings and null.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvex::tools {

struct JsonValue {
    enum class Kind { Null, String, Array, Object };

    Kind kind = Kind::Null;
    std::string text;                                        // a String's UTF-8 bytes
    std::vector<JsonValue> items;                            // an Array's elements
    std::vector<std::pair<std::string, JsonValue>> members;  // an Object's, in file order

    // The member named key of an Object, or nullptr.
    const JsonValue* Find(std::string_view key) const;
};

// Parses a whole JSON text. Throws std::runtime_error naming the offset of the first fault,
// including for numbers and booleans, which the suite does not use.
JsonValue ParseJson(std::string_view text);

}  // namespace tolvex::tools
