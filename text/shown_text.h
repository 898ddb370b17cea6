// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvane {

// The most characters of a text a message shows; the rest is cut off.
inline constexpr std::size_t ShownTextLimit = 200;

// A text the user gave (a description, an option's value, a file name, a line
// of a file) as a message shows it: every character that does not print is
// written as an escape, so that it cannot act on the terminal and an invisible
// one shows. C0 controls and DEL become \a \b \t \n \v \f \r \e or \xNN; a
// byte that is no part of valid UTF-8 becomes \xNN; C1 controls and the
// invisible characters (no-break and other odd spaces, soft hyphen, zero-width
// characters, bidirectional controls, the byte order mark, tags) become
// \u00a0 or \U000e0001. Printable text, é and ° as much as a letter, stays as
// it is, and so does a backslash: shown twice, a text reads the same.
// A text of more than `limit` characters shows its first `limit` and then
// "… (N characters)", N its whole length; a limit of 0 shows it whole.
std::string ShownText(std::string_view text, std::size_t limit = ShownTextLimit);

}  // namespace kelvane
