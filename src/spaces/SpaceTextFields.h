#pragma once
// Lines of comma-separated fields, where a field may stand in double quotes (a quote inside one
// doubled), as the material library and the space arrangement write their records; and the
// readable caption of a colour.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ZtColors.h"

namespace hulvane {

// The text in double quotes, a quote inside it doubled.
std::string QuotedField(std::string_view AText);
// The fields of a line: split at commas outside quotes; a quoted field loses its quotes (a doubled
// quote inside becomes one), an unquoted field is trimmed. An empty line has no fields.
std::vector<std::string> SplitQuotedFields(std::string_view ALine);
// The colour's readable name ("Sky Blue") when it has an identifier, else its "$" text.
std::string MaterialColorCaption(TColor AColor);

} // namespace hulvane
