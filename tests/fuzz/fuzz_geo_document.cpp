// Whole ".geo" documents read through the program's own reader with every entity class known:
// blocks of any kind, references between entities in any order (cycles among them), unknown
// blocks and groups. The reading has two promises to keep. A read that fails leaves the document
// it was to replace as it was, to the byte. A document that was read and saved is read again
// from what was saved.
#include "FuzzSupport.h"
#include "app/EntityRegistration.h"
#include "foundation/Console.h"
#include "model/GeometryFile.h"
#include "model/document/GeometryInterface.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

using namespace hulvane;

namespace {

// The document open before the input is read.
constexpr const char* PreviousDocument =
    "[TPolyline]\nNumPoints=2\n0 0 -1\n20 0 -1\nName=Keel\n\n"
    "[TBSpline]\nOrder=4\nNumPoints=4\n0 0 0\n1 0.5 0\n2 0.5 0\n3 0 0\nName=C1\n\n";

std::optional<std::string> WrittenText(TGeometryList& AList) {
  try {
    std::ostringstream Out;
    AList.WriteDataToFile(Out);
    return Out.str();
  } catch (const Exception&) {
    return std::nullopt;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const fuzz::TWorkFolder Folder("geo_document");
  static const bool Registered = [] {
    RegisterAllEntityClasses();
    return true;
  }();
  (void)Registered;
  const std::string Input = Folder.PathOf("input.geo");
  const std::string Saved = Folder.PathOf("saved.geo");
  std::ofstream(Input, std::ios::binary | std::ios::trunc) << fuzz::InputText(Data, Size);
  const TConsoleProcedure Console = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  {
    TGeometryInterface Document;
    fuzz::Answer([&] {
      std::istringstream In(PreviousDocument);
      Document.ReadDataFromFile(In);
    });
    const std::optional<std::string> Before = WrittenText(Document);
    bool Loaded = false;
    fuzz::Answer([&] {
      Document.LoadFromFile(Input);
      Loaded = true;
    });
    if (!Loaded) {
      if (Before && WrittenText(Document) != Before) __builtin_trap();
    } else {
      bool Written = false;
      fuzz::Answer([&] {
        Document.SaveToFile(Saved);
        Written = true;
      });
      if (Written) {
        TGeometryInterface Again;
        try {
          Again.LoadFromFile(Saved);
        } catch (const Exception&) {
          __builtin_trap();
        }
      }
    }
  }
  GlobalConsole->SetWritelnProc(Console);
  return 0;
}
