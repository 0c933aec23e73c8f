#pragma once
// Values that may be unset, as a dozen entity dialogs edit them: an empty
// edit field means unset. Numbers are read and written in the "C" format
// whatever the user's locale, and a field that does not hold a finite number
// is refused with a message, keeping the dialog open.

#include <string>

// The text for an edit field: empty when unset, else six decimals ("2.500000").
std::string FormatOptionalNumber(double value, bool set);

// Reads an edit field. The value becomes 0 first. An empty text clears the
// set flag. Otherwise a number is read from the start of the text (leading
// blanks skipped, anything after the number ignored); text that holds none,
// or only an infinite or "nan" value, shows "Not a valid number." and
// returns false. With `positiveRequired`, a value not above 0 shows "Length
// must be a positive number." and returns false. On false the set flag is
// left alone.
bool ParseOptionalNumber(const std::string& text, double& value, bool& set, bool positiveRequired);

// The same reading without the message, for callers that show it their own
// way (the dialogs' data exchange puts the focus on the field too): 0 when
// the text was taken, else the id of the message ParseOptionalNumber shows.
int ReadOptionalNumber(const std::string& text, double& value, bool& set, bool positiveRequired);
