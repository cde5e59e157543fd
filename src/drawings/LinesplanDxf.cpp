// The lines plan as a DXF drawing: one ENTITIES section of 3D polylines in the plane z = 0, on
// layers named after the view and the kind of line.
#include "drawings/Linesplan.h"
#include "exchange/cad/DXFFile.h"

namespace hulvane {

namespace {

void WritePolylines(TDXFFileWriter& W, const TPolylineList& AList, const std::string& Layer, TColor Color) {
  for (const auto& Line : AList) {
    W.WriteEntity("POLYLINE");
    W.WriteString(8, Layer);
    W.WriteInteger(66, 1);
    W.WriteColor(62, Color);
    W.WriteInteger(10, 0);
    W.WriteInteger(20, 0);
    W.WriteInteger(30, 0);
    W.WriteInteger(70, 8);
    for (const TRPoint* P : *Line) {
      W.WriteEntity("VERTEX");
      W.WriteString(8, Layer);
      W.WriteColor(62, Color);
      W.WriteFloat(10, P->X);
      W.WriteFloat(20, P->Y);
      W.WriteFloat(30, 0);
      W.WriteInteger(70, 32);
    }
    W.WriteString(0, "SEQEND");
  }
}

} // namespace

void TLinesPlan::SaveToDxf(const std::string& FileName) {
  // The views' caches are built by drawing; a plan that was never drawn (or has changed since)
  // is brought up to date first so that the file holds what the plan shows.
  Prepare();
  TDXFFileWriter W(FileName);
  W.WriteSection("ENTITIES");
  const struct {
    TLinesPlanView* View;
    const char* Prefix;
  } Views[] = {{FStations.get(), "Stations"}, {FWaterlines.get(), "Waterlines"}, {FButtocks.get(), "Buttocks"}};
  for (const auto& V : Views) {
    const std::string Prefix = V.Prefix;
    WritePolylines(W, V.View->SurfaceBorders(), Prefix + "_SurfaceEdge", FSurfaceBorderColor);
    WritePolylines(W, V.View->Contours(), Prefix + "_Contours", V.View->Color());
    if (FAdditionalCurves.Count() > 0)
      WritePolylines(W, V.View->AdditionalCurves(), Prefix + "_Curves", V.View->Color());
    if (FContourText) WritePolylines(W, V.View->ContoursText(), Prefix + "_ContourText", V.View->Color());
    if (FGrid) WritePolylines(W, V.View->Grid().Representation(), Prefix + "_Grid", FGridColor);
  }
  if (FBorder) WritePolylines(W, FOutlineBorder->BorderLines(), "Border", clWhite);
  W.WriteEndSection();
  W.WriteEndFile();
}

} // namespace hulvane
