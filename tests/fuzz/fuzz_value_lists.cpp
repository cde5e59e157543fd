// Value lists as typed: checked, read into arrays and series, assigned and written back.
#include "FuzzSupport.h"
#include "foundation/ValueLists.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  fuzz::Answer([&] {
    std::string Error;
    TDoubleArray::Validate(Text, Error);
    TArray Array;
    if (Array.FromString(Text, Error)) {
      Array.RemoveDuplicates();
      Array.ToString();
    }
  });
  fuzz::Answer([&] {
    TDoubleSeries Series;
    if (Series.FromString(Text)) {
      Series.ToString();
      TArray Assigned(Series);
      Assigned.ToString();
    }
  });
  return 0;
}
