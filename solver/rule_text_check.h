#pragma once
// The check that a rule text is whole before the rule engine parses it: the
// engine's parser trusts its input and can fail badly on a cut or mangled
// construct, so a rule file that is not plainly complete never reaches it.

#include <string>
#include <string_view>

// What is wrong with the rule text, as a clause for the sentence "The rule
// file ... is damaged: <clause>."; empty when the text is whole: 7-bit text
// of complete constructs of the kinds a rule base holds (every parenthesis
// and string closed, nothing between them but blanks and comments, no module
// names, no construct inside another, no list of more than 256 elements, no
// string or symbol of more than 64 KiB, no rule whose (or ...) conditions the
// engine would expand into more than 64 rules, no more than 100,000 ways for
// the rules to match the facts of the deffacts), ending with the rule file's
// end mark.
std::string RuleTextProblem(std::string_view text);
