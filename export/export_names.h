#pragma once
// Names and texts as the Inventor and VRML files can hold them. Object names
// and picture names are the user's own and may hold anything; written as
// they are, a blank, quote, brace or leading digit breaks the file for every
// reader.

#include <string>

enum class vNameSyntax {
  kVrml1,  // VRML 1.0: plain ASCII
  kVrml2,  // VRML 2.0: UTF-8
};

// A name that DEF can take: the name itself where it already is one, else
// the name with every character it cannot hold replaced by '_' (and '_' put
// before a leading digit or a reserved word).
std::string NodeName(const std::string& name, vNameSyntax syntax);

// A string field in double quotes, with its quotes and backslashes escaped;
// bytes that are not UTF-8 become '?' so that a UTF-8 file stays readable.
std::string QuotedText(const std::string& text);
