/*
 * Writes HTTP replies out byte by byte and pairs them with what an update must make of them. Small
 * builders make a page, wrap it in a header and count its length, and two tables use them: one of
 * replies that lead to an outcome, one of replies that end in a failure message. The expected
 * texts with a time in them hold only for a client whose clock is FixedTime(). FailureOf() turns a
 * failed update into plain text that can be compared with the second table. Both tables are built
 * on first use and then shared as constants.
 */
#include "reply_cases.h"

namespace tolvex::update::cases {

using namespace std::string_literals;

// The values go in by position, so their order must follow the members of UpdateFields.
UpdateFields Fields() { return {"myhost", "tolvex.example", "me", "secret"}; }

// Only an ExchangeFailure becomes text. An exception of an unrelated type passes through to the
// caller, so the test stops on it instead of comparing a misleading message.
std::string FailureOf(UpdateClient& client) {
    try {
        // The result is dropped, because only whether the call throws matters here.
        client.RunUpdate(UpdateMode::Quiet, Fields());
    } catch (const ExchangeFailure& failure) {
        return failure.Message();
    }
    // No row of FailureCases() expects this text, so an update that succeeds by mistake shows up
    // as a mismatch.
    return "(no failure)";
}

// Month, day, hour and minute have one digit each, so the expected texts also check the padding
// with zeros: 3, 7, 9 and 5 appear as "03", "07", "09:05". A change here must be carried into
// kSuccess and the RegionalSeparators row.
LocalDateTime FixedTime() { return {2026, 3, 7, 9, 5}; }

std::string Page(char code) {
    // The first literal is made a std::string before code is added; adding a char to a bare
    // literal would move the pointer instead of appending. With a one-byte code the page is 60
    // bytes.
    return std::string("<html><head>\r\n<meta name=\"repy\" content=\"") + code +
           "\">\r\n</head></html>";
}

// The given fields go before Content-Length, so a last field without its CR LF would swallow that
// line into its own value, and the reply would lose its length. With no fields, Content-Length
// directly follows the status line.
std::string Ok(std::string_view body, std::string_view fields) {
    // The length counts bytes as sent, before any charset is decoded: "caf\xE9 " and a page make 5
    // + 60 = 65, although the same text takes 66 bytes in UTF-8.
    return "HTTP/1.1 200 OK\r\n" + std::string(fields) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

namespace {

// ASCII text as UTF-16 in little-endian order.
std::string Utf16Le(std::string_view ascii) {
    std::string wide;
    // The pair is appended as a list of two chars, because a string literal holding the zero byte
    // would end at it. 'A' becomes 41 00, no byte order mark is added, and a page grows from 60 to
    // 120 bytes.
    for (char c : ascii) wide.append({c, '\0'});
    return wide;
}

// A success reply whose header, from the status line to the empty line, is headerSize bytes.
std::string OkWithHeaderOf(std::size_t headerSize, std::string_view body) {
    const std::string start =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nX-Pad: ";
    const std::string end = "\r\n\r\n";
    // The padding fills what the fixed parts leave. For a 60-byte page, start has 44 bytes and end
    // has 4, so a header of 1048576 bytes gets 1048528 of 'p'. headerSize must not be below the
    // two sizes together: the subtraction is unsigned and would wrap round to a huge count.
    return start + std::string(headerSize - start.size() - end.size(), 'p') + end +
           std::string(body);
}

// The same, with every line ended by LF alone and the padding in many short fields: the header
// that the parser sees, with CR LF ends, is longer than the one received.
std::string OkWithBareLineFeedHeaderOf(std::size_t headerSize, std::string_view body) {
    std::string header = "HTTP/1.1 200 OK\nContent-Length: " + std::to_string(body.size()) + "\n";
    // A short field means many lines, and each line gains one byte when its LF is counted as CR
    // LF.
    const std::string field = "X-Pad: p\n";
    while (header.size() + field.size() + 1 < headerSize - field.size()) header += field;
    // The loop stops with 11 to 19 bytes left, of which "X-End: " and the two line feeds take 9,
    // so the value has 2 to 10 bytes and is not empty. For 1 MiB and a 60-byte page, the first two
    // lines take 35 bytes and 116503 padding fields bring that to 1048562, which leaves 5 of 'e'.
    header += "X-End: " + std::string(headerSize - header.size() - 9, 'e') + "\n\n";
    return header + std::string(body);
}

}  // namespace

// A row gives the reply, the outcome's kind, the status text and the decoded body; the time format
// stays at its default except in RegionalSeparators. The page's code picks the text: 0 is success,
// 1 and 3 are two different errors, 7 is unknown and keeps the old status, and a body without the
// marker gives a text of its own. Chunk sizes are hexadecimal: in Chunked, 5 covers "<meta", 15
// means the 21 bytes up to "content=", and 3 covers the quoted code. A changed piece needs its
// size changed too.
const std::vector<ReplyCase>& ReplyCases() {
    // Built once, on the first call, which copies kSuccess into the rows; that string must exist
    // by then. Later calls share the same rows, including the two with headers of 1 MiB.
    static const std::vector<ReplyCase> kCases{

        ReplyCase{"ContentLength", Ok(Page('0')), OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"RegionalSeparators", Ok(Page('0')), OutcomeKind::ShowStatus,
                  "2026-03-07 09.05 更新成功", Page('0'), TimeStampFormat{"-", "."}},
        ReplyCase{"Chunked",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                  "5\r\n<meta\r\n15;ext=1\r\n name=\"repy\" content=\r\n3\r\n\"3\"\r\n0\r\n"
                  "Trailer: x\r\n\r\n",
                  OutcomeKind::ShowStatus, "帳號密碼錯誤", "<meta name=\"repy\" content=\"3\""},
        ReplyCase{"CloseDelimited", "HTTP/1.1 200 OK\r\n\r\n" + Page('1'), OutcomeKind::ShowStatus,
                  "網域名稱錯誤", Page('1')},
        ReplyCase{"ContinueThenReply", "HTTP/1.1 100 Continue\r\nX-A: b\r\n\r\n" + Ok(Page('0')),
                  OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"LineFeedsAlone",
                  "HTTP/1.1 200 OK\nContent-Length: " + std::to_string(Page('3').size()) +
                      "\r\n\n" + Page('3'),
                  OutcomeKind::ShowStatus, "帳號密碼錯誤", Page('3')},
        ReplyCase{"Status299IsSuccess",
                  "HTTP/1.1 299 Last\r\nContent-Length: " + std::to_string(Page('0').size()) +
                      "\r\n\r\n" + Page('0'),
                  OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", OutcomeKind::ShowStatus,
                  "未知錯誤", ""},
        // The code is the number after the first space, whatever surrounds it.
        ReplyCase{"NoReason", "HTTP/1.1 200\r\n\r\n" + Page('3'), OutcomeKind::ShowStatus,
                  "帳號密碼錯誤", Page('3')},
        ReplyCase{"OtherVersionSpelling", "http/1.1 200 OK\r\n\r\n" + Page('3'),
                  OutcomeKind::ShowStatus, "帳號密碼錯誤", Page('3')},
        ReplyCase{"EmptyBody", Ok(""), OutcomeKind::ShowStatus, "未知錯誤", ""},
        ReplyCase{"NoMarker", Ok("<html>hi</html>"), OutcomeKind::ShowStatus, "未知錯誤",
                  "<html>hi</html>"},
        ReplyCase{"UnknownCodeKeepsStatus", Ok(Page('7')), OutcomeKind::KeepStatus, "", Page('7')},
        ReplyCase{"NoCharsetIsLatin1", Ok("caf\xE9 " + Page('0')), OutcomeKind::ShowStatus,
                  kSuccess, "caf\xC3\xA9 " + Page('0')},
        ReplyCase{"Big5", Ok("\xBA\xF4" + Page('0'), "Content-Type: text/html; CHARSET=big5\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "網" + Page('0')},
        ReplyCase{"FieldNamesInAnyCase",
                  Ok("\xBA\xF4" + Page('0'), "content-type: text/html; charset=big5\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "網" + Page('0')},
        ReplyCase{"Utf16", Ok(Utf16Le(Page('0')), "Content-Type: text/html; charset=UTF-16\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"QuotedCharset",
                  Ok("\xE7\xB6\xB2" + Page('0'), "Content-Type: text/html;charset=\"UTF-8\"\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "網" + Page('0')},
        ReplyCase{"InvalidBytesNeverFail",
                  Ok("\xFF\xFE" + Page('0'), "Content-Type: text/html; charset=utf-8\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "\xEF\xBF\xBD\xEF\xBF\xBD" + Page('0')},
        // Only the whole header has a limit, whatever the length of one field.
        ReplyCase{"FieldsAbove64KiB",
                  Ok("\xBA\xF4" + Page('0'), "X-Pad: " + std::string(70000, 'a') +
                                                 "\r\nSet-Cookie: big=" + std::string(70000, 'b') +
                                                 "\r\nContent-Type: text/html; x=" +
                                                 std::string(70000, 'c') + "; charset=big5\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "網" + Page('0')},
        ReplyCase{"HeaderOfExactlyOneMiB", OkWithHeaderOf(kOneMiB, Page('0')),
                  OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"BareLineFeedHeaderOfOneMiB", OkWithBareLineFeedHeaderOf(kOneMiB, Page('0')),
                  OutcomeKind::ShowStatus, kSuccess, Page('0')},
        ReplyCase{"UndecodableCharsetIsLatin1",
                  Ok("\xE9" + Page('0'), "Content-Type: text/html; charset=x-no-such\r\n"),
                  OutcomeKind::ShowStatus, kSuccess, "\xC3\xA9" + Page('0')}};
    return kCases;
}

// The ending is part of what a row checks. With Hold, a client that wanted more bytes would report
// "Read timed out.", so any other message shows that it decided on what it had: HugeContentLength
// fails on the announced number alone. Sizes sit close to the limits. OpenLineFillsTheLimit has 24
// bytes before its padding, which makes exactly 1 MiB without a line end. In
// ChunkFramingOverTheLimit, fffffe is 16777214, two bytes under 16 MiB, and 15 bytes of framing
// carry the body past it.
const std::vector<FailureCase>& FailureCases() {
    // The rows with a NUL in the reply need the s suffix, which keeps the literal's full length.
    // Without it the string would end at the NUL, and NulAsStatusLine would send nothing, just
    // like ClosedBeforeReply.
    static const std::vector<FailureCase> kCases{

        FailureCase{"RedirectNotFollowed",
                    "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n",
                    Ending::Hold, "HTTP/1.1 302 Found"},
        FailureCase{"ServerErrorBodyNotScanned",
                    "HTTP/1.1 500 Internal Server Error\r\nContent-Length: " +
                        std::to_string(Page('0').size()) + "\r\n\r\n" + Page('0'),
                    Ending::Hold, "HTTP/1.1 500 Internal Server Error"},
        FailureCase{"UnauthorizedNotAnswered",
                    "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic\r\n\r\n", Ending::Close,
                    "HTTP/1.0 401 Unauthorized"},
        FailureCase{"ReasonInUtf8", "HTTP/1.1 500 Ori\xC3\xABntatie\r\nContent-Length: 0\r\n\r\n",
                    Ending::Hold, "HTTP/1.1 500 Ori\xC3\xABntatie"},
        FailureCase{"ReasonInLatin1", "HTTP/1.1 404 Nicht gef\xFCnden\r\nContent-Length: 0\r\n\r\n",
                    Ending::Hold, "HTTP/1.1 404 Nicht gef\xC3\xBCnden"},
        FailureCase{"OtherInformational", "HTTP/1.1 101 Switching Protocols\r\n\r\n", Ending::Hold,
                    "HTTP/1.1 101 Switching Protocols"},
        FailureCase{"StatusWithoutCode", "HTTP/1.1 OK\r\n\r\n", Ending::Hold, "HTTP/1.1 OK"},
        FailureCase{"StatusWithoutReason", "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n",
                    Ending::Hold, "HTTP/1.1 404"},
        FailureCase{"StatusAsReceived", "HTTP/2 503  Busy now\r\nContent-Length: 0\r\n\r\n",
                    Ending::Hold, "HTTP/2 503  Busy now"},
        // A NUL would end the message wherever it is read as a C string.
        FailureCase{"NulInStatusLine", "HTTP/1.1 500 Bad\0Thing\r\nContent-Length: 0\r\n\r\n"s,
                    Ending::Hold, "HTTP/1.1 500 Bad\xEF\xBF\xBDThing"},
        FailureCase{"NulAsStatusLine", "\0\r\n\r\n"s, Ending::Close, "\xEF\xBF\xBD"},
        FailureCase{"EmptyStatusLine", "\r\nHTTP/1.1 200 OK\r\n\r\n", Ending::Close,
                    "Malformed reply from the service: empty status line."},
        FailureCase{"NoStatusLine", "<html>hello</html>\nmore", Ending::Close,
                    "<html>hello</html>"},
        FailureCase{"ClosedBeforeReply", "", Ending::Close, "Connection Closed Gracefully."},
        FailureCase{"ClosedInHeader", "HTTP/1.1 200 OK\r\nContent-Le", Ending::Close,
                    "Connection Closed Gracefully."},
        FailureCase{"ClosedInBody", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\nab",
                    Ending::Close, "Connection Closed Gracefully."},
        FailureCase{"ClosedInChunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nab",
                    Ending::Close, "Connection Closed Gracefully."},
        FailureCase{"Reset", "", Ending::Reset,
                    "Socket Error # 10054\r\nConnection reset by peer."},
        FailureCase{"ResetInBody", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\nab", Ending::Reset,
                    "Socket Error # 10054\r\nConnection reset by peer."},
        FailureCase{"HugeContentLength",
                    "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\n", Ending::Hold,
                    "The reply is larger than 16 MiB."},
        FailureCase{"HugeCloseDelimitedBody",
                    "HTTP/1.1 200 OK\r\n\r\n" + std::string(16 * 1024 * 1024 + 1, 'x'),
                    Ending::Close, "The reply is larger than 16 MiB."},
        FailureCase{"HugeHeader",
                    "HTTP/1.1 200 OK\r\nX-Big: " + std::string(1024 * 1024, 'x') + "\r\n",
                    Ending::Hold, "The reply's header is larger than 1 MiB."},
        // A line still open when the header's budget is used up can only end beyond the limit.
        FailureCase{"OpenLineFillsTheLimit",
                    "HTTP/1.1 200 OK\r\nX-Big: " + std::string(kOneMiB - 24, 'x'), Ending::Hold,
                    "The reply's header is larger than 1 MiB."},
        // The last byte that makes the header too long arrives in a read of its own.
        FailureCase{"HeaderOneByteOverOneMiB", OkWithHeaderOf(kOneMiB + 1, ""), Ending::Hold,
                    "The reply's header is larger than 1 MiB.", kOneMiB - 1},
        // The framing of a chunked body counts toward the body's limit, every line of it.
        FailureCase{"ChunkExtensionOverTheLimit",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;e=" +
                        std::string(16 * kOneMiB, 'x'),
                    Ending::Hold, "The reply is larger than 16 MiB."},
        FailureCase{"TrailerOverTheLimit",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\nX-T: " +
                        std::string(16 * kOneMiB, 'x'),
                    Ending::Hold, "The reply is larger than 16 MiB."},
        FailureCase{"ChunkFramingOverTheLimit",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffe\r\n" +
                        std::string(16 * kOneMiB - 2, 'x') + "\r\n0\r\n\r\n",
                    Ending::Hold, "The reply is larger than 16 MiB."},
        // A malformed field fails alike wherever the reply is split, also when the rest of the
        // header never comes.
        FailureCase{"BadFieldThenSilence", "HTTP/1.1 200 OK\r\nX-A: 1\r\nBad\x01: x\r\nX-B: 2\r\n",
                    Ending::Hold, "Malformed reply from the service: bad field."},
        FailureCase{"BadFieldThenClose", "HTTP/1.1 200 OK\r\nX-A: 1\r\nBad\x01: x\r\nX-B: 2\r\n",
                    Ending::Close, "Malformed reply from the service: bad field."},
        FailureCase{"BadFieldValueThenReset",
                    "HTTP/1.1 200 OK\r\nX-A: 1\r\nX-Bad: a\x01b\r\nX-B: 2\r\n", Ending::Reset,
                    "Malformed reply from the service: bad value."},
        FailureCase{"FoldedFieldThenSilence", "HTTP/1.1 200 OK\r\nX-A: 1\r\n  more\r\n",
                    Ending::Hold, "Read timed out."},
        FailureCase{"BadStatusLineThenSilence", "HTTP/1.1 200 O\x7FK\r\nX-A: 1\r\n", Ending::Hold,
                    "HTTP/1.1 200 O\x7FK"},
        FailureCase{"BadChunkSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
                    Ending::Hold, "Malformed reply from the service: bad chunk."},
        FailureCase{"NeverAnswers", "", Ending::Hold, "Read timed out."},
        FailureCase{"SilentInBody", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\nab", Ending::Hold,
                    "Read timed out."}};
    // The reference stays valid until the program's static objects are destroyed, so callers need
    // not copy the rows, some of which hold 16 MiB.
    return kCases;
}

}  // namespace tolvex::update::cases
