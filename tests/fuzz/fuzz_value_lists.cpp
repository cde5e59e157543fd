// Value lists as typed: checked, read into arrays and series, assigned and written back. How
// many values a list may expand into is the list's own limit; the runs here stop at a hundred
// thousand, so that every input is judged on the parser and the list operations rather than on
// the time a sanitized build takes to hold millions of numbers.
#include "FuzzSupport.h"
#include "foundation/ValueLists.h"

using namespace hulvane;

namespace {

struct TLongListStop {};

class TBoundedArray : public TArray {
public:
  using TArray::Add;
  void Add(double AValue) override {
    if (Count() >= 100000) throw TLongListStop{};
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
      Array.ToString();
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
