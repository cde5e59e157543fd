// Value lists as typed: checked, read into arrays and series, assigned and written back; an array
// written is read again and must be written the same. How many values a list may expand into is
// the list's own limit; the runs here stop at twenty thousand, so that every input is judged on
// the parser and the list operations rather than on the time a sanitized build takes to sort,
// write and read back tens of thousands of numbers several times over.
#include "FuzzSupport.h"
#include "foundation/ValueLists.h"

#include <cstdlib>

using namespace hulvane;

namespace {

struct TLongListStop {};

class TBoundedArray : public TArray {
public:
  using TArray::Add;
  void Add(double AValue) override {
    if (Count() >= 20000) throw TLongListStop{};
    TArray::Add(AValue);
  }
};

// False when the list grew beyond the bound.
template <typename F>
bool Bounded(F&& Call) {
  try {
    fuzz::Answer(Call);
  } catch (const TLongListStop&) {
    return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  const bool Short = Bounded([&] {
    std::string Error;
    TDoubleArray::Validate(Text, Error);
    TBoundedArray Array;
    if (Array.FromString(Text, Error)) {
      Array.RemoveDuplicates();
      Array.RemoveDuplicates(1e-3);
      // What is written reads back to a list that is written the same.
      const std::string Written = Array.ToStringF();
      TBoundedArray Back;
      if (!Back.FromStringF(Written)) std::abort();
      Back.RemoveDuplicates();
      if (Back.ToStringF() != Written) std::abort();
    }
  });
  // A series is assigned whole, so only the lists found short above.
  if (!Short) return 0;
  Bounded([&] {
    TDoubleSeries Series;
    if (Series.FromString(Text)) {
      Series.ToString();
      TBoundedArray Assigned;
      Assigned.Assign(Series);
      Assigned.ToString();
    }
  });
  return 0;
}
