/*
 * Keeps one set of contour stations per document inside a hidden list entity, and gives scripts
 * and dialogs their ways to change it. Script commands arrive through the class descriptor, which
 * finds or adds the entity and either returns an alias to its stations or passes the command on to
 * the entity's own Evaluate. Changes made by a generate command or a dialog are announced to the
 * list with a TGeoContoursChange message after the stations are updated. The purge check, also run
 * by Save, decides whether an empty entity is kept.
 */
#include "entities/curves/GeoContours.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>
#include <sstream>

#include "entities/curves/GeoPList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

constexpr const char* ContoursEntityName = "Contours";

// The unsigned char parameter matters: toupper is undefined for negative values, which a plain
// char can hold.
std::string ContoursUpper(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return S;
}

class TGeoContoursClass : public TGeometryClassOf<TGeoContours> {
public:
  // The same name Save writes in brackets as the heading of the station block.
  std::string DataClassName() const override { return TContours::ClassInfo.Name; }

  // Handles three cases in turn: a query whether the identifier is a class (compared without
  // regard to case), the creation of "contours", and a command whose first word is exactly
  // "Contours". Creation makes no second set: it returns an alias to the stations of the existing
  // entity, adding one only when the list has none.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && ContoursUpper(ACommand.First()->Name()) == "CONTOURS")
        ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("contours", Created, false)) {
      TGeoContours* Entity = TGeoContours::DocumentContours(GeoList);
      ACommand.Return(MakeAlias(&GeoList, &Entity->Contours()));
      return;
    }
    if (ACommand.Processed() || ACommand.First() == nullptr || ACommand.First()->Name() != ContoursEntityName) return;
    // The document hands a command to the entity its first word names; this one reaches the
    // stations only when that did not happen (there was no contour entity yet, or another
    // entity holds the name first).
    if (dynamic_cast<TGeoContours*>(GeoList.GetObjectByName(ContoursEntityName)) != nullptr) return;
    TGeoContours::DocumentContours(GeoList)->Evaluate(ACommand);
  }
};

} // namespace

const TGeometryClassDescriptor& GeoContoursClass() {
  static const TGeoContoursClass Class;
  return Class;
}

// The hooks live in a function-local static, so they exist from the first call on, and the
// reference lets the user interface assign them.
TContourDialogHooks& ContourDialogHooks() {
  static TContourDialogHooks Hooks;
  return Hooks;
}

// The hook is tested first because calling an empty std::function throws; without one the answer
// is false, as for a cancelled dialog.
bool RunDocumentContourDialog(TContours& AContours, TGeometryList& AList) {
  const auto& Hook = ContourDialogHooks().DocumentContours;
  return Hook ? Hook(AContours, AList) : false;
}

bool RunContourSetupDialog(TContours& AContours, const TMaxMin& ASize) {
  const auto& Hook = ContourDialogHooks().ContourSetup;
  return Hook ? Hook(AContours, ASize) : false;
}

bool RunStandaloneContourDialog(TContours& AContours, const TMaxMin& ASize) {
  const auto& Hook = ContourDialogHooks().StandaloneContours;
  return Hook ? Hook(AContours, ASize) : false;
}

std::vector<double> ContourGroupValues(double Start, double End, int Number) {
  std::vector<double> Values;
  // Written as a negation so that a NaN bound also gives an empty result.
  if (Number < 1 || !(End > Start)) return Values;
  Values.reserve(static_cast<size_t>(Number));
  // Handled apart because the step below divides by Number - 1.
  if (Number == 1) {
    Values.push_back(Start);
    return Values;
  }
  // Both ends are included: 0 to 10 with Number 5 gives a step of 2.5 and the values 0, 2.5, 5,
  // 7.5 and 10.
  const double Step = (End - Start) / (Number - 1);
  for (int I = 0; I < Number; ++I) Values.push_back(Start + I * Step);
  return Values;
}

void GenerateContoursBySpacing(TContours& AContours, double XSpacing, double YSpacing, double ZSpacing,
                               const TMaxMin& Extents) {
  AContours.GenerateContours(XSpacing, YSpacing, ZSpacing, Extents, {ciSections, ciButtocks, ciWaterlines});
}

TMaxMin ContourGenerationExtents(TGeometryList& AList, bool ASelectedOnly) {
  if (ASelectedOnly && AList.NumSelected() > 0) return AList.SelectedSize();
  return AList.Size();
}

bool HasSelectedPolylineList(TGeometryList& AList) {
  for (int I = 0; I < AList.Count(); ++I)
    if (AList.GetObject(I)->Selected() && dynamic_cast<TGeoPList*>(AList.GetObject(I)) != nullptr) return true;
  return false;
}

// The sets are cleared once, before the loop, so that the stations of several selected lists add
// up. With no list selected the cleared sets stay empty; HasSelectedPolylineList tells beforehand
// whether there is one.
void GenerateContoursFromSelectedPolylineLists(TContours& AContours, TGeometryList& AList, bool AUpdateYZ) {
  TContourIntersectionPlanes Planes{ciSections};
  if (AUpdateYZ) {
    AContours.Clear();
    Planes = {ciSections, ciButtocks, ciWaterlines};
  } else {
    AContours.XContours().Clear();
  }
  for (int I = 0; I < AList.Count(); ++I) {
    auto* List = dynamic_cast<TGeoPList*>(AList.GetObject(I));
    if (List != nullptr && List->Selected()) AContours.GenerateContours(List->PolyList(), Planes);
  }
}

// ---------------------------------------------------------------------------------------------
// The entity

const TGeometryClassDescriptor& TGeoContours::GeometryClass() const { return GeoContoursClass(); }

TGeoContours::TGeoContours() : FContours(std::make_unique<TContours>()) {
  // A change to the stations makes the remembered purge answer stale, so it is dropped. Capturing
  // this requires the entity to stay at its address while it owns the stations.
  FContours->OnChange = [this](TContours*) { FEmptiedForPurge = false; };
  FName = ContoursEntityName;
  FVisible = vmHide;
  FStyle.Include(gsHiddenData);
}

TGeoContours::~TGeoContours() = default;

// The fixed name is relied on elsewhere: script commands find the entity by it and RequiresPurge
// compares it.
void TGeoContours::SetName(const std::string&) { TGeometry::SetName(ContoursEntityName); }

void TGeoContours::SetSelected(bool) { TGeometry::SetSelected(false); }

void TGeoContours::SetVisible(TGeometryVisibility) { TGeometry::SetVisible(vmHide); }

// Not a pure query: it can clear sets. A lone 0 in the X set with nothing in Y and Z empties
// everything and answers true, while a lone 0 in X beside stations in Y loses only the X set and
// answers false.
bool TGeoContours::RequiresPurge() {
  if (!FContours->Empty()) {
    // A set of one 0 is what an untouched station set used to hold: it counts as none.
    for (TContourIntersectionPlane Plane : {ciSections, ciButtocks, ciWaterlines}) {
      TContourIntersections& Set = FContours->GetIntersections(Plane);
      if (Set.Count() == 1 && Set.GetValue(0) == 0) Set.Clear();
    }
    // The list asks twice before it deletes: the second answer must not differ from the first
    // because the first one emptied the sets.
    FEmptiedForPurge = FContours->Empty();
    return FEmptiedForPurge;
  }
  // Applies to the document's own entity too: once emptied here it is purged, whereas one that was
  // empty all along is kept by the test below.
  if (FEmptiedForPurge) return true;
  // Empty stations are kept only when they are the document's own.
  if (FOwner == nullptr) return false;
  return !(FName == ContoursEntityName && FOwner->Contours() == FContours.get());
}

void TGeoContours::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoContours*>(&AGeometry)) FContours->Assign(*Other->FContours);
}

// The base class gets the command first, and Processed is checked again after each attempt so that
// a handled command is not run twice.
void TGeoContours::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed()) return;
  TGeometry::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.Generate(fff)", true)) {
    const TVariables& P = ACommand.GetComponent(1)->Parameters();
    // Without an owning list the extents are a default TMaxMin, and no message is sent.
    const TMaxMin Extents = FOwner != nullptr ? FOwner->Size() : TMaxMin{};
    GenerateContoursBySpacing(*FContours, P.GetVariable(0)->FloatValue(), P.GetVariable(1)->FloatValue(),
                              P.GetVariable(2)->FloatValue(), Extents);
    if (FOwner != nullptr) FOwner->DispatchMessage(std::make_unique<TGeoContoursChange>());
    ACommand.Return();
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.EditContours", true)) {
    if (FOwner != nullptr) EditContours(*FOwner);
    ACommand.Return();
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.ContoursOff", true)) {
    if (FOwner != nullptr) ContoursOff(*FOwner);
    ACommand.Return();
  }
}

void TGeoContours::Save(std::ostream& F) {
  // The second test is needed because the document's own empty entity is not purged, yet has
  // nothing to write.
  if (RequiresPurge() || FContours->Empty()) return;
  WriteGeoLine(F, "[" + std::string(TContours::ClassInfo.Name) + "]");
  std::ostringstream Stations;
  FContours->WriteToFile(Stations);
  std::istringstream Lines(Stations.str());
  // The stations are written to a buffer first so that each line goes through WriteGeoLine like
  // the rest of the block.
  for (std::string Line; std::getline(Lines, Line);) WriteGeoLine(F, Line);
  WriteGeoLine(F, "");
}

void TGeoContours::Load(std::istream& F) { FContours->ReadFromfile(F); }

TGeoContours* TGeoContours::DocumentContours(TGeometryList& AList) {
  for (int I = 0; I < AList.Count(); ++I)
    if (auto* Contours = dynamic_cast<TGeoContours*>(AList.GetObject(I))) return Contours;
  // The list takes ownership; the cast relies on Add returning the entity it was given.
  return static_cast<TGeoContours*>(AList.Add(std::make_unique<TGeoContours>()));
}

void TGeoContours::EditContours(TGeometryList& AList) {
  TContours& Stations = DocumentContours(AList)->Contours();
  // Cancelling keeps what the dialog's generate and delete buttons already did to the sets, so
  // the change is announced whatever the answer.
  RunDocumentContourDialog(Stations, AList);
  AList.DispatchMessage(std::make_unique<TGeoContoursChange>());
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    // Entities showing contours must drop lines cut at the old stations before the redraw.
    if (G->DrawContours()) G->Invalidate();
  }
  AList.Redraw();
}

void TGeoContours::ContoursOff(TGeometryList& AList) {
  TContours& Stations = DocumentContours(AList)->Contours();
  RunDocumentContourDialog(Stations, AList);
  AList.DispatchMessage(std::make_unique<TGeoContoursChange>());
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    // Only entities with the display on are touched; the stations themselves stay.
    if (G->DrawContours()) G->SetDrawContours(false);
  }
  AList.Redraw();
}

} // namespace hulvane
