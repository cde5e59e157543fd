/*
 * Fills a lines export package from the document in up to four passes: polylines, polyline lists,
 * other curves and Crossnet curves. The options choose the passes and how points are thinned,
 * resampled and marked as knuckles; the package then joins and names the result. Two enumerations
 * and a check tell what the document has to offer. The export command itself converts nothing: it
 * calls a hook that has to be filled beforehand.
 */
#include "exchange/ship/IoTribonLines.h"

#include <memory>
#include <numbers>

#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/surface/CNSurface.h"
#include "exchange/ship/CNTribonLines.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineResampling.h"
#include "kernel/Welds.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// The options hold knuckle angles in degrees; the polyline routines are handed radians.
double Radians(double ADegrees) { return ADegrees / 180 * std::numbers::pi; }

// Compares the class itself, where a dynamic_cast would let derived classes through too. Entities
// without data give false.
bool IsExactPolyline(const TObject* AData) { return AData != nullptr && &AData->ClassType() == &TPolyline::ClassInfo; }

// A new curve of the polyline's points, knuckles (N = 1) as knuckle points; the ends too when
// AEndKnuckles, else they stay ordinary.
TTribonLinesCurve* AddMarked(TTribonLinesExportPackage& APackage, const TPolyline& APolyline, bool AEndKnuckles) {
  TTribonLinesCurve* Curve = APackage.Add();
  for (int I = 0; I < APolyline.Count(); ++I) {
    const TRPoint* P = APolyline.GetPoint(I);
    // With four points all flagged N = 1 and AEndKnuckles false, points 1 and 2 become knuckles
    // while 0 and 3 stay ordinary.
    const bool End = I == 0 || I == APolyline.Count() - 1;
    Curve->Add(*P, P->N == 1 && (AEndKnuckles || !End) ? lpKnuckle : lpOrdinary);
  }
  return Curve;
}

// Takes one of four routes per polyline. PolylineKnuckled comes first and makes the resampling and
// detection options irrelevant; otherwise these two decide together.
void ProcessPolylines(TGeometryList& ADocument, const TLinesExportOptions& O, TTribonLinesExportPackage& APackage) {
  for (int I = 0; I < ADocument.Count(); ++I) {
    TGeometry* G = ADocument.GetObject(I);
    if (!IsExactPolyline(G->GetData())) continue;
    // The steps below move, drop and flag points, so they work on a copy and leave the document's
    // polyline as it is.
    const std::unique_ptr<TPolyline> Copy = static_cast<TPolyline*>(G->GetData())->Copy();
    TTribonLinesCurve* Curve = nullptr;
    if (O.PolylineKnuckled) {
      if (O.PolylineRemoveColinear) RemoveColinearPoints(*Copy);
      // Tested after the colinear points are gone, since their removal can shorten the polyline.
      if (Copy->Count() < 2) continue;
      Curve = APackage.Add(*Copy);
    } else {
      const double A = Radians(O.PolylineKnuckleAngle);
      const double L = O.PolylineChordLength;
      if (O.PolylineResample && O.PolylineDetectKnuckles) {
        // Marking comes last so that the flags sit on the points that finally remain; the steps
        // before it change the set of points.
        RedistributeBetweenKnuckles(*Copy, A, L);
        if (O.PolylineRemoveColinear) RemoveColinearPoints(*Copy);
        MarkKnucklePoints(*Copy, A);
      } else if (O.PolylineResample) {
        // Here the colinear points go before the spacing. The other way round, the new evenly
        // spaced points on straight runs would be taken out again.
        if (O.PolylineRemoveColinear) RemoveColinearPoints(*Copy);
        RedistributePointsBySpacing(*Copy, L);
      } else {
        if (O.PolylineRemoveColinear) RemoveColinearPoints(*Copy);
        // Without detection, AddMarked goes by the N flags the points already carry.
        if (O.PolylineDetectKnuckles) MarkKnucklePoints(*Copy, A);
      }
      // Knuckle marking flags both ends, which become knuckles here.
      Curve = AddMarked(APackage, *Copy, true);
    }
    Curve->SetModelName(G->GetName());
    Curve->SetName(G->GetName());
  }
}

// Works like ProcessPolylines but welds the lines of each list first, keeps the ends ordinary in
// AddMarked, and sets a model name only.
void ProcessPolylineLists(TGeometryList& ADocument, const TLinesExportOptions& O, TTribonLinesExportPackage& APackage) {
  for (int I = 0; I < ADocument.Count(); ++I) {
    TGeometry* G = ADocument.GetObject(I);
    auto* Source = dynamic_cast<TPolylineList*>(G->GetData());
    if (Source == nullptr) continue;
    const std::unique_ptr<TPolylineList> List = Source->Copy();
    const double Weld = O.ListResample ? O.ListChordLength : 0.1;
    // The weld follows the chord length when resampling: a length of 0.5 passes 0.05 and 0.5.
    // Otherwise both values are 0.1.
    WeldPolylinePlaneCurves(*List, O.ListResample ? Weld / 10 : 0.1, Weld);
    const double A = Radians(O.ListKnuckleAngle);
    const double L = O.ListChordLength;
    for (int J = 0; J < List->Count(); ++J) {
      // Refers into the copied list, which is why the last branch below may change the line
      // directly.
      TPolyline& Line = *List->GetPolyline(J);
      TTribonLinesCurve* Curve = nullptr;
      if (O.ListKnuckled) {
        const std::unique_ptr<TPolyline> Copy = Line.Copy();
        if (O.ListRemoveColinear) RemoveColinearPoints(*Copy);
        if (Copy->Count() < 2) continue;
        Curve = APackage.Add(*Copy);
      } else if (O.ListResample) {
        const std::unique_ptr<TPolyline> Copy = Line.Copy();
        if (O.ListDetectKnuckles) {
          RedistributeBetweenKnuckles(*Copy, A, L);
          if (O.ListRemoveColinear) RemoveColinearPoints(*Copy);
          MarkKnucklePoints(*Copy, A);
        } else {
          RedistributePointsBySpacing(*Copy, L);
          if (O.ListRemoveColinear) RemoveColinearPoints(*Copy);
        }
        Curve = AddMarked(APackage, *Copy, false);
      } else {
        if (O.ListRemoveColinear) RemoveColinearPoints(Line);
        if (O.ListDetectKnuckles) MarkKnucklePoints(Line, A);
        Curve = AddMarked(APackage, Line, false);
      }
      if (O.ListIdentifyHullCurves) Curve->IdentifyHullCurve();
      // J counts lines in the welded copy, and a line passed over above leaves a gap: a list
      // "Hull" may give "Hull[0]" and "Hull[2]".
      if (!G->GetName().empty()) Curve->SetModelName(Format("%s[%d]", G->GetName(), J));
    }
  }
}

void ProcessCurves(TGeometryList& ADocument, const TLinesExportOptions& O, TTribonLinesExportPackage& APackage) {
  for (int I = 0; I < ADocument.Count(); ++I) {
    TGeometry* G = ADocument.GetObject(I);
    auto* Curve = dynamic_cast<TCurve*>(G->GetData());
    // Exact polylines and polyline lists have passes of their own; without these tests they could
    // go out twice.
    if (Curve == nullptr || IsExactPolyline(Curve) || dynamic_cast<TPolylineList*>(G->GetData()) != nullptr) continue;
    TTribonLinesCurve* Lines = APackage.Add(*Curve, O.CurveChordLength);
    Lines->SetModelName(G->GetName());
  }
}

// Skips empty references and curves already gathered, so a curve shared by two surfaces is
// converted once.
void AddCurves(TCNNodeList& ANodes, TCNCurveReferences& ACurves) {
  for (int I = 0; I < ACurves.Count(); ++I) {
    TCNCurve* C = ACurves.GetCurve(I);
    if (C != nullptr && !ANodes.Contains(C)) ANodes.Add(C);
  }
}

// Gathers the curves of all checked names before a single conversion, which therefore gets them
// together. A name that leads to none of the three entity types adds nothing.
void ProcessCNCurves(TGeometryList& ADocument, const TLinesExportOptions& O, TTribonLinesExportPackage& APackage) {
  TCNNodeList Nodes;
  for (const std::string& Name : O.CNNames) {
    TGeometry* G = ADocument.GetObjectByName(Name);
    if (auto* Surface = dynamic_cast<TGeoCNSurface*>(G)) {
      AddCurves(Nodes, Surface->Surface().Curves());
    } else if (auto* Loft = dynamic_cast<TGeoCNLofting*>(G)) {
      AddCurves(Nodes, Loft->Lofting().Curves());
    } else if (auto* Curve = dynamic_cast<TGeoCNCurve*>(G)) {
      if (!Nodes.Contains(&Curve->CNCurve())) Nodes.Add(&Curve->CNCurve());
    }
  }
  TCNTribonLinesExportOptions Options;
  if (O.CNIdentifyTopology) Options.Include(coIdentifyTopology);
  if (O.CNIdentifyContours) Options.Include(coIdentifyContours);
  ConvertCNCurves(Nodes, APackage, Options, O.CNChordLength);
}

} // namespace

// Sets at most one flag per entity, the first that matches. The tests for exact polylines and
// lists must stay ahead of the one for curves, in line with what ProcessCurves leaves out.
TLinesExportElements CheckLinesExportElements(const TGeometryList& ADocument) {
  TLinesExportElements E;
  for (int I = 0; I < ADocument.Count(); ++I) {
    TGeometry* G = ADocument.GetObject(I);
    TObject* Data = G->GetData();
    if (IsExactPolyline(Data))
      E.Polylines = true;
    else if (dynamic_cast<TPolylineList*>(Data) != nullptr)
      E.PolylineLists = true;
    else if (dynamic_cast<TCurve*>(Data) != nullptr)
      E.Curves = true;
    else if (dynamic_cast<TGeoCNCurve*>(G) != nullptr)
      E.CNCurves = true;
    else if (dynamic_cast<TGeoCNSurface*>(G) != nullptr)
      E.HasCNSurface = true;
    else if (dynamic_cast<TGeoCNLofting*>(G) != nullptr)
      E.HasCNLofting = true;
  }
  return E;
}

// The names come from the curves, yet ProcessCNCurves looks CNNames up among the document's
// entities, so a curve and its entity need the same name.
std::vector<std::string> EnumerateLinesExportCNCurves(const TGeometryList& ADocument) {
  std::vector<std::string> Names;
  for (int I = 0; I < ADocument.Count(); ++I) {
    TObject* Data = ADocument.GetObject(I)->GetData();
    if (Data != nullptr && Data->InheritsFrom(TCNCurve::ClassInfo)) Names.push_back(static_cast<TCNCurve*>(Data)->Name());
  }
  return Names;
}

std::vector<std::string> EnumerateLinesExportCNSurfaces(const TGeometryList& ADocument) {
  std::vector<std::string> Names;
  for (int I = 0; I < ADocument.Count(); ++I) {
    TGeometry* G = ADocument.GetObject(I);
    if (auto* Surface = dynamic_cast<TGeoCNSurface*>(G))
      Names.push_back(Surface->Surface().Name());
    else if (auto* Loft = dynamic_cast<TGeoCNLofting*>(G))
      Names.push_back(Loft->Lofting().Name());
  }
  return Names;
}

void ProcessLinesExport(TGeometryList& ADocument, const TLinesExportOptions& AOptions,
                        TTribonLinesExportPackage& APackage) {
  // Each run starts afresh; otherwise a second run with other options would add to the first.
  APackage.Clear();
  {
    const TBusyCursor Busy;
    if (AOptions.ExportPolylines) ProcessPolylines(ADocument, AOptions, APackage);
    if (AOptions.ExportPolylineLists) ProcessPolylineLists(ADocument, AOptions, APackage);
    if (AOptions.ExportCurves) ProcessCurves(ADocument, AOptions, APackage);
    if (AOptions.ExportCNCurves) ProcessCNCurves(ADocument, AOptions, APackage);
  }
  // Joining precedes naming, so that the names go to the curves left after it. The busy cursor has
  // already ended with the block above.
  APackage.SortAndJoinHullCurves();
  APackage.RenameCurves();
}

TExportLinesMacroFormHook& ExportLinesMacroFormHook() {
  // A local static is made at the first call, so a library may fill the hook during its own
  // start-up, whatever the order of initialisation.
  static TExportLinesMacroFormHook Hook;
  return Hook;
}

void ExportLinesMacro(TGeometryList& ADocument) {
  // Tested before the call because an empty std::function throws std::bad_function_call, which
  // would tell the user nothing.
  if (!ExportLinesMacroFormHook() || !PlatformServices().HasDisplay())
    throw Exception("Export Lines Macro needs its window: nothing written");
  ExportLinesMacroFormHook()(ADocument);
}

void InstallLinesMacroFileInterfaces() {
  // Passes on the document only; the file name of the call is not used.
  RegisterFileInterfaceEntry("ExportLinesMacro", [](const TFileInterfaceCall& C) { ExportLinesMacro(C.Document); });
}

} // namespace hulvane
