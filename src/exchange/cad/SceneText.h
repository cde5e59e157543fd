#pragma once
// Pieces of the text scene readers (Open Inventor, VRML): the words of a field and the bracketed
// value of a field in a node's block text.
#include <string>
#include <vector>

namespace hulvane {

// The words of a field, commas read as blanks, runs of blanks as one.
std::vector<std::string> SceneFieldWords(std::string AText);
// The value after the first occurrence of the field's name (upper case, found without regard to
// case): the text between "[" and its matching "]", or "{" and "}" when the value does not begin
// with "[", inner brackets kept, trimmed; empty when the name is absent.
std::string SceneField(const std::string& ABlock, const std::string& AUpperName);

} // namespace hulvane
