/*
 * Exchanges polyline lists with a file made of parts that hold components. An import makes one
 * entity per component and joins both names with a backslash; an export splits the name there
 * again and groups the entities into parts by the sign of their permeability. Coordinates are
 * scaled to feet on export by one matrix that also settles the direction of X. The shorter
 * ExportGF obtains the options, from a dialog if possible, and calls the longer one, which writes.
 */
#include "exchange/ship/IoGF.h"

#include <memory>

#include "entities/curves/GeoPList.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// Metres and millimetres to feet with the factors of the whole program.
constexpr double MetresToFeet = 3.2808399;
// The reciprocal of MetresToFeet rather than a plain 0.3048, so that a length converted to feet
// and back keeps its value up to rounding.
constexpr double FeetToMetres = 0.304799999536704;

// The state of one export: the file and the part that takes further components.
struct TGFExportState {
  // Held by reference, so the file must outlive the state. Current is null until the first entity
  // has opened a part.
  TGFFile& File;
  TMMatrix Matrix;
  TGFPart* Current = nullptr;
};

// Requires AState.Current to be set, which AddGFEntity sees to.
void AddGFComponent(TGFExportState& AState, TGeoPList& AEntity) {
  TPolylineList Shape;
  Shape.Assign(AEntity.PolyList());
  // Works on the copy, so the entity keeps its own units and direction. Sorting follows the
  // transform because a reversed X axis also reverses the order of the sections.
  Shape.Transform(AState.Matrix);
  Shape.XSort();
  TGFComponent* Component = AState.Current->AddComponent(Shape);
  const std::string Name = AEntity.GetName();
  const size_t Slash = Name.find('\\');
  // The split is at the first backslash: "HULL\KEEL" gives the component "KEEL", and "A\B\C" gives
  // "B\C". An empty rest gets a made-up name below, taken from the number of components in the
  // whole file, not in the part.
  std::string Own = Slash != std::string::npos ? Name.substr(Slash + 1) : Name;
  if (Own.empty())
    Own = AState.File.Components().Count() == 1 ? "HULL" : "C" + std::to_string(AState.File.Components().Count());
  Component->SetName(Own);
  // Side 0 stands for a mirrored entity; ImportGF reads it back the same way.
  if (AEntity.Mirrored()) Component->SetSide(0);
  Component->SetEffectiveNess(AEntity.Permeability());
}

// Entities with permeabilities 1, -1 and 0.95 give two parts: the first holds two components, the
// third entity opens the second part. The first entity opens a part whatever its sign, as there is
// none to join.
void AddGFEntity(TGFExportState& AState, TGeoPList& AEntity) {
  // A list of negative permeability that follows another is a further component of its part.
  if (AState.Current == nullptr || AEntity.Permeability() >= 0) {
    const std::string Name = AEntity.GetName();
    const size_t Slash = Name.find('\\');
    std::string PartName;
    // Without a backslash the entity's name goes to the component alone. The count is taken before
    // the part is added, so the first part is "HULL" and the next unnamed one "P2".
    if (Slash != std::string::npos) PartName = Name.substr(0, Slash);
    else if (AState.File.Parts().Count() > 0) PartName = "P" + std::to_string(AState.File.Parts().Count() + 1);
    else PartName = "HULL";
    AState.Current = AState.File.AddPart();
    AState.Current->SetName(PartName);
  }
  AddGFComponent(AState, AEntity);
}

} // namespace

// 1500 millimetres times the returned factor are about 4.92 feet. Any other unit is taken as feet
// already.
double GFSourceToFeet(TGFSourceUnits AUnits) {
  switch (AUnits) {
  case gsuMetres: return MetresToFeet;
  case gsuMillimetres: return MetresToFeet / 1000;
  default: return 1;
  }
}

// Goes through feet: millimetres shown in a file of metres give about 0.001, metres in metres
// about 1.
double GFDisplayFactor(TGFSourceUnits ASource, TGFUnit AFileUnits) {
  return (AFileUnits == gfuMetres ? FeetToMetres : 1.0) * GFSourceToFeet(ASource);
}

double GFTypedToFeet(double ATyped, TGFUnit AFileUnits) {
  return AFileUnits == gfuMetres ? ATyped * MetresToFeet : ATyped;
}

void GFModelDimensions(TGeometryList& ADocument, double& ALength, double& ABeam) {
  ALength = 0;
  ABeam = 0;
  for (int I = 0; I < ADocument.Count(); ++I)
    if (auto* List = dynamic_cast<TGeoPList*>(ADocument.GetObject(I))) {
      const TMaxMin Box = List->PolyList().MaxMin();
      // A list without lines or with an unset box has no extent and is passed over; if no list is
      // usable both results stay 0.
      if (List->PolyList().Count() == 0 || Box.MaxX < Box.MinX) continue;
      ALength = Box.MaxX - Box.MinX;
      ABeam = Box.MaxY - Box.MinY;
    }
}

// For metres and SternToBowPositiveX, X = 10 becomes about -32.8, while Y and Z are scaled without
// a change of sign.
TMMatrix GFExportMatrix(const TGFExportOptions& AOptions) {
  TMMatrix Orientation = IdentityMatrix;
  if (AOptions.SternToBowPositiveX) Orientation[0] = -1;
  return MatrixMultiply(ScaleMatrix(GFSourceToFeet(AOptions.SourceUnits)), Orientation);
}

TGFExportDialogHook& GFExportDialogHook() {
  static TGFExportDialogHook Hook;
  return Hook;
}

void ImportGF(const std::string& AFileName, TGeometryList& ADocument) {
  TGFFile File;
  TDocumentUpdate Update(ADocument);
  File.LoadFromFile(AFileName);
  for (int I = 0; I < File.Parts().Count(); ++I) {
    TGFPart* Part = File.Parts().GetPart(I);
    for (int J = 0; J < Part->Components().Count(); ++J) {
      TGFComponent* Component = Part->Components().GetComponent(J);
      auto Entity = std::make_unique<TGeoPList>();
      const std::unique_ptr<TPolylineList> Sections = Component->PositionedSections();
      Entity->PolyList().Assign(*Sections);
      if (Component->Side() == 0) Entity->SetMirrored(true);
      Entity->SetPermeability(Component->EffectiveNess());
      // The backslash is the separator at which the export splits part and component again.
      Entity->SetName(Part->Name() + "\\" + Component->Name());
      ADocument.Add(std::move(Entity));
    }
  }
  Update.CommitSomething("GF import");
}

namespace {

// The file's parts are the document's polyline lists: without one there is nothing to write, and
// an empty file would look like a successful export.
void RequireGFParts(TGeometryList& ADocument) {
  // One polyline list is enough, even one without lines.
  for (int I = 0; I < ADocument.Count(); ++I)
    if (dynamic_cast<TGeoPList*>(ADocument.GetObject(I)) != nullptr) return;
  throw Exception("nothing to export");
}

} // namespace

void ExportGF(const std::string& AFileName, TGeometryList& ADocument, const TGFExportOptions& AOptions) {
  // Repeated here because a script calls this overload directly.
  RequireGFParts(ADocument);
  TGFFile File;
  File.SetTitle(AOptions.Title);
  File.SetReference(AOptions.Reference);
  File.SetUnits(AOptions.FileUnits);
  if (AOptions.IncludeLength) File.SetLength(AOptions.HullLength);
  if (AOptions.IncludeBeam) File.SetWidth(AOptions.HullBeam);
  TGFExportState State{File, GFExportMatrix(AOptions)};
  for (int I = 0; I < ADocument.Count(); ++I)
    if (auto* List = dynamic_cast<TGeoPList*>(ADocument.GetObject(I))) AddGFEntity(State, *List);
  File.SaveToFile(AFileName);
}

// The document is checked before the dialog, so nobody fills in options for an export that cannot
// happen. Without a hook or a display the default options are used; a dialog that answers false
// ends the export without a file or an error.
void ExportGF(const std::string& AFileName, TGeometryList& ADocument) {
  RequireGFParts(ADocument);
  TGFExportOptions Options;
  Options.Title = AFileName;
  if (GFExportDialogHook() && PlatformServices().HasDisplay() && !GFExportDialogHook()(AFileName, ADocument, Options))
    return;
  ExportGF(AFileName, ADocument, Options);
}

void InstallGFFileInterfaces() {
  RegisterFileInterfaceEntry("ImportGF", [](const TFileInterfaceCall& C) { ImportGF(C.FileName, C.Document); });
  // The menu asks for the options; a script writes with the dialog's defaults.
  RegisterFileInterfaceEntry("ExportGF", [](const TFileInterfaceCall& C) {
    if (C.Interactive) return ExportGF(C.FileName, C.Document);
    TGFExportOptions Options;
    Options.Title = C.FileName;
    ExportGF(C.FileName, C.Document, Options);
  });
}

} // namespace hulvane
