#pragma once
// The per-user preference store: named groups of named values (boolean, integer, float, text,
// colour) kept in one XML file. A user creates an instance (which loads the file), reads and
// writes values and calls Save; the file holds the union of every group ever written.
//
// File layout (CR LF line ends):
//   <?xml version="1.0" encoding="UTF-8" ?>
//   <ApplicationSettings>
//     <Group Name="Display">
//       <Setting Name="Width" Value="5"/>
//     </Group>
//   </ApplicationSettings>
// Names match without regard to case; the first match wins.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ZtColors.h"

namespace hulvane {

class TSXMLReader;
class TSXMLWriter;

class TApplicationSettingsValue {
public:
  enum TKind : uint8_t { vkBoolean, vkInteger, vkFloat, vkString };
  TApplicationSettingsValue(std::string name) : FName(std::move(name)) {}
  const std::string& Name() const { return FName; }
  TKind Kind() const { return FKind; }
  // The value as text, exactly as read from the file or as it will be written.
  const std::string& Text() const { return FText; }
  bool AsBoolean() const { return FBoolean; }
  int32_t AsInteger() const { return FInteger; }
  double AsFloat() const { return FFloat; }
  void SetBoolean(bool value);
  void SetInteger(int32_t value);
  void SetFloat(double value);
  void SetString(std::string value);
  // The kind is decided by the text: a whole number in the 32-bit range is an integer, another
  // number a float, anything else a text. The text itself is kept as it stands.
  void SetFromText(std::string text);

private:
  std::string FName;
  TKind FKind = vkString;
  std::string FText;
  bool FBoolean = false;
  int32_t FInteger = 0;
  double FFloat = 0;
};

class TApplicationSettingsGroup {
public:
  explicit TApplicationSettingsGroup(std::string name) : FName(std::move(name)) {}
  const std::string& Name() const { return FName; }
  int Count() const { return static_cast<int>(FList.size()); }
  TApplicationSettingsValue* GetValue(int index) const;
  TApplicationSettingsValue* GetValueByName(std::string_view name) const;
  int IndexOf(std::string_view name) const;
  bool Contains(std::string_view name) const { return IndexOf(name) >= 0; }
  void Clear() { FList.clear(); }

  // True only when the text is exactly "True".
  bool ReadBoolean(std::string_view name, bool defaultValue) const;
  // Integer and boolean values; the default for anything else.
  int32_t ReadInteger(std::string_view name, int32_t defaultValue) const;
  // Integer and float values; the default for anything else.
  double ReadFloat(std::string_view name, double defaultValue) const;
  std::string ReadString(std::string_view name, std::string_view defaultValue) const;
  // "cl" identifiers and "$" hexadecimal texts; the default for anything else.
  TColor ReadColor(std::string_view name, TColor defaultValue) const;
  void WriteBoolean(std::string_view name, bool value);
  void WriteInteger(std::string_view name, int32_t value);
  void WriteFloat(std::string_view name, double value);
  void WriteString(std::string_view name, std::string_view value);
  void WriteColor(std::string_view name, TColor value);

  void WriteToXML(TSXMLWriter& writer) const;
  void ReadFromXML(TSXMLReader& reader);

private:
  TApplicationSettingsValue& Value(std::string_view name);
  std::string FName;
  std::vector<std::unique_ptr<TApplicationSettingsValue>> FList;
};

class TApplicationSettingsDatabase {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TApplicationSettingsGroup* GetGroup(int index) const;
  TApplicationSettingsGroup* GetGroupByName(std::string_view name) const;
  int IndexOf(std::string_view name) const;
  bool Contains(std::string_view name) const { return IndexOf(name) >= 0; }
  void Clear() { FList.clear(); }
  // The group of that name, appended when missing.
  TApplicationSettingsGroup& FindOrAddGroup(std::string_view name);
  void WriteToXML(TSXMLWriter& writer) const;
  void ReadFromXML(TSXMLReader& reader);

private:
  std::vector<std::unique_ptr<TApplicationSettingsGroup>> FList;
};

class TApplicationSettings {
public:
  // The user's settings file: UserDataFolder, then ExecutableName and ".settings".
  TApplicationSettings();
  // Loads the file when it exists; a missing or unreadable file gives an empty store.
  explicit TApplicationSettings(std::string fileName);
  // Never saves: saving is the explicit call Save.
  ~TApplicationSettings();

  const std::string& FileName() const { return FFileName; }
  TApplicationSettingsDatabase& Database() { return *FDatabaseObj; }

  // Writes the whole store. A file name without a folder is never saved. Raises EInOutError when
  // the folder or the file cannot be created or written.
  void Save() const;

  bool ReadBoolean(std::string_view group, std::string_view name, bool defaultValue) const;
  int32_t ReadInteger(std::string_view group, std::string_view name, int32_t defaultValue) const;
  double ReadFloat(std::string_view group, std::string_view name, double defaultValue) const;
  std::string ReadString(std::string_view group, std::string_view name, std::string_view defaultValue) const;
  TColor ReadColor(std::string_view group, std::string_view name, TColor defaultValue) const;
  void WriteBoolean(std::string_view group, std::string_view name, bool value);
  void WriteInteger(std::string_view group, std::string_view name, int32_t value);
  void WriteFloat(std::string_view group, std::string_view name, double value);
  void WriteString(std::string_view group, std::string_view name, std::string_view value);
  void WriteColor(std::string_view group, std::string_view name, TColor value);

private:
  std::string FFileName;
  std::unique_ptr<TApplicationSettingsDatabase> FDatabaseObj;
};

} // namespace hulvane
