// Decoding through the Windows code pages: Windows has no iconv.
#include <windows.h>

#include <algorithm>
#include <array>

#include "charset_platform.h"
#include "utf16_text.h"

namespace tolvex::update {
namespace {

// One row of the lookup table. Several names may share a code page, but a repeated name would have
// no effect, as the search stops at its first row.
struct CodePageName {
    std::string_view name;  // in lower case
    UINT codePage;
};

// The labels replies use for the charsets Windows can decode, with their common aliases.
constexpr std::array kCodePages = {
    CodePageName{"big5", 950},          CodePageName{"big5-hkscs", 950},
    CodePageName{"cp950", 950},         CodePageName{"x-x-big5", 950},
    CodePageName{"gb2312", 936},        CodePageName{"gbk", 936},
    CodePageName{"cp936", 936},         CodePageName{"x-gbk", 936},
    CodePageName{"gb18030", 54936},     CodePageName{"shift_jis", 932},
    CodePageName{"shift-jis", 932},     CodePageName{"sjis", 932},
    CodePageName{"windows-31j", 932},   CodePageName{"cp932", 932},
    CodePageName{"euc-jp", 20932},      CodePageName{"iso-2022-jp", 50220},
    CodePageName{"euc-kr", 949},        CodePageName{"ks_c_5601-1987", 949},
    CodePageName{"cp949", 949},         CodePageName{"us-ascii", 20127},
    CodePageName{"ascii", 20127},       CodePageName{"koi8-r", 20866},
    CodePageName{"koi8-u", 21866},      CodePageName{"ibm866", 866},
    CodePageName{"cp866", 866},         CodePageName{"macintosh", 10000},
    CodePageName{"windows-874", 874},   CodePageName{"tis-620", 874},
    CodePageName{"windows-1250", 1250}, CodePageName{"windows-1251", 1251},
    CodePageName{"windows-1252", 1252}, CodePageName{"windows-1253", 1253},
    CodePageName{"windows-1254", 1254}, CodePageName{"windows-1255", 1255},
    CodePageName{"windows-1256", 1256}, CodePageName{"windows-1257", 1257},
    CodePageName{"windows-1258", 1258}, CodePageName{"cp1252", 1252},
    CodePageName{"iso-8859-2", 28592},  CodePageName{"iso-8859-3", 28593},
    CodePageName{"iso-8859-4", 28594},  CodePageName{"iso-8859-5", 28595},
    CodePageName{"iso-8859-6", 28596},  CodePageName{"iso-8859-7", 28597},
    CodePageName{"iso-8859-8", 28598},  CodePageName{"iso-8859-9", 28599},
    CodePageName{"iso-8859-13", 28603}, CodePageName{"iso-8859-15", 28605},
    CodePageName{"utf-7", 65000},
};

// The comparison is exact, so the name must already be in lower case: "sjis" gives 932, "SJIS"
// gives nothing. DecodeToUtf8 lowers it beforehand.
std::optional<UINT> CodePageOf(std::string_view lowerCharset) {
    const auto* found = std::ranges::find(kCodePages, lowerCharset, &CodePageName::name);
    if (found == kCodePages.end()) return std::nullopt;
    return found->codePage;
}

}  // namespace

// Decodes in two steps, code page to UTF-16 and then UTF-16 to UTF-8. An unlisted charset and a
// failed conversion both return nothing, upon which DecodeToUtf8 reads the bytes as ISO-8859-1.
std::optional<std::string> DecodeWithPlatform(std::string_view bytes, std::string_view charset) {
    const std::optional<UINT> codePage = CodePageOf(charset);
    if (!codePage) return std::nullopt;
    // MultiByteToWideChar rejects a length of zero, so without this an empty text would look like
    // a failed conversion.
    if (bytes.empty()) return std::string();
    // Without MB_ERR_INVALID_CHARS each invalid sequence becomes the code page's default
    // character instead of failing the whole text. Replies are at most 16 MiB, within int.
    const int size = static_cast<int>(bytes.size());
    // With no output buffer the call only measures, in UTF-16 units: a two-byte GBK character
    // counts as 1. As the input length is explicit, no terminating null is counted. The flags must
    // stay 0 for 50220 and 65000 in any case, which accept no others.
    const int length = ::MultiByteToWideChar(*codePage, 0, bytes.data(), size, nullptr, 0);
    // Zero means failure, such as a code page that is not installed on this machine.
    if (length <= 0) return std::nullopt;
    // Holds exactly the measured length, so the second call must repeat the same code page, flags
    // and input.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(*codePage, 0, bytes.data(), size, wide.data(), length);
    return win32::Utf16ToUtf8(wide);
}

}  // namespace tolvex::update
