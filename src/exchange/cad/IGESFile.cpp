/*
 * Reads and writes IGES files as 80-column text lines, turning them into a global section and a
 * list of owned entities and back. Loading starts at the terminate line, whose four counts locate
 * the other sections; each directory entry then picks an entity class and the slice of parameter
 * lines it keeps as text. Saving runs the other way, numbering parameter and directory lines
 * afresh and refilling the terminate counts. Entities take their separators from the file they
 * belong to, so the global section must be settled before parameters are added. Format errors are
 * thrown as EIGESFormatError.
 */
#include "exchange/cad/IGESFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "foundation/Console.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

constexpr size_t DataColumns = 72, ParameterColumns = 64, RecordColumns = 80;

TIGESDateTime SystemNow() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  return {Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min, Local.tm_sec};
}

// One clock shared by all files in the process. It is not null at any time, because SetIGESClock
// turns null into SystemNow, so IGESNow calls it unchecked.
TIGESDateTime (*Clock)() = SystemNow;

// The result is exactly AWidth characters: longer text is cut and shorter text filled with blanks.
// Fixed-column slicing elsewhere depends on this.
std::string Padded(std::string_view AText, size_t AWidth) {
  std::string Text(AText.substr(0, std::min(AText.size(), AWidth)));
  Text.resize(AWidth, ' ');
  return Text;
}

// Right-justified in eight columns. The width is a minimum, so a value must have at most eight
// characters or the fields behind it shift.
std::string Field8(int AValue, bool ABlankWhenZero) {
  if (ABlankWhenZero && AValue == 0) return std::string(8, ' ');
  char Text[32];
  std::snprintf(Text, sizeof Text, "%8d", AValue);
  return Text;
}

// Eight columns, the letter and a right-justified number: 'G' and 12 give "G     12". The number
// must stay within seven digits.
std::string Sequence(char ASection, int ANumber) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%c%7d", ASection, ANumber);
  return Text;
}

// The whole trimmed text has to be the number, so "12a" is refused. AValue may have changed even
// then (12 in this case), so callers must look at the result first.
bool TryWholeInteger(std::string_view AText, int& AValue) {
  const std::string Text = Trim(AText);
  if (Text.empty()) return false;
  const char* First = Text.data();
  // from_chars takes a minus sign but no plus sign, so the plus is stepped over here.
  if (*First == '+') ++First;
  const auto [End, Error] = std::from_chars(First, Text.data() + Text.size(), AValue);
  return Error == std::errc() && End == Text.data() + Text.size();
}

// At most 15 significant digits, and no dependence on the locale, so the decimal point stays a
// point: 0.1 gives "0.1" and 1e20 gives "1e+20".
std::string FloatText(double AValue) {
  char Text[64];
  const auto [End, Error] = std::to_chars(Text, Text + sizeof Text, AValue, std::chars_format::general, 15);
  return Error == std::errc() ? std::string(Text, End) : std::string("0");
}

// Rounds to three decimals, so 0.003 survives as "0.003" while 0.0004 is written as "0.000".
std::string FixedText(double AValue) {
  char Text[64];
  const auto [End, Error] = std::to_chars(Text, Text + sizeof Text, AValue, std::chars_format::fixed, 3);
  return Error == std::errc() ? std::string(Text, End) : std::string("0.000");
}

std::string LineText(size_t AIndex) { return "Line " + std::to_string(AIndex + 1); }

bool ValidDateTime(const TIGESDateTime& D) {
  // February is listed with 29 days and corrected by the leap year test below. The month is
  // checked before it is used as an index into this table.
  static constexpr int Days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (D.Month < 1 || D.Month > 12 || D.Day < 1 || D.Day > Days[D.Month - 1]) return false;
  const bool Leap = (D.Year % 4 == 0 && D.Year % 100 != 0) || D.Year % 400 == 0;
  if (D.Month == 2 && D.Day == 29 && !Leap) return false;
  return D.Hour >= 0 && D.Hour < 24 && D.Minute >= 0 && D.Minute < 60 && D.Second >= 0 && D.Second < 60;
}

// Reads the global section's text field by field.
class TGlobalReader {
public:
  TGlobalReader(std::string AText, char AParameter, char ARecord)
      : FText(std::move(AText)), FParameter(AParameter), FRecord(ARecord) {}
  // Index of the next unread character. It must not pass the end of the text, because Hollerith
  // cuts a view from it; SetSectionData moves it beyond the two separator fields before the first
  // read.
  size_t Position = 0;
  bool AtEnd() const { return Position >= FText.size(); }
  // True (and the separator passed) when the field is empty.
  bool EmptyField() {
    // The end of the text counts as an empty field, so a section that stops early gives the
    // remaining fields their empty values instead of an error.
    if (AtEnd()) return true;
    if (FText[Position] == FParameter || FText[Position] == FRecord) {
      ++Position;
      return true;
    }
    return false;
  }
  // The count decides where the token ends, so separators inside the text do no harm: from
  // "3H1,2," the token is "3H1,2" and the last comma is passed as the separator. Call it only
  // after EmptyField has returned false.
  std::string Hollerith(const char* AField) {
    std::string Token;
    try {
      Token = ExtractHollerith(std::string_view(FText).substr(Position));
    } catch (const EIGESFormatError&) {
      Fail(AField);
    }
    Position += Token.size();
    PassSeparator(AField);
    return Token;
  }
  std::string Plain() {
    size_t End = Position;
    while (End < FText.size() && FText[End] != FParameter && FText[End] != FRecord) ++End;
    std::string Token = FText.substr(Position, End - Position);
    // The last field may lack a separator; the limit keeps Position at the end of the text then.
    Position = std::min(End + 1, FText.size());
    return Token;
  }
  [[noreturn]] static void Fail(const char* AField) {
    throw EIGESFormatError(std::string("IGES Format Error (Global Section): ") + AField + " is badly formatted");
  }

private:
  void PassSeparator(const char* AField) {
    if (AtEnd()) return;
    // Anything but a separator here means the count did not match the text: "3Habcd," leaves "d"
    // after the token and fails. The end of the text is accepted in place of a separator.
    if (FText[Position] != FParameter && FText[Position] != FRecord) Fail(AField);
    ++Position;
  }
  std::string FText;
  char FParameter, FRecord;
};

} // namespace

std::string IGESUnitsName(TIGESUnits AUnits) {
  // Indexed by the enum value, which is one less than the units flag in the file. The order must
  // follow TIGESUnits, and the entry at index 2 has no name.
  static constexpr const char* Names[] = {"IN", "MM", "", "FT", "MI", "M", "KM", "MIL", "UM", "CM", "UIN"};
  return AUnits <= iuMicroInches ? Names[AUnits] : "";
}

std::string IGESVersionName(int AFlag) {
  static constexpr const char* Names[] = {"IGES Version 1.0 [NBS80]",
                                          "IGES Version 1.0 ANSI Y14.26M - 1981 [ANSI81]",
                                          "IGES Version 2.0 [NBS83]",
                                          "IGES Version 3.0 [NBS86]",
                                          "IGES Version 3.0 ASME/ANSI Y14.26M - 1987 [ASME87]",
                                          "IGES Version 4.0 [NBS88]",
                                          "IGES Version 4.0 ASME Y14.26M - 1989 [ASME89]",
                                          "IGES Version 5.0 [NIST90]",
                                          "IGES Version 5.1 [NIST91?]"};
  // Flags count from 1, so flag 9 takes the last entry, index 8. Other flags are named in the
  // returned text rather than refused.
  if (AFlag >= 1 && AFlag <= 9) return Names[AFlag - 1];
  return "Unknown IGES version flag (" + std::to_string(AFlag) + ")";
}

namespace {

// The number the text spells; false for text that is none (an empty field reads as 0).
bool IGESParseFloat(std::string_view AText, double& AValue) {
  std::string Text = Trim(AText);
  // A Fortran style exponent such as "1.5D3" becomes "1.5E3" and reads as 1500, since from_chars
  // does not know the letter D.
  if (const size_t D = Text.find_first_of("Dd"); D != std::string::npos) Text[D] = 'E';
  // A decimal comma is read as a point, so "1,5" gives 1.5. Fields must therefore be split at
  // their separators before they come here.
  std::replace(Text.begin(), Text.end(), ',', '.');
  // Cleared before parsing, so AValue is 0 whenever the result is false. GetParameters uses that
  // to store text fields as 0.
  AValue = 0;
  if (Text.empty()) return true;
  const char* First = Text.data();
  if (*First == '+') ++First;
  double Value = 0;
  const auto [End, Error] = std::from_chars(First, Text.data() + Text.size(), Value);
  // IGES spells no infinity and no "nan": such words are no numbers.
  if (Error != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value)) return false;
  AValue = Value;
  return true;
}

// A Hollerith string's count and "H": such a parameter is text, not a number.
bool StartsHollerith(std::string_view AText) {
  const std::string Text = Trim(AText);
  size_t I = 0;
  while (I < Text.size() && std::isdigit(static_cast<unsigned char>(Text[I]))) ++I;
  // At least one digit must stand before the letter: "5HHELLO" qualifies, "H5" and "5" do not. The
  // length of the text is not checked against the count.
  return I > 0 && I < Text.size() && (Text[I] == 'H' || Text[I] == 'h');
}

} // namespace

// Unreadable text comes back as 0, the same as a real zero. A caller that must tell them apart has
// to look at the text too, as the global section's Double does.
double IGESStrToFloat(std::string_view AText) {
  double Value = 0;
  return IGESParseFloat(AText, Value) ? Value : 0;
}

// "ABC" becomes "3HABC". Empty text stays empty instead of becoming "0H", which makes it an empty
// field in the file.
std::string MakeHollerith(std::string_view AText) {
  if (AText.empty()) return std::string();
  return std::to_string(AText.size()) + "H" + std::string(AText);
}

// Returns the token with its count and letter and ignores what follows: "3HABC,7" gives "3HABC".
// The caller can advance by the token's size, and HollerithValue removes the head.
std::string ExtractHollerith(std::string_view AText) {
  const auto Bad = [&] {
    return EIGESFormatError("IGES Format Error: Badly formatted Hollerith String (" + std::string(AText) + ")");
  };
  const size_t H = AText.find_first_of("Hh");
  // The count needs one to four characters before the letter. This also stops a distant H in
  // unrelated text from being taken for the marker.
  if (H == std::string_view::npos || H == 0 || H > 4) throw Bad();
  int Count = 0;
  if (!TryWholeInteger(AText.substr(0, H), Count) || Count < 0) throw Bad();
  // The subtraction cannot wrap, because the letter was found inside the text and H + 1 is at most
  // its size. Text shorter than its count is refused.
  if (AText.size() - H - 1 < static_cast<size_t>(Count)) throw Bad();
  return std::string(AText.substr(0, H + 1 + static_cast<size_t>(Count)));
}

std::string HollerithValue(std::string_view AToken) {
  // The count comes first and holds no letter, so the first H is the marker even when the text has
  // its own: "5HHELLO" gives "HELLO".
  const size_t H = AToken.find_first_of("Hh");
  return H == std::string_view::npos ? std::string() : std::string(AToken.substr(H + 1));
}

// The year is cut to two digits: 5 March 2024, 14:07:09 gives "240305.140709". ParseIGESDateTime
// restores the century.
std::string IGESDateTimeString(const TIGESDateTime& D) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%02d%02d%02d.%02d%02d%02d", D.Year % 100, D.Month, D.Day, D.Hour, D.Minute,
                D.Second);
  return Text;
}

// Expects the token with its two-digit count and H still in front, and measures the parts from the
// dot. In "13H240305.140709" the dot is character 10, so the year is the two characters from 4,
// the month starts at 6, the day at 8 and the hour at 11. With "15H" and a full year the dot is
// character 12 and the year takes four characters.
TIGESDateTime ParseIGESDateTime(std::string_view AToken) {
  const size_t Dot = AToken.find('.');
  if (Dot == std::string_view::npos) return {};
  const int P = static_cast<int>(Dot) + 1; // 1-based, as the layout is described
  // The dot must leave room for the head, at least one year digit, the month and the day, and six
  // characters must follow it. Past this test the cuts below stay inside the token.
  if (P < 9 || static_cast<size_t>(P + 6) > AToken.size()) return {};
  const auto Number = [&](int AFrom, int ALength, int& AValue) {
    return TryWholeInteger(AToken.substr(static_cast<size_t>(AFrom - 1), static_cast<size_t>(ALength)), AValue);
  };
  TIGESDateTime D;
  if (!Number(4, P - 8, D.Year) || !Number(P - 4, 2, D.Month) || !Number(P - 2, 2, D.Day) ||
      !Number(P + 1, 2, D.Hour) || !Number(P + 3, 2, D.Minute) || !Number(P + 5, 2, D.Second))
    return {};
  // Two-digit years from 80 on belong to the 1900s and lower ones to the 2000s: 85 is 1985 and 24
  // is 2024. Four-digit years pass unchanged.
  if (D.Year < 80) D.Year += 2000;
  else if (D.Year < 100) D.Year += 1900;
  // An impossible date such as 30 February gives the same zero value as unreadable text, so
  // callers need only one test.
  return ValidDateTime(D) ? D : TIGESDateTime{};
}

// Sets the source of the creation date that SetDefaults fills in, so a fixed clock gives
// repeatable dates. Null goes back to the system clock.
void SetIGESClock(TIGESDateTime (*AClock)()) { Clock = AClock ? AClock : SystemNow; }
TIGESDateTime IGESNow() { return Clock(); }

std::string StatusToString(const TIGESEntityStatus& S) {
  if (S.SubOrdinateEntity == 0 && S.Use == 0 && S.Heirarchy == 0) return std::string();
  char Text[16];
  // Each part takes two digits in a fixed order, so a subordinate value of 1 with the rest zero
  // gives "00010000".
  std::snprintf(Text, sizeof Text, "%02d%02d%02d%02d", S.Blanked ? 1 : 0, int(S.SubOrdinateEntity), int(S.Use),
                int(S.Heirarchy));
  return Text;
}

// Reads the second digit of each pair: "00010201" gives not blanked, subordinate 1, use 2 and
// hierarchy 1. A digit outside its range leaves that part at its default, and text that is not
// eight characters long leaves the whole status so.
TIGESEntityStatus StatusFromString(std::string_view AText) {
  const std::string Text = Trim(AText);
  TIGESEntityStatus S;
  if (Text.size() != 8) return S;
  S.Blanked = Text[1] == '1';
  if (Text[3] >= '1' && Text[3] <= '3') S.SubOrdinateEntity = TIGESEntityStatus::TSubordinate(Text[3] - '0');
  if (Text[5] >= '1' && Text[5] <= '5') S.Use = TIGESEntityStatus::TUse(Text[5] - '0');
  if (Text[7] >= '1' && Text[7] <= '2') S.Heirarchy = TIGESEntityStatus::THeirarchy(Text[7] - '0');
  return S;
}

// --- global section

void TIGESGlobalSection::SetDefaults() {
  ParameterSeparator = ',';
  RecordSeparator = ';';
  SendingSystem.clear();
  FileName.clear();
  SystemID.clear();
  PreprocessorVersion = "Tarno IGES Translator 2.0";
  NumberOfIntegerBinaryDigits = 64;
  SingleMaxPowerOfTen = 38;
  SingleNumSignificantDigits = 8;
  DoubleMaxPowerOfTen = 308;
  DoubleNumSignificantDigits = 16;
  ReceivingSystemProductID.clear();
  ModelSpaceScale = 1;
  // The flag and the units string below describe the same unit and must be changed together.
  UnitsFlag = iuMetres;
  UnitsString = "M";
  LineWeightGraduations = 3;
  MaximumLineWeight = 0.003;
  CreateDateTime = IGESNow();
  UserResolution = 0.001;
  MaximumCoordinateValue = 0;
  Author.clear();
  Organisation.clear();
  IGESFileVersion = 9;
  IGESDraughtingStandard = dsNone;
}

// Builds the section as lines of at most 72 columns, without sequence numbers, which SaveToLines
// adds. The order of the calls below is the file's field order and must match the order of reading
// in SetSectionData.
std::vector<std::string> TIGESGlobalSection::SectionData() const {
  std::vector<std::string> Lines(1);
  const std::string Separator(1, ParameterSeparator);
  const auto Number = [&](const std::string& AText) {
    const std::string Field = AText + Separator;
    // A number is not split over two lines: when it does not fit with its separator, it starts a
    // new one.
    if (Lines.back().size() + Field.size() > DataColumns) Lines.emplace_back();
    Lines.back() += Field;
  };
  const auto Hollerith = [&](const std::string& AText) {
    if (AText.empty()) {
      Number(std::string());
      return;
    }
    const std::string Head = std::to_string(AText.size()) + "H";
    // Text may run on over several lines, but its count and H stay together. With 70 columns used,
    // a head "13H" moves to a new line; with 69 used it just fits and the text goes on in the next
    // line.
    if (Lines.back().size() + Head.size() > DataColumns) Lines.emplace_back();
    std::string Rest = Head + AText + Separator;
    while (!Rest.empty()) {
      const size_t Room = DataColumns - Lines.back().size();
      // The line is full. A new one is opened only while text remains, so text ending exactly at
      // column 72 leaves no empty line behind.
      if (Room == 0) {
        Lines.emplace_back();
        continue;
      }
      Lines.back() += Rest.substr(0, Room);
      Rest.erase(0, std::min(Room, Rest.size()));
    }
  };
  // The two separators come first because a reader needs them to split the rest. With the defaults
  // the section begins "1H,,1H;,".
  Hollerith(std::string(1, ParameterSeparator));
  Hollerith(std::string(1, RecordSeparator));
  Hollerith(SendingSystem);
  Hollerith(FileName);
  Hollerith(SystemID);
  Hollerith(PreprocessorVersion);
  Number(std::to_string(NumberOfIntegerBinaryDigits));
  Number(std::to_string(SingleMaxPowerOfTen));
  Number(std::to_string(SingleNumSignificantDigits));
  Number(std::to_string(DoubleMaxPowerOfTen));
  Number(std::to_string(DoubleNumSignificantDigits));
  Hollerith(ReceivingSystemProductID);
  Number(FixedText(ModelSpaceScale));
  // The file counts units from 1 and the enum from 0; SetSectionData takes the one off again.
  Number(std::to_string(int(UnitsFlag) + 1));
  Hollerith(UnitsString);
  Number(std::to_string(LineWeightGraduations));
  Number(FixedText(MaximumLineWeight));
  Hollerith(IGESDateTimeString(CreateDateTime));
  Number(FixedText(UserResolution));
  Number(FixedText(MaximumCoordinateValue));
  Hollerith(Author);
  Hollerith(Organisation);
  Number(std::to_string(IGESFileVersion));
  Number(std::to_string(int(IGESDraughtingStandard)));
  // The last field has just put its parameter separator at the end, so it can be overwritten with
  // the record separator that closes the section.
  Lines.back().back() = RecordSeparator;
  return Lines;
}

// Joins the lines into one text, finds the separators, then reads the fields in the order
// SectionData writes them. Most fields are assigned as they are read, so a throw leaves earlier
// ones from the file and later ones at their defaults.
void TIGESGlobalSection::SetSectionData(const std::vector<std::string>& ALines) {
  SetDefaults();
  // SetDefaults has put in the present time, which must not pass for the file's own date when the
  // file gives none.
  CreateDateTime = {};
  std::string Text;
  for (const std::string& L : ALines) {
    std::string Line = L.substr(0, std::min(L.size(), DataColumns));
    const size_t Last = Line.find_last_not_of(' ');
    // Blanks after a closing comma are padding and would otherwise stand in front of the next
    // field. Lines ending in another character keep their blanks, which may belong to text running
    // on into the next line.
    if (Last != std::string::npos && Line[Last] == ',') Line.erase(Last + 1);
    Text += Line;
  }
  size_t Position = 0;
  // A separator field: empty (the parameter separator at once) for the default, else "1H" and
  // the character, with the separator after it.
  const auto Separator = [&](const char* AWhat, char ADefault) {
    if (Position < Text.size() && Text[Position] == ADefault) {
      ++Position;
      return ADefault;
    }
    if (Position + 2 < Text.size() && Text.compare(Position, 2, "1H") == 0) {
      const char C = Text[Position + 2];
      // Steps over "1H", the character and the separator after it: in "1H,,1H;," the first call
      // moves from 0 to 4 and the second to 8. This can pass the end of a short text, so the
      // position is limited before the reader gets it.
      Position += 4;
      return C;
    }
    throw EIGESFormatError(std::string("IGES Format Error (Global Section): IGES File ") + AWhat +
                           " is made up of more than one character");
  };
  if (Text.empty()) return;
  ParameterSeparator = Separator("Parameter Separator", ',');
  // An empty second field is recognised by the separator just read, which need not be a comma.
  if (Position < Text.size() && Text[Position] == ParameterSeparator) {
    RecordSeparator = ';';
    ++Position;
  } else {
    RecordSeparator = Separator("Record Separator", ';');
  }
  // With one character for both, the end of a field and the end of the record could not be told
  // apart.
  if (ParameterSeparator == RecordSeparator)
    throw EIGESFormatError("IGES Format Error (Global Section): IGES File Record Separator is the Parameter Separator");
  TGlobalReader R(Text, ParameterSeparator, RecordSeparator);
  R.Position = std::min(Position, Text.size());
  const auto String = [&](std::string& AValue, const char* AField, const std::string& AEmpty) {
    AValue = R.EmptyField() ? AEmpty : HollerithValue(R.Hollerith(AField));
  };
  const auto Integer = [&](int& AValue, const char* AField) {
    if (R.EmptyField()) {
      AValue = 0;
      return;
    }
    if (!TryWholeInteger(R.Plain(), AValue)) TGlobalReader::Fail(AField);
  };
  const auto Double = [&](double& AValue, const char* AField, double AEmpty) {
    if (R.EmptyField()) {
      AValue = AEmpty;
      return;
    }
    const std::string Token = Trim(R.Plain());
    AValue = IGESStrToFloat(Token);
    // A zero may be a real one or unreadable text. "0.00" holds only characters that can spell a
    // zero and passes; "2X" also reads as 0 but holds a 2, so it fails.
    if (AValue == 0 && Token.find_first_not_of("+-0.,EeDd") != std::string::npos) TGlobalReader::Fail(AField);
  };
  String(SendingSystem, "Product ID of Sending System", "");
  String(FileName, "Filename", "");
  String(SystemID, "SystemID", "");
  String(PreprocessorVersion, "Preprocessor Version", "");
  Integer(NumberOfIntegerBinaryDigits, "Number of Binary digits for integer representation");
  Integer(SingleMaxPowerOfTen, "Max power of 10 for single precision");
  Integer(SingleNumSignificantDigits, "Number of significant digits in single precision");
  Integer(DoubleMaxPowerOfTen, "Max power of 10 for double precision");
  Integer(DoubleNumSignificantDigits, "Number of significant digits in double precision");
  String(ReceivingSystemProductID, "Product identification for the receiving system", "");
  Double(ModelSpaceScale, "Model Space Scale", 1);
  int Units = 0;
  Integer(Units, "Units Flag");
  // An empty or zero flag means metres, which agrees with the default string "M" below. Flags 1 to
  // 11 become enum values 0 to 10, so 6 gives the value 5, and any other number is kept as custom.
  UnitsFlag = Units == 0 ? iuMetres : Units >= 1 && Units <= 11 ? TIGESUnits(Units - 1) : iuCustom;
  String(UnitsString, "Units String", "M");
  Integer(LineWeightGraduations, "Max Number of Line Weight Graduations");
  Double(MaximumLineWeight, "Maximum Line Weight", 0);
  if (!R.EmptyField()) {
    std::string Token;
    try {
      Token = R.Hollerith("Date and Time String");
    } catch (const EIGESFormatError&) {
      Token.clear();
    }
    CreateDateTime = ParseIGESDateTime(Token);
    if (CreateDateTime.IsZero())
      GlobalConsole->Writeln("IGES Format Error (Global Section): Date and Time String is badly formatted");
  }
  Double(UserResolution, "Minimum User Resolution", 0);
  Double(MaximumCoordinateValue, "Approximate maximum coordinate value", 0);
  String(Author, "Author", "");
  String(Organisation, "Organisation", "");
  Integer(IGESFileVersion, "IGES Version");
  int Standard = 0;
  Integer(Standard, "IGES Version");
  IGESDraughtingStandard = Standard >= 1 && Standard <= 7 ? TIGESDraughtingStandard(Standard) : dsNone;
}

// --- terminate section

std::string TIGESTerminateSection::SectionData() const {
  // Four groups of eight columns and 40 blanks put the T in column 73, where LoadFromLines looks
  // for it.
  return Sequence('S', Start) + Sequence('G', Global) + Sequence('D', Directory) + Sequence('P', Parameters) +
         std::string(40, ' ') + "T      1";
}

void TIGESTerminateSection::SetSectionData(std::string_view ALine) {
  static constexpr struct {
    char Letter;
    const char* Name;
  } Groups[] = {{'S', "Start"}, {'G', "Global"}, {'D', "Directory"}, {'P', "Parameter"}};
  // Runs parallel to Groups, so both must keep the same order.
  int* Values[] = {&Start, &Global, &Directory, &Parameters};
  for (size_t K = 0; K < 4; ++K) {
    const std::string Head = std::string("IGES Format Error (Terminate Section): \"") + Groups[K].Name + "\"";
    // A short line gives an empty group and so the error below, where substr alone would throw
    // out_of_range.
    const std::string_view Group = ALine.size() > 8 * K ? ALine.substr(8 * K, 8) : std::string_view();
    if (Group.empty() || Group[0] != Groups[K].Letter)
      throw EIGESFormatError(Head + " Parameter not found(" + std::string(ALine) + ")");
    int Value = 0;
    // Negative counts are refused because LoadFromLines converts the counts to unsigned sizes.
    if (Group.size() < 8 || !TryWholeInteger(Group.substr(1), Value) || Value < 0)
      throw EIGESFormatError(Head + " Parameter cannot be converted to an integer (" + std::string(Group) + ")");
    *Values[K] = Value;
  }
}

// --- entity

char TIGESEntity::ParameterSeparator() const { return FIGESFile ? FIGESFile->GlobalSection.ParameterSeparator : ','; }
// An entity that belongs to no file uses the standard separators.
char TIGESEntity::RecordSeparator() const { return FIGESFile ? FIGESFile->GlobalSection.RecordSeparator : ';'; }

void TIGESEntity::ReadDirectory(std::string_view AEntry) {
  // Padding to two full records makes all 20 fields exist, so a short entry reads as blank fields.
  const std::string Entry = Padded(AEntry, 2 * RecordColumns);
  // Fields count from 1 and are eight columns wide: 1 to 10 lie in the first line and 11 to 20 in
  // the second. Field 12 starts at offset 88.
  const auto Block = [&](int K) { return std::string_view(Entry).substr(static_cast<size_t>(8 * (K - 1)), 8); };
  const auto Integer = [&](int K) {
    const std::string_view B = Block(K);
    if (B.find_first_not_of(' ') == std::string_view::npos) return 0;
    int Value = 0;
    // A number must end at the right edge of its field. "12" followed by blanks is refused, though
    // TryWholeInteger would accept it after trimming.
    if (B.back() == ' ' || !TryWholeInteger(B, Value))
      throw EIGESFormatError("IGES Format Error (Directory Section): field " + std::to_string(K) + " (" +
                             std::string(B) + ") is not an integer");
    return Value;
  };
  EntityType = Integer(1);
  ParameterLine = Integer(2);
  Structure = Integer(3);
  LineFontPattern = Integer(4);
  Level = Integer(5);
  View = Integer(6);
  TransformationMatrix = Integer(7);
  LabelDisplayAssociativity = Integer(8);
  Status = StatusFromString(Block(9));
  LineWeightNumber = Integer(12);
  ColorNumber = Integer(13);
  ParameterLineCount = Integer(14);
  FormNumber = Integer(15);
  EntityLabel = Trim(Block(18));
  EntitySubscript = Integer(19);
}

// Takes the line count from Data, but ParameterLine must have been set before, as SaveToLines
// does. The sequence number 1 in both lines is only a placeholder that SaveToLines replaces.
std::vector<std::string> TIGESEntity::Directory() {
  ParameterLineCount = static_cast<int>(Data.size());
  char Status8[16];
  std::snprintf(Status8, sizeof Status8, "%8s", StatusToString(Status).c_str());
  char Label8[16];
  // Right-justified and cut to eight characters, so a long label cannot push the later columns
  // along.
  std::snprintf(Label8, sizeof Label8, "%8.8s", EntityLabel.c_str());
  const std::string Line1 = Field8(EntityType, false) + Field8(ParameterLine, false) + Field8(Structure, true) +
                            Field8(LineFontPattern, true) + Field8(Level, true) + Field8(View, true) +
                            Field8(TransformationMatrix, true) + Field8(LabelDisplayAssociativity, true) + Status8 +
                            Sequence('D', 1);
  const std::string Line2 = Field8(EntityType, false) + Field8(LineWeightNumber, true) + Field8(ColorNumber, true) +
                            Field8(ParameterLineCount, false) + Field8(FormNumber, true) + std::string(16, ' ') +
                            (EntityLabel.empty() ? std::string(8, ' ') : std::string(Label8)) +
                            Field8(EntitySubscript, true) + Sequence('D', 1);
  return {Line1, Line2};
}

std::string TIGESEntity::Name() const {
  std::string Result = Trim(EntityLabel);
  if (EntitySubscript != 0) Result += std::to_string(EntitySubscript);
  return Result;
}

// Returns one value per field over all lines, with 0 for empty fields and for text, so later
// values keep their positions. The line "110,1.5,,2;" gives 110, 1.5, 0 and 2.
std::vector<double> TIGESEntity::GetParameters() const {
  std::vector<double> Values;
  const char Separator = ParameterSeparator();
  for (const std::string& L : Data) {
    const std::string Line = Trim(L);
    if (Line.empty()) continue;
    // The last character is the separator ending the line. Leaving it in would add an extra empty
    // field, and so a false 0, for every line.
    const std::string_view Body = std::string_view(Line).substr(0, Line.size() - 1);
    size_t Start = 0;
    while (true) {
      const size_t End = Body.find(Separator, Start);
      const std::string_view Field = Body.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start);
      double Value = 0;
      // A field that is neither a number nor text is an error: read as 0 it would move a point
      // silently.
      if (!IGESParseFloat(Field, Value) && !StartsHollerith(Field))
        ParameterError("parameter " + std::to_string(Values.size() + 1) + " (" + Trim(Field) + ") is not a number");
      Values.push_back(Value);
      if (End == std::string_view::npos) break;
      Start = End + 1;
    }
  }
  return Values;
}

// A field goes whole onto one line, because GetParameters reads each line by itself. With its
// separator it must fit into 64 columns, the width SaveToLines keeps. The separator is stored in
// the text, so changing the global section later does not alter it.
void TIGESEntity::AddParameterText(const std::string& AText) {
  const std::string Field = AText + ParameterSeparator();
  if (Data.empty() || Data.back().size() + Field.size() > ParameterColumns) Data.emplace_back();
  Data.back() += Field;
}

void TIGESEntity::AddIntegerParameter(int AValue) { AddParameterText(std::to_string(AValue)); }

void TIGESEntity::AddFloatParameter(double AValue) { AddParameterText(FloatText(AValue)); }

// Call it after the last parameter: it turns the final separator into the record separator. An
// entity without parameters stays as it is.
void TIGESEntity::EndParameters() {
  if (!Data.empty() && !Data.back().empty()) Data.back().back() = RecordSeparator();
}

// --- file

void TIGESFile::Clear() { FList.clear(); }

// The entity remains owned by the file, and the pointer is valid only until Clear or the next
// load.
TIGESEntity* TIGESFile::GetEntity(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)].get();
}

TIGESEntity* TIGESFile::GetEntityByPointer(int APointer) const {
  if (APointer < 1 || APointer % 2 == 0) return nullptr;
  const int Index = (APointer - 1) / 2;
  return Index < Count() ? FList[static_cast<size_t>(Index)].get() : nullptr;
}

int TIGESFile::CountEntities(int AEntityType) const {
  return static_cast<int>(
      std::count_if(FList.begin(), FList.end(), [&](const auto& E) { return E->EntityType == AEntityType; }));
}

std::unique_ptr<TIGESEntity> MakeIGESEntity(int AEntityType, TIGESFile* AFile) {
  switch (AEntityType) {
  case 100: return std::make_unique<TIGESEntity100>(AFile);
  case 102: return std::make_unique<TIGESEntity102>(AFile);
  case 106: return std::make_unique<TIGESEntity106>(AFile);
  case 108: return std::make_unique<TIGESEntity108>(AFile);
  case 110: return std::make_unique<TIGESEntity110>(AFile);
  case 124: return std::make_unique<TIGESEntity124>(AFile);
  case 126: return std::make_unique<TIGESEntity126>(AFile);
  case 128: return std::make_unique<TIGESEntity128>(AFile);
  // Types without a class of their own become plain entities that still carry their directory
  // fields and parameter text, so they can be saved again.
  default: return std::make_unique<TIGESEntity>(AFile);
  }
}

TIGESEntity* TIGESFile::NewEntity(int AEntityID) {
  std::unique_ptr<TIGESEntity> Entity = MakeIGESEntity(AEntityID, this);
  // A plain entity standing in for an unsupported type does not bear the number asked for. It is
  // dropped and null returned, with the list unchanged.
  if (Entity->EntityType != AEntityID || AEntityID == 0) return nullptr;
  return Add(std::move(Entity));
}

// Takes ownership and ties the entity to this file, whose separators it uses from then on. The
// place in the list fixes its directory pointer.
TIGESEntity* TIGESFile::Add(std::unique_ptr<TIGESEntity> AEntity) {
  AEntity->SetIGESFile(this);
  FList.push_back(std::move(AEntity));
  return FList.back().get();
}

void TIGESFile::LoadFromFile(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage(2) + " " + AFileName);
  std::vector<std::string> Lines;
  for (std::string L; std::getline(F, L);) {
    // The stream is binary, so the carriage return of a CR LF ending is still there. Removing it
    // lets both line endings load alike.
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Lines.push_back(std::move(L));
  }
  LoadFromLines(Lines);
}

void TIGESFile::LoadFromLines(const std::vector<std::string>& ALines) {
  // The old entities go before anything is checked, so a failed load does not bring them back;
  // entities added before the error remain.
  Clear();
  StartSection.clear();
  if (ALines.empty()) throw EIGESFormatError("IGES file is empty");
  size_t Terminate = ALines.size();
  // Searches backwards, so lines after the terminate line are ignored, and needs the T in column
  // 73, index 72.
  for (size_t I = ALines.size(); I-- > 0;)
    if (ALines[I].size() >= 73 && ALines[I][72] == 'T') {
      Terminate = I;
      break;
    }
  if (Terminate == ALines.size()) throw EIGESFormatError("Terminate section of IGES file not found");
  TerminateSection.SetSectionData(ALines[Terminate]);
  const TIGESTerminateSection& T = TerminateSection;
  const size_t Sections = size_t(T.Start) + size_t(T.Global) + size_t(T.Directory) + size_t(T.Parameters);
  // Every line index used below rests on this test. The counts are widened before they are added,
  // so large ones cannot overflow an int.
  if (Sections > Terminate)
    throw EIGESFormatError("IGES Format Error (Terminate Section): the section counts pass the file's " +
                           std::to_string(Terminate) + " lines before the terminate line, " + LineText(Terminate));
  const auto Columns = [&](size_t I, size_t AWidth) { return ALines[I].substr(0, std::min(ALines[I].size(), AWidth)); };
  for (size_t I = 0; I < size_t(T.Start); ++I) StartSection.push_back(Columns(I, DataColumns));
  std::vector<std::string> Global;
  for (size_t I = 0; I < size_t(T.Global); ++I) Global.push_back(Columns(size_t(T.Start) + I, DataColumns));
  GlobalSection.SetSectionData(Global);
  const size_t DirectoryStart = size_t(T.Start) + size_t(T.Global);
  const size_t ParameterStart = DirectoryStart + size_t(T.Directory);
  for (size_t A = 0; A < size_t(T.Directory) / 2; ++A) {
    const size_t First = DirectoryStart + 2 * A;
    const std::string Entry = Padded(ALines[First], RecordColumns) + Padded(ALines[First + 1], RecordColumns);
    std::unique_ptr<TIGESEntity> Entity;
    try {
      // The type has to be known before the right class can be made, so a throwaway entity reads
      // the entry first and the real one reads it again.
      TIGESEntity Probe;
      Probe.ReadDirectory(Entry);
      Entity = MakeIGESEntity(Probe.EntityType);
      Entity->ReadDirectory(Entry);
    } catch (const EIGESFormatError& E) {
      throw EIGESFormatError(E.Message() + ", " + LineText(First));
    }
    // A transformation is named by the first directory line of an entity of this file.
    const int Matrix = Entity->TransformationMatrix;
    // Valid pointers are odd and below the directory's line count: with 6 lines these are 1, 3 and
    // 5. The test uses the count, not the list, because a matrix may come later in the file than
    // the entity using it.
    if (Matrix != 0 && (Matrix < 0 || Matrix % 2 == 0 || Matrix >= T.Directory))
      throw EIGESFormatError("IGES Format Error (Directory Section): the transformation matrix pointer " +
                             std::to_string(Matrix) + " names no entity of the " + std::to_string(T.Directory / 2) +
                             " in the file, " + LineText(First));
    Entity->DirectoryFileLine = static_cast<int>(First) + 1;
    const int Pointer = Entity->ParameterLine, Lines = Entity->ParameterLineCount;
    // Pointer counts from 1. With 4 parameter lines, pointer 3 and 2 lines give 2 + 2 = 4 and just
    // fit. The signs are tested first, before the conversion to unsigned.
    if (Pointer < 1 || Lines < 0 || size_t(Pointer) - 1 + size_t(Lines) > size_t(T.Parameters))
      throw EIGESFormatError("IGES Format Error (Directory Section): the parameter lines " + std::to_string(Pointer) +
                             " to " + std::to_string(Pointer + Lines - 1) + " lie outside the Parameter Section of " +
                             std::to_string(T.Parameters) + " lines, " + LineText(First));
    Entity->ParameterFileLine = static_cast<int>(ParameterStart) + Pointer;
    // The file's lines replace what a new entity of the kind holds.
    Entity->ClearParameters();
    for (int K = 0; K < Lines; ++K)
      Entity->Data.push_back(Columns(ParameterStart + size_t(Pointer) - 1 + size_t(K), ParameterColumns));
    // Added only after all checks, so a refused entity does not enter the list.
    Add(std::move(Entity));
  }
}

// Not const: it renews the terminate counts and each entity's ParameterLine and ParameterLineCount
// as it goes.
std::vector<std::string> TIGESFile::SaveToLines() {
  std::vector<std::string> Lines;
  int Number = 0;
  for (const std::string& S : StartSection) Lines.push_back(Padded(S, DataColumns) + Sequence('S', ++Number));
  TerminateSection.Start = Number;
  Number = 0;
  for (const std::string& G : GlobalSection.SectionData()) Lines.push_back(Padded(G, DataColumns) + Sequence('G', ++Number));
  TerminateSection.Global = Number;
  // The directory is written before the parameters but points into them, so the pointers are
  // worked out first. Entities with 3 and 2 lines get pointers 1 and 4.
  int Pointer = 1;
  for (const auto& E : FList) {
    E->ParameterLine = Pointer;
    Pointer += static_cast<int>(E->Data.size());
  }
  Number = 0;
  // Keeps the entry up to its letter D in column 73 and replaces the placeholder with a
  // seven-column running number.
  for (const auto& E : FList)
    for (const std::string& D : E->Directory()) Lines.push_back(D.substr(0, 73) + Field8(++Number, false).substr(1));
  TerminateSection.Directory = Number;
  Number = 0;
  for (size_t I = 0; I < FList.size(); ++I)
    for (const std::string& P : FList[I]->Data) {
      char Tail[32];
      // Columns 65 to 72 name the owner's first directory line, 2I+1, the same numbering
      // GetEntityByPointer resolves: index 2 gives 5.
      std::snprintf(Tail, sizeof Tail, "%8dP%7d", static_cast<int>(2 * I + 1), ++Number);
      Lines.push_back(Padded(P, ParameterColumns) + Tail);
    }
  TerminateSection.Parameters = Number;
  Lines.push_back(TerminateSection.SectionData());
  return Lines;
}

void TIGESFile::SaveToFile(const std::string& AFileName) {
  const size_t Slash = AFileName.find_last_of("/\\");
  // Must be set before SaveToLines, which writes it into the global section. Only the part after
  // the last slash of either kind is kept.
  GlobalSection.FileName = Slash == std::string::npos ? AFileName : AFileName.substr(Slash + 1);
  // The lines are built before the file is opened, so an exception while building them leaves an
  // existing file untouched.
  const std::vector<std::string> Lines = SaveToLines();
  std::ofstream F(AFileName, std::ios::binary | std::ios::trunc);
  if (!F) throw EInOutError(LastIOResultMessage() + " " + AFileName);
  // The stream is binary, so the CR LF ending is written out here and is the same on every
  // platform.
  for (const std::string& L : Lines) F << L << "\r\n";
  if (!F) throw EInOutError(LastIOResultMessage() + " " + AFileName);
}

} // namespace hulvane
