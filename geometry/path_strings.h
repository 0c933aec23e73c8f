#pragma once
// Splitting the Windows file paths that project files store (backslashes and
// a drive colon), and shortening a path to fit a width on screen.

#include <functional>
#include <string>

// The text after the last backslash, else after the last colon, else the path.
std::string PathFileName(const std::string& path);
// The file name without its extension; a name whose only dot leads it
// (".hidden") is kept whole.
std::string PathFileTitle(const std::string& path);
// The text before the last backslash; without one, the drive with its colon;
// without either, the whole path.
std::string PathParent(const std::string& path);
// The folder without a trailing backslash; empty for a bare name and for a
// file in the root of a drive.
std::string PathDirectory(const std::string& path);

// Measures a text in the same units as the width (a font's text extent).
using vTextMeasure = std::function<double(const std::string&)>;

// The path itself when it measures narrower than the width, else "...\" and
// its file name (not measured again).
std::string PathCompactToWidth(const std::string& path, double width, const vTextMeasure& measure);
