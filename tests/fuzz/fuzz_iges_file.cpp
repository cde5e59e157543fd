// The IGES file model: every input is read as the lines of a file; what reads is decoded, written
// and read again.
#include "FuzzSupport.h"
#include "exchange/cad/IGESFile.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  std::vector<std::string> Lines;
  std::istringstream In(Text);
  for (std::string L; std::getline(In, L);) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Lines.push_back(std::move(L));
  }
  TIGESFile File;
  fuzz::Answer([&] {
    File.LoadFromLines(Lines);
    for (int I = 0; I < File.Count(); ++I) (void)File.GetEntity(I)->GetParameters();
    const std::vector<std::string> Written = File.SaveToLines();
    TIGESFile Again;
    Again.LoadFromLines(Written);
  });
  return 0;
}
