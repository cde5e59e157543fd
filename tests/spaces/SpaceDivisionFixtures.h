#pragma once
// A small document for the division tests: names for a box, a plane and a hull (plain objects
// unless a test gives real geometry), a frame table and fixed extents.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entities/curves/Frames.h"
#include "spaces/SpaceDivision.h"

namespace hulvane::testing {

// A document with a box, a plane, a one-sided hull and a frame table (frame spacing 0.5 from
// X = 0, so frame n lies at n / 2), and fixed extents.
class TFakeSpaceManager : public ISpaceManager {
public:
  TFakeSpaceManager() { Frames.SetAsString("0 0.5"); }
  void DivisionUpdated(TSpaceDivision* ADivision) override { Updated.push_back(ADivision); }
  void ResolveText(const std::string& AName, std::string& AText, uint8_t& AKind) override {
    AText = AName;
    AKind = 1;
  }
  bool FindReference(const std::string& AName, TObject*& AObject) override {
    Asked.push_back(AName);
    if (auto It = Objects.find(AName); It != Objects.end()) {
      AObject = It->second;
      return true;
    }
    for (const char* N : {"Box1", "Plane1", "Hull"})
      if (AName == N) {
        AObject = &Found;
        return true;
      }
    return false;
  }
  void GetExtents(TMaxMin& AExtents) override { AExtents = {20, 5, 4, -2, -5, -1}; }
  TFrames* GetFrames() override { return HasFrames ? &Frames : nullptr; }

  TObject Found;
  TFrames Frames;
  bool HasFrames = true;
  std::vector<TSpaceDivision*> Updated;
  // Entities with real geometry, by name, and every name looked up.
  std::map<std::string, TObject*> Objects;
  std::vector<std::string> Asked;
};

template <class T>
std::unique_ptr<T> Make(TFakeSpaceManager& M) {
  auto D = std::make_unique<T>();
  D->SetManager(&M);
  return D;
}

// A division of the kind named by its letter: d deck, l longitudinal, t transverse bulkhead.
inline std::unique_ptr<TSpaceDivision> MakeKind(char AKind, TFakeSpaceManager& M) {
  if (AKind == 'd') return Make<TSpaceDeckSurface>(M);
  if (AKind == 'l') return Make<TSpaceLongitudinalSurface>(M);
  return Make<TSpaceTransverseSurface>(M);
}

// A deck at Z 2 between Aft 0 and Forwrd 10 over the fake's extents (X -2..20, Y -5..5): built,
// the rectangle X 0..10, Y -5..5, cut first by Forwrd and then by Aft.
inline std::unique_ptr<TSpaceDeckSurface> BoundedDeck(TFakeSpaceManager& M) {
  auto D = Make<TSpaceDeckSurface>(M);
  D->SetPosition("2");
  D->SetAft("0");
  D->SetForwrd("10");
  return D;
}

} // namespace hulvane::testing
