// The number and text helpers that readers build on, each given the whole input.
#include "FuzzSupport.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  double Value = 0;
  fuzz::Answer([&] { TextToFloat(Text); });
  // A helper called outside fuzz::Answer must take any text without throwing, since its exception
  // would leave the entry point uncaught and end the run.
  TryTextToFloat(Text, Value);
  IsNumberString(Text);
  IsIntegerString(Text);
  fuzz::Answer([&] { StrToInt(Text); });
  fuzz::Answer([&] { EditTextToFloat(Text, false); });
  fuzz::Answer([&] { EditTextToInteger(Text, false); });
  fuzz::Answer([&] { HexToDec(Text); });
  const int Words = WordCount(Text);
  ExtractWord(Text, 1);
  // The index is the count itself, so a count of 0 asks for word 0, while the call above asks for
  // word 1 even then.
  ExtractWord(Text, Words);
  const int Fields = CommaFieldCount(Text);
  GetCommaField(Text, Fields);
  TextInsideLastBrackets(Text);
  TextBetween("(", ")", Text);
  IncrementName(Text, true);
  IncrementName(Text, false);
  // The fixed side mixes letters with a number.
  CompareNaturalText(Text, "Station 10");
  fuzz::Answer([&] { ParseVersion(Text); });
  TFontSpec Font;
  fuzz::Answer([&] { StringToFont(Font, Text); });
  return 0;
}
