// json_text.h: names and lines as JSON strings, for fdpreserve-explain.
//
// Names are bytes, not text. A name whose bytes are valid UTF-8 is taken as
// UTF-8; any other name is decoded as ISO 8859-2, the tool's own character
// set, in which every byte is a character. Either way the result is a valid
// JSON string: quotes, backslashes and control characters (NUL included,
// and U+007F to U+009F) are escaped, everything else is written as UTF-8.
#ifndef FDPRESERVE_EXPLAIN_JSON_TEXT_H_
#define FDPRESERVE_EXPLAIN_JSON_TEXT_H_

#include <string>
#include <string_view>

namespace fdpreserve::internal {

// True when `bytes` is well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
bool is_utf8(std::string_view bytes);

// Appends `bytes` to *out as a JSON string, quotes included.
void append_json_string(std::string_view bytes, std::string* out);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_JSON_TEXT_H_
