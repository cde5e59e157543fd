/*
 * Writes kernel objects to a text file, one block at a time. The constructor opens the stream, Add
 * picks the writer that fits the object's run-time type, and the destructor closes the stream.
 * Blocks stand in the file in the order of the Add calls.
 */
#include "crossnet/surface/GeometryFile.h"

#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/SurfaceList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

TGeometryFile::TGeometryFile(const std::string& FileName) : FFileName(FileName), F(CreateBlockFile(FileName)) {}

TGeometryFile::~TGeometryFile() {
  // A failing close has nowhere to go from a destructor: Add has already reported write errors.
  if (F.is_open()) F.close();
}

void TGeometryFile::Add(const TObject* AObj, const std::string& AClassName) {
  if (AObj == nullptr) return;
  if (dynamic_cast<const TBSplineList*>(AObj) == nullptr)
    F << "[" << (AClassName.empty() ? AObj->ClassName() : AClassName) << "]\n";
  // The chain has no final else: an object of another kind leaves its header and the empty line,
  // and no error is raised.
  if (const auto* B = dynamic_cast<const TBSpline*>(AObj))
    B->WriteDataToFile(F);
  else if (const auto* BL = dynamic_cast<const TBSplineList*>(AObj))
    BL->WriteDataToFile(F);
  else if (const auto* S = dynamic_cast<const TBSplineSurface*>(AObj))
    S->WriteDataToFile(F);
  else if (const auto* SL = dynamic_cast<const TBSplineSurfaceList*>(AObj))
    SL->WriteDataToFile(F);
  else if (const auto* M = dynamic_cast<const TMesh*>(AObj))
    M->WriteDataToFile(F);
  else if (const auto* P = dynamic_cast<const TPolyline*>(AObj))
    P->WriteDataToFile(F);
  else if (const auto* PL = dynamic_cast<const TPolylineList*>(AObj))
    PL->WriteDataToFile(F);
  else if (const auto* G = dynamic_cast<const TPolygonList*>(AObj))
    G->WriteDataToFile(F);
  F << "\n";
  // Finishing the file after every block ties a write error to the Add that met it.
  FinishBlockFile(F, FFileName);
}

} // namespace hulvane
