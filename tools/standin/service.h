#pragma once

#include <string>
#include <string_view>

namespace tolvex::standin {

// The demo account that the stand-in accepts.
struct Account {
    std::string name;
    std::string password;
};

// What the stand-in sends back for one request.
struct Answer {
    unsigned status = 200;
    std::string contentType;
    std::string body;
    std::string resultCode;  // the update page's code, empty for other pages
};

// Answers a GET of target (path and query, as sent) the way the service does: the update page
// with its result code, the registration page, or 404 for anything else. Never throws for any
// target, however malformed.
Answer AnswerGet(std::string_view target, const Account& account);

// The target with the value of every "pass" query key replaced by "***", for logging.
std::string MaskPassword(std::string_view target);

}  // namespace tolvex::standin
