/*
 * Turns polylines and arcs of the document into a Glyph script. Lines are gathered in memory with
 * their indentation already applied, and they reach the disk only on saving. Each opening call
 * indents by four and its closing call steps back, so calls must nest: connector, segment, points,
 * segment end, connector end. The export loop keeps this order for each entity it can write.
 */
#include "exchange/cad/IoGridGen.h"

#include <fstream>

#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "kernel/CircleArc.h"
#include "kernel/Curve.h"
#include "kernel/PolylineAlgorithms.h"
#include "foundation/Exception.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"

namespace hulvane {

namespace {

// Indexed by TGGSegmentType, so the order must follow the enumeration: ggCircularArc is 3 and
// gives CIRCULAR_ARC.
const char* const SegmentWords[] = {"3D_LINE", "CUBIC", "AKIMA", "CIRCULAR_ARC", "CONIC", "DB_LINE", "DB_CUBIC", "DB_AKIMA", "POLE"};

} // namespace

void TGridGenFile::Add(const std::string& ALine) { FFile.push_back(std::string(FIndent, ' ') + ALine); }

void TGridGenFile::Comment(const std::string& AText) { FFile.push_back("# " + AText); }

void TGridGenFile::BeginCatch() {
  Add("catch {");
  Add("");
  In();
}

void TGridGenFile::conBegin() {
  Add("gg::conBegin");
  In();
}

void TGridGenFile::BeginConnector() {
  BeginCatch();
  conBegin();
}

void TGridGenFile::segBegin(TGGSegmentType AType, double ARho) {
  std::string Line = std::string("gg::segBegin -type ") + SegmentWords[AType];
  if (AType == ggConic) Line += " -rho " + Format("%g", ARho);
  Add(Line);
  In();
}

void TGridGenFile::segAddControlPt(const TMVector& APoint, TGGPointMode AMode) {
  // Indexed by TGGPointMode; a plain vertex has no prefix.
  static const char* const Alternates[] = {"", "-alternate CENTRE ", "-alternate ARCPOINT "};
  Add(std::string("gg::segAddControlPt ") + Alternates[AMode] + Format("{%0.4f %0.4f %0.4f}", APoint.X, APoint.Y, APoint.Z));
}

void TGridGenFile::segAddControlPt(const TRPoint& APoint, TGGPointMode AMode) {
  segAddControlPt(TMVector{APoint.X, APoint.Y, APoint.Z}, AMode);
}

void TGridGenFile::segEnd() {
  Out();
  Add("gg::segEnd");
}

void TGridGenFile::EndCatch() {
  Out();
  Add("");
  Add("}");
}

// Closes both levels of BeginConnector: from indent 8 the set line lands at 4, inside the catch,
// and EndCatch returns to 0. The segment must have been ended before.
void TGridGenFile::EndConnector(const std::string& AName) {
  Out();
  ++FEntityNum;
  Add("set " + (AName.empty() ? "Entity" + std::to_string(FEntityNum) : AName) + " [gg::conEnd]");
  EndCatch();
  FFile.emplace_back();
}

void TGridGenFile::SaveToFile(const std::string& AFileName) const {
  // Binary mode keeps the written CR LF as it is; text mode on Windows would add a second CR.
  std::ofstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage() + " " + AFileName);
  for (const std::string& Line : FFile) F << Line << "\r\n";
  // Flushing here brings out write errors, such as a full disk, that the destructor would swallow.
  if (!F.flush()) throw EInOutError(LastIOResultMessage() + " " + AFileName);
}

void ExportGridGen(const std::string& AFileName, TGeometryList& AGeometry) {
  // The entities answer as for any export, so that generated hulls give their lines too.
  TGeometryQuery Query;
  Query.Purpose = gpExportData;
  Query.Formats = TGeometryFormats{gfArc, gfPolyline};
  AGeometry.Query(Query, false);
  if (Query.Count() == 0) throw Exception("nothing to export");
  TGridGenFile File;
  for (int I = 0; I < Query.Count(); ++I) {
    const TGeometryQueryItem& Entity = *Query.GetItem(I);
    // Null data fails both casts, so such an entity is skipped.
    TObject* Data = Entity.Data();
    if (auto* Line = dynamic_cast<TPolyline*>(Data)) {
      const std::unique_ptr<TPolyline> Result = Line->ResultLine();
      RemoveCoincidentPoints(*Result);
      File.Comment("A Polyline");
      File.BeginConnector();
      File.segBegin(gg3DLine);
      for (int K = 0; K < Result->Count(); ++K) File.segAddControlPt(*Result->GetPoint(K), ggVertex);
      File.segEnd();
      File.EndConnector(Entity.Name());
    } else if (auto* Arc = dynamic_cast<TArc*>(Data)) {
      File.Comment("A Arc");
      File.BeginConnector();
      File.segBegin(ggCircularArc);
      File.segAddControlPt(*Arc->StartPoint(), ggVertex);
      File.segAddControlPt(*Arc->EndPoint(), ggVertex);
      // The two ends come first, then a point between them that fixes the arc's curvature and
      // side.
      File.segAddControlPt(*Arc->MidPoint(), ggArcPoint);
      File.segEnd();
      File.EndConnector(Entity.Name());
    }
  }
  File.SaveToFile(AFileName);
}

} // namespace hulvane
