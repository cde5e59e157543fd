// The IGES file model: every input is read as the lines of a file; what reads is decoded entity by
// entity as the import decodes it, written and read again.
#include "FuzzSupport.h"
#include "exchange/cad/IGESFile.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/CircleArc.h"
#include "kernel/Curve.h"

using namespace hulvane;

namespace {

// What the import asks of each kind, each question answered or refused on its own.
void DecodeEntity(TIGESEntity& AEntity) {
  fuzz::Answer([&] { AEntity.Decode(); });
  if (auto* Arc = dynamic_cast<TIGESEntity100*>(&AEntity)) {
    fuzz::Answer([&] { (void)Arc->IsCircle(); });
    fuzz::Answer([&] { (void)Arc->Arc().Polyline(); });
    fuzz::Answer([&] { (void)Arc->Circle().Polyline(); });
  } else if (auto* Curve = dynamic_cast<TIGESEntity126*>(&AEntity)) {
    fuzz::Answer([&] {
      if (Curve->CanMakeBSpline()) {
        auto Copy = Curve->BSpline().Copy();
        (void)Copy->ResultLine();
      } else {
        (void)Curve->AsPolyline();
      }
    });
  } else if (auto* Surface = dynamic_cast<TIGESEntity128*>(&AEntity)) {
    fuzz::Answer([&] {
      if (Surface->CanMakeBSpline()) {
        auto Copy = Surface->BSurface().Copy();
        if (Copy->NumU() * Copy->NumV() <= 400) (void)Copy->SurfaceMesh(4, 4);
      } else {
        (void)Surface->AsMesh();
      }
    });
  }
}

} // namespace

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
    for (int I = 0; I < File.Count(); ++I) DecodeEntity(*File.GetEntity(I));
    const std::vector<std::string> Written = File.SaveToLines();
    TIGESFile Again;
    Again.LoadFromLines(Written);
  });
  return 0;
}
