// The XML reader: every tag of the data, with its attributes decoded, and the skipping of
// elements.
#include "FuzzSupport.h"
#include "foundation/SXML.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  std::istringstream In(Text);
  fuzz::Answer([&] {
    TSXMLReader Reader(In);
    int Tags = 0;
    while (TSXMLTag* Tag = Reader.ReadTag()) {
      for (int i = 0; i < Tag->Count(); ++i) DecodeXmlText(Tag->GetAttribute(i)->Value());
      // Every other element is passed over whole.
      if (!Tag->Close() && !Tag->Standalone() && ++Tags % 2 == 0) Tag->Skip();
    }
  });
  return 0;
}
