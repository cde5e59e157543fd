#pragma once
// The ".geo" document file: the line conventions every entity class follows inside its block
// (lines ended by CR LF, "Key=value" lines with the shared keys "Name=", "Color=" and
// "Visible="), and the file routines of the entity list (TGeometryList::SaveToFile and its
// companions, declared with the list). Text travels as bytes: UTF-8 names come back as they
// were written, and plain ASCII files of older programs load unchanged.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "model/GeometryTypes.h"

namespace hulvane {

class TGeometry;

// The key that introduces the version line after the last block.
inline constexpr std::string_view GeoVersionKey = "$HULVANEVERSION";
// The longest value of a key line that is used, in characters (a UTF-8 sequence counts once).
inline constexpr size_t GeoMaxValueLength = 255;

// One line of a block: the text, then CR LF.
void WriteGeoLine(std::ostream& F, std::string_view Line);
// The next line without its ending (CR LF or LF); false, and an empty line, at the end.
bool ReadGeoLine(std::istream& F, std::string& Line);

// A "Key=value" line: the trimmed text before the first "=" and the trimmed text after it, cut
// to GeoMaxValueLength characters.
struct TGeoKeyValue {
  std::string Key;
  std::string Value;
  // The key is Name (given without its "="), in any letter case.
  bool Is(std::string_view Name) const;
};
// The key line's parts; nothing for a line without a key (no "=", or only blanks before it).
std::optional<TGeoKeyValue> SplitGeoKeyLine(std::string_view Line);

// "TRUE" or "FALSE", as Boolean keys are written; reading accepts any letter case.
std::string GeoBoolText(bool Value);
bool GeoTextIsTrue(std::string_view Text);

// The shared keys of the entity: "Name=" when it has a name, "Color=" when the colour is its
// own, "Visible=" when it is not vmShow.
void WriteGeometryKeys(std::ostream& F, const TGeometry& AGeometry);
// Applies a shared key to the entity; false for any other key. An unreadable colour raises
// EReadError naming the line.
bool ReadGeometryKey(TGeometry& AGeometry, const TGeoKeyValue& AKey);
// Reads key lines up to and including the first line without a key (the empty line closing the
// block, or the end of the text): shared keys are applied, the others handed to AOther in order.
void ReadGeometryKeys(std::istream& F, TGeometry& AGeometry,
                      const std::function<void(const TGeoKeyValue&)>& AOther = {});

// Every lone LF becomes CR LF, so that blocks written by kernel objects (which end lines in LF)
// follow the file's line convention.
std::string GeoCRLFText(std::string_view Text);
// The whole file as bytes; raises EInOutError when it cannot be read.
std::string ReadGeoFileBytes(const std::string& AFileName);
// The text of a file's bytes as the block reader expects it: a UTF-8 byte-order mark is dropped
// (it would hide the first header) and lone CR line ends become LF (a file saved with them would
// otherwise be one line).
std::string GeoReadableText(std::string Bytes);
// Writes the bytes to a new file beside the target and renames it over the target, so that a
// failed write leaves the previous file as it was. Raises EInOutError.
void ReplaceGeoFile(const std::string& AFileName, std::string_view Bytes);

} // namespace hulvane
