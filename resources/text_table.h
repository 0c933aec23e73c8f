#pragma once
// The program's texts by id: messages, captions, status lines, file filters
// and the few layout numbers kept as text. Ids from 60000 upward, plus a few
// below. A translation installed for the user's language (translation.h)
// replaces a text where it has one; otherwise the built-in English stands.

#include <string>

// The text of an id, or an empty text when the table has none under it.
std::string LoadText(int id);
// Whether the built-in table has a text under the id.
bool HasBuiltInText(int id);
// The built-in text, never translated; null when the table has none.
const char* BuiltInText(int id);
