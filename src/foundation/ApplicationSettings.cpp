/*
 * Keeps groups of named, typed values in memory and moves them to and from an XML file.
 * Constructing the settings object loads the file when there is one; after that reads and writes
 * touch memory only, until Save writes the whole store back. Each access passes from the settings
 * object to a group and on to a value, both found by a linear search on the name. Writing creates
 * a missing group or value, reading never does. The file holds texts without their kinds, so
 * loading works out each kind again from the text.
 */
#include "foundation/ApplicationSettings.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "foundation/InOutError.h"
#include "foundation/SXML.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// Groups and the values of a group are both owned lists of named entries.
template <typename TEntry>
TEntry* EntryAt(const std::vector<std::unique_ptr<TEntry>>& List, int index) {
  // The lower bound also turns the -1 of IndexOfName into a null pointer, so the lookups by name
  // can feed one result into the other without a test between them.
  if (index < 0 || index >= static_cast<int>(List.size())) return nullptr;
  return List[static_cast<size_t>(index)].get();
}

// The first entry whose name matches without regard to case, -1 when there is none.
template <typename TEntry>
int IndexOfName(const std::vector<std::unique_ptr<TEntry>>& List, std::string_view name) {
  for (size_t i = 0; i < List.size(); ++i)
    if (SameText(List[i]->Name(), name)) return static_cast<int>(i);
  return -1;
}

// The writer's encoding leaves an "&" that already starts "&amp;" alone, and the shared decoding
// repeats until no entity is left, so a value such as "&lt;" or "x&amp;y" would come back
// changed. Values therefore have every "&" encoded before the writer's encoding, and are
// decoded in one pass on reading.
std::string SettingsValueForWriter(std::string_view text) {
  // For example "&lt;" becomes "&amp;lt;" here, which the writer leaves alone;
  // SettingsValueFromFile then turns only the leading "&amp;" back, and "&lt;" is restored.
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == '&') result += "&amp;";
    else result += c;
  }
  return result;
}

// One left-to-right pass over the entities a writer produces (older files wrote a double quote as
// "&quot" without the semicolon); anything else stays as it stands.
std::string SettingsValueFromFile(std::string_view text) {
  // The first match wins, so "&quot;" must stand before "&quot"; the other way round the semicolon
  // would be left behind in the value.
  static constexpr std::pair<std::string_view, char> Entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'},     {"&gt;", '>'},
      {"&apos;", '\''}, {"&quot;", '"'}, {"&quot", '"'}};
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, character] : Entities)
        if (text.substr(i, entity.size()) == entity) {
          result += character;
          // Stepping over the whole entity keeps the decoded character out of any later match:
          // "&amp;lt;" yields "&" and then the plain letters "lt;".
          i += entity.size();
          replaced = true;
          break;
        }
    }
    if (!replaced) result += text[i++];
  }
  return result;
}

} // namespace

// ---------------------------------------------------------------- value

void TApplicationSettingsValue::SetBoolean(bool value) {
  // The boolean kind arises only here. SetFromText never produces it, so a "True" loaded from a
  // file has the string kind, and ReadBoolean has to compare the text instead of the kind.
  FKind = vkBoolean;
  FBoolean = value;
  FText = value ? "True" : "False";
}

// Only the field that belongs to FKind is meaningful; the boolean and float fields keep whatever
// an earlier setter left in them.
void TApplicationSettingsValue::SetInteger(int32_t value) {
  FKind = vkInteger;
  FInteger = value;
  FText = std::to_string(value);
}

// FFloat keeps the full double while the text has 15 significant digits, so 0.1 + 0.2 is saved as
// "0.3" and reads slightly differently after a reload. A whole number such as 5.0 is saved as "5"
// and comes back as an integer.
void TApplicationSettingsValue::SetFloat(double value) {
  FKind = vkFloat;
  FFloat = value;
  FText = FloatToStr(value);
}

// The kind stays a string even for text such as "12", but the same text loaded from a file becomes
// an integer. ReadString returns the same text in both cases.
void TApplicationSettingsValue::SetString(std::string value) {
  FKind = vkString;
  FText = std::move(value);
}

void TApplicationSettingsValue::SetFromText(std::string text) {
  FText = std::move(text);
  // Set before the number test, so that text which is no number can leave through the early return
  // with a valid kind.
  FKind = vkString;
  double number = 0;
  // Accepts a decimal comma, outer blanks and exponents: "1,5" becomes the float 1.5 and "1e3" the
  // integer 1000, while FText keeps the original spelling.
  if (!TryTextToFloat(FText, number) || !std::isfinite(number)) return;
  // Whole numbers are tested in double precision, so 2^24 + 1 stays an integer.
  if (number >= -2147483648.0 && number <= 2147483647.0 && std::trunc(number) == number) {
    // The range test comes before this cast because converting a double outside the 32-bit range
    // is undefined. "3000000000" is whole but too large, so it takes the float branch.
    FKind = vkInteger;
    FInteger = static_cast<int32_t>(number);
  } else {
    FKind = vkFloat;
    FFloat = number;
  }
}

// ---------------------------------------------------------------- group

TApplicationSettingsValue* TApplicationSettingsGroup::GetValue(int index) const {
  return EntryAt(FList, index);
}

int TApplicationSettingsGroup::IndexOf(std::string_view name) const {
  return IndexOfName(FList, name);
}

TApplicationSettingsValue* TApplicationSettingsGroup::GetValueByName(std::string_view name) const {
  return GetValue(IndexOf(name));
}

bool TApplicationSettingsGroup::ReadBoolean(std::string_view name, bool defaultValue) const {
  const TApplicationSettingsValue* v = GetValueByName(name);
  // The default covers only a missing name. A value that is present but spelled differently, such
  // as "true" or "1", reads as false.
  return v ? v->Text() == "True" : defaultValue;
}

int32_t TApplicationSettingsGroup::ReadInteger(std::string_view name, int32_t defaultValue) const {
  const TApplicationSettingsValue* v = GetValueByName(name);
  if (!v) return defaultValue;
  if (v->Kind() == TApplicationSettingsValue::vkInteger) return v->AsInteger();
  if (v->Kind() == TApplicationSettingsValue::vkBoolean) return v->AsBoolean() ? 1 : 0;
  // A float is not rounded: a stored 2.5 gives the default.
  return defaultValue;
}

double TApplicationSettingsGroup::ReadFloat(std::string_view name, double defaultValue) const {
  const TApplicationSettingsValue* v = GetValueByName(name);
  if (!v) return defaultValue;
  // Integers must be accepted here, since a whole float is saved without a decimal point and loads
  // again with the integer kind.
  if (v->Kind() == TApplicationSettingsValue::vkInteger) return v->AsInteger();
  if (v->Kind() == TApplicationSettingsValue::vkFloat) return v->AsFloat();
  return defaultValue;
}

std::string TApplicationSettingsGroup::ReadString(std::string_view name, std::string_view defaultValue) const {
  const TApplicationSettingsValue* v = GetValueByName(name);
  return v ? v->Text() : std::string(defaultValue);
}

TColor TApplicationSettingsGroup::ReadColor(std::string_view name, TColor defaultValue) const {
  const TApplicationSettingsValue* v = GetValueByName(name);
  if (!v) return defaultValue;
  const std::string& text = v->Text();
  // The prefix test is case-sensitive and keeps other texts away from StringToColor, so a plain
  // "255" gives the default. A text with a known prefix that does not convert ends at the default
  // too.
  if (text.rfind("cl", 0) == 0 || text.rfind("$", 0) == 0) {
    if (auto color = StringToColor(text)) return *color;
  }
  return defaultValue;
}

// Finds or appends the value that every Write method fills. An existing entry keeps its place and
// the spelling of its name, so writing "width" over "Width" still saves "Width". The list owns the
// entry through a pointer, so the reference survives later additions but not Clear.
TApplicationSettingsValue& TApplicationSettingsGroup::Value(std::string_view name) {
  if (TApplicationSettingsValue* v = GetValueByName(name)) return *v;
  FList.push_back(std::make_unique<TApplicationSettingsValue>(std::string(name)));
  return *FList.back();
}

void TApplicationSettingsGroup::WriteBoolean(std::string_view name, bool value) { Value(name).SetBoolean(value); }
void TApplicationSettingsGroup::WriteInteger(std::string_view name, int32_t value) { Value(name).SetInteger(value); }
void TApplicationSettingsGroup::WriteFloat(std::string_view name, double value) { Value(name).SetFloat(value); }
void TApplicationSettingsGroup::WriteString(std::string_view name, std::string_view value) {
  Value(name).SetString(std::string(value));
}
void TApplicationSettingsGroup::WriteColor(std::string_view name, TColor value) {
  Value(name).SetString(ColorToString(value));
}

// Saves the values in list order. SettingsValueForWriter here and SettingsValueFromFile in
// ReadFromXML form a pair; changing one without the other would alter values on a round trip.
void TApplicationSettingsGroup::WriteToXML(TSXMLWriter& writer) const {
  writer.BeginTag("Group", {"Name", FName});
  for (const auto& v : FList)
    writer.WriteTag("Setting", {"Name", v->Name(), "Value", SettingsValueForWriter(v->Text())});
  writer.EndTag("Group");
}

// Expects the opening Group tag to have been consumed already and reads up to and including the
// closing one, or to the end of the input. Values are added to those present, and a Setting
// without a Name or Value is skipped.
void TApplicationSettingsGroup::ReadFromXML(TSXMLReader& reader) {
  while (TSXMLTag* tag = reader.ReadTag()) {
    // Without this return the loop would run on and take the settings of the following groups into
    // this one.
    if (tag->Close() && !tag->Standalone() && tag->Name() == "Group") return;
    if (tag->Name() == "Setting" && tag->Contains("Name") && tag->Contains("Value")) {
      auto value = std::make_unique<TApplicationSettingsValue>(DecodeXmlText(tag->GetValue("Name")));
      value->SetFromText(SettingsValueFromFile(tag->GetValue("Value")));
      // Nothing checks for an equal name, so a duplicate from the file stays in the list and is
      // saved again, although lookups by name reach only the first.
      FList.push_back(std::move(value));
    }
  }
}

// ---------------------------------------------------------------- database

TApplicationSettingsGroup* TApplicationSettingsDatabase::GetGroup(int index) const {
  return EntryAt(FList, index);
}

int TApplicationSettingsDatabase::IndexOf(std::string_view name) const {
  return IndexOfName(FList, name);
}

TApplicationSettingsGroup* TApplicationSettingsDatabase::GetGroupByName(std::string_view name) const {
  return GetGroup(IndexOf(name));
}

TApplicationSettingsGroup& TApplicationSettingsDatabase::FindOrAddGroup(std::string_view name) {
  if (TApplicationSettingsGroup* g = GetGroupByName(name)) return *g;
  FList.push_back(std::make_unique<TApplicationSettingsGroup>(std::string(name)));
  return *FList.back();
}

void TApplicationSettingsDatabase::WriteToXML(TSXMLWriter& writer) const {
  writer.BeginTag("ApplicationSettings");
  for (const auto& g : FList) g->WriteToXML(writer);
  writer.EndTag("ApplicationSettings");
}

// Each opening Group tag hands the reader to the group, which returns just after its closing tag,
// so this loop sees only what stands between groups. Groups are added to those present.
void TApplicationSettingsDatabase::ReadFromXML(TSXMLReader& reader) {
  while (TSXMLTag* tag = reader.ReadTag()) {
    if (tag->Close() && !tag->Standalone() && tag->Name() == "ApplicationSettings") return;
    if (tag->Name() == "Group" && !tag->Close() && tag->Contains("Name")) {
      auto group = std::make_unique<TApplicationSettingsGroup>(DecodeXmlText(tag->GetValue("Name")));
      group->ReadFromXML(reader);
      // Added only once it has been read completely; if the reader throws inside a group, that
      // group is dropped and the earlier ones remain.
      FList.push_back(std::move(group));
    } else if (tag->Name() == "Group" && tag->Standalone() && tag->Contains("Name")) {
      // A standalone group has no closing tag of its own, so calling its ReadFromXML would swallow
      // the groups that follow. It is added empty.
      FList.push_back(std::make_unique<TApplicationSettingsGroup>(DecodeXmlText(tag->GetValue("Name"))));
    }
  }
}

// ---------------------------------------------------------------- settings

TApplicationSettings::TApplicationSettings(std::string fileName)
    : FFileName(std::move(fileName)), FDatabaseObj(std::make_unique<TApplicationSettingsDatabase>()) {
  // The overload with an error code reports a path that cannot be examined as "not a regular file"
  // instead of throwing from the constructor.
  std::error_code ec;
  if (FFileName.empty() || !std::filesystem::is_regular_file(FFileName, ec)) return;
  try {
    TSXMLReader reader(FFileName);
    FDatabaseObj->ReadFromXML(reader);
  } catch (const std::exception&) {
    // An unreadable file leaves the store with what was read; preferences fall back to defaults.
  }
}

TApplicationSettings::TApplicationSettings()
    : TApplicationSettings(UserDataFolder() + ExecutableName() + ".settings") {}

TApplicationSettings::~TApplicationSettings() = default;

void TApplicationSettings::Save() const {
  const std::filesystem::path path(FFileName);
  // parent_path drops the trailing separator, hence the + 1 below. "/home/a.settings" gives
  // "/home", 5 + 1 characters, and is saved; "/a.settings" gives "/", 1 + 1, and Save returns
  // without writing or raising.
  const std::string folder = path.parent_path().string();
  // The folder part as written with its trailing separator must be longer than 2 characters.
  if (folder.empty() || folder.size() + 1 <= 2) return;
  std::error_code ec;
  // An existing folder is no error here. This must precede the writer, which is given nothing but
  // the file name.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) throw EInOutError("Unable to create the folder \"" + folder + "\"");
  TSXMLWriter writer(FFileName);
  FDatabaseObj->WriteToXML(writer);
  writer.Flush();
}

// As in the other Read methods here, a missing group yields the default just as a missing value
// does, and no group is created.
bool TApplicationSettings::ReadBoolean(std::string_view group, std::string_view name, bool defaultValue) const {
  const TApplicationSettingsGroup* g = FDatabaseObj->GetGroupByName(group);
  return g ? g->ReadBoolean(name, defaultValue) : defaultValue;
}

int32_t TApplicationSettings::ReadInteger(std::string_view group, std::string_view name, int32_t defaultValue) const {
  const TApplicationSettingsGroup* g = FDatabaseObj->GetGroupByName(group);
  return g ? g->ReadInteger(name, defaultValue) : defaultValue;
}

double TApplicationSettings::ReadFloat(std::string_view group, std::string_view name, double defaultValue) const {
  const TApplicationSettingsGroup* g = FDatabaseObj->GetGroupByName(group);
  return g ? g->ReadFloat(name, defaultValue) : defaultValue;
}

std::string TApplicationSettings::ReadString(std::string_view group, std::string_view name,
                                             std::string_view defaultValue) const {
  const TApplicationSettingsGroup* g = FDatabaseObj->GetGroupByName(group);
  return g ? g->ReadString(name, defaultValue) : std::string(defaultValue);
}

TColor TApplicationSettings::ReadColor(std::string_view group, std::string_view name, TColor defaultValue) const {
  const TApplicationSettingsGroup* g = FDatabaseObj->GetGroupByName(group);
  return g ? g->ReadColor(name, defaultValue) : defaultValue;
}

// Like the other Write methods here, this creates the group at its first use and changes memory
// only; the file is untouched until Save.
void TApplicationSettings::WriteBoolean(std::string_view group, std::string_view name, bool value) {
  FDatabaseObj->FindOrAddGroup(group).WriteBoolean(name, value);
}
void TApplicationSettings::WriteInteger(std::string_view group, std::string_view name, int32_t value) {
  FDatabaseObj->FindOrAddGroup(group).WriteInteger(name, value);
}
void TApplicationSettings::WriteFloat(std::string_view group, std::string_view name, double value) {
  FDatabaseObj->FindOrAddGroup(group).WriteFloat(name, value);
}
void TApplicationSettings::WriteString(std::string_view group, std::string_view name, std::string_view value) {
  FDatabaseObj->FindOrAddGroup(group).WriteString(name, value);
}
void TApplicationSettings::WriteColor(std::string_view group, std::string_view name, TColor value) {
  FDatabaseObj->FindOrAddGroup(group).WriteColor(name, value);
}

} // namespace hulvane
