#pragma once
// A file's path as a message or the log names it.

#include <string>
#include <string_view>

// `path` on one line, whatever it holds: a folder's name may hold a line
// break, which would split the path over two lines of a message and show
// two paths where there is one. Line breaks, carriage returns and tabs are
// shown as \n, \r and \t, the other control characters as \x1b and the
// like, and the line and paragraph separators of Unicode and its next-line
// character (at which a label breaks its lines too) as \u2028, \u2029 and
// \u0085. Everything else is shown as it stands.
std::string PrintablePath(std::string_view path);
