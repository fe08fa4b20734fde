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

// Answers a request for target (path and query, as sent) the way the service does: a GET of the
// update page with its result code or of the registration page, 404 for anything else. Never
// throws for any target, however malformed.
Answer AnswerRequest(std::string_view method, std::string_view target, const Account& account);

// The target with the value of every "pass" query key replaced by "***", for logging.
std::string MaskPassword(std::string_view target);

}  // namespace tolvex::standin
