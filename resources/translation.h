#pragma once
// Optional translations of the text table, one Qt translation file per
// language beside the data files ("tsydeu.qm" for German, ...). None ship
// with the program; when the user's language has no entry in the table or
// its file is missing, the built-in texts stay, and nothing is said.

#include <QLocale>
#include <string>

// The table of languages that may have a translation: the primary language
// number the files have always been chosen by (7 German, 12 French, ...) and
// the file's base name. 0 and null for a language without an entry.
int PrimaryLanguageId(QLocale::Language language);
const char* LanguageFileBase(int primaryLanguageId);

// Loads "<folder>/<base>.qm" for the language and makes it the translation
// the text table consults. False (and the built-in texts) when the language
// has no entry or the file does not load.
bool LoadLanguageTranslation(const std::string& folder, QLocale::Language language);
void UnloadLanguageTranslation();

// The translation of a text: looked up by the built-in text with its id as
// the disambiguation. False when no translation is loaded or it has none.
bool TranslateText(int id, const char* builtIn, std::string& translated);
