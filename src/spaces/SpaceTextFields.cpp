/*
 * Writes and reads comma-separated text records with optional double quotes, and words a colour
 * for display. SplitQuotedFields undoes what QuotedField does, so a quoted text comes back
 * unchanged, commas and outer blanks included. The functions share no state.
 */
#include "spaces/SpaceTextFields.h"

#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

std::string QuotedField(std::string_view AText) {
  std::string Result = "\"";
  for (char C : AText) {
    if (C == '"') Result += '"';
    Result += C;
  }
  return Result + "\"";
}

std::vector<std::string> SplitQuotedFields(std::string_view ALine) {
  std::vector<std::string> Fields;
  if (Trim(ALine).empty()) return Fields;
  size_t I = 0;
  for (;;) {
    while (I < ALine.size() && (ALine[I] == ' ' || ALine[I] == '\t')) ++I;
    std::string Field;
    if (I < ALine.size() && ALine[I] == '"') {
      ++I;
      // A quote that is not closed takes in the rest of the line, commas included.
      while (I < ALine.size()) {
        if (ALine[I] == '"') {
          if (I + 1 < ALine.size() && ALine[I + 1] == '"') {
            Field += '"';
            I += 2;
            continue;
          }
          ++I;
          break;
        }
        Field += ALine[I++];
      }
      // Anything between the closing quote and the next comma belongs to the field.
      const size_t Comma = ALine.find(',', I);
      const size_t End = Comma == std::string_view::npos ? ALine.size() : Comma;
      Field += Trim(ALine.substr(I, End - I));
      I = End;
    } else {
      const size_t Comma = ALine.find(',', I);
      const size_t End = Comma == std::string_view::npos ? ALine.size() : Comma;
      Field = Trim(ALine.substr(I, End - I));
      I = End;
    }
    Fields.push_back(std::move(Field));
    // Tested after the push, so a line ending in a comma keeps its last empty field: "a," gives
    // "a" and "".
    if (I >= ALine.size()) break;
    ++I; // the comma
  }
  return Fields;
}

std::string MaterialColorCaption(TColor AColor) {
  if (auto Ident = ColorToIdent(AColor)) return ColorNameToCaption(*Ident);
  return ColorToString(AColor);
}

} // namespace hulvane
