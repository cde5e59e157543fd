/*
 * Keeps individually allocated points in order and copies, transforms, draws, saves and reads
 * them. Indexed access goes through GetPoint, whose range check also serves First, Last and
 * Delete. The adding overloads end in the one that takes ownership, while exchange with TRPoints
 * copies the points, so neither list depends on the other. PolylineThroughPoints works on such a
 * copy to turn the loose points into a line.
 */
#include "entities/curves/PointCloud.h"

#include <cstdio>
#include <fstream>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "kernel/Curve.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

TRPoint* TPointCloud::GetPoint(int Index) const {
  // On an empty list Last asks for index -1 and First for 0, so both raise here.
  if (Index < 0 || Index >= Count()) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "List index out of bounds (%d)", Index);
    throw EListError(Text);
  }
  return FList[Index].get();
}

TRPoint* TPointCloud::Add(std::unique_ptr<TRPoint> APoint) {
  FList.push_back(std::move(APoint));
  // The address stays valid while the list grows, because the vector moves only its owning
  // pointers; removing the point ends it.
  return FList.back().get();
}

TRPoint* TPointCloud::Add(const TMVector& APoint) { return Add(std::make_unique<TRPoint>(APoint)); }

TRPoint* TPointCloud::Add(double X, double Y, double Z) { return Add(TMVector{X, Y, Z}); }

void TPointCloud::Add(const TRPoints& ARPoints) {
  for (int I = 0; I < ARPoints.Count(); ++I) Add(ARPoints.GetPoint(I)->Copy());
}

void TPointCloud::Delete(int Index) {
  // Called only for its range check, before the erase.
  GetPoint(Index);
  FList.erase(FList.begin() + Index);
}

void TPointCloud::Clear() { FList.clear(); }

void TPointCloud::Assign(const TPointCloud& APointList) {
  // Clearing first would otherwise destroy the points about to be copied.
  if (&APointList == this) return;
  Clear();
  for (const auto& P : APointList.FList) Add(P->Copy());
}

void TPointCloud::Assign(const TRPoints& ARPoints) {
  Clear();
  Add(ARPoints);
}

void TPointCloud::AssignTo(TRPoints& ARPoints) const {
  ARPoints.Clear();
  for (const auto& P : FList) ARPoints.Add(P->Copy());
}

std::unique_ptr<TPointCloud> TPointCloud::Copy() const {
  auto Result = std::make_unique<TPointCloud>();
  Result->Assign(*this);
  return Result;
}

void TPointCloud::Transform(const TMMatrix& AMatrix) {
  for (auto& P : FList) P->Transform(AMatrix);
}

void TPointCloud::Transform(const TTransformationFunction& AFunction) {
  for (auto& P : FList) P->Transform(AFunction);
}

TMaxMin TPointCloud::MaxMin() const {
  TMaxMin Box;
  ClearMaxMin(Box);
  for (const auto& P : FList) Box.Add(P->X, P->Y, P->Z);
  return Box;
}

void TPointCloud::Draw(IGraphics& View) const {
  for (const auto& P : FList) View.EditHandle(*P, eiCross);
}

void TPointCloud::WriteDataToFile(std::ostream& F) const {
  F << "NumPoints=" << Count() << '\n';
  // The spaces in the format keep the columns apart when a number outgrows its ten characters, as
  // 1234567.891 does.
  for (const auto& P : FList) F << Format("%10.3f %10.3f %10.3f", P->X, P->Y, P->Z) << '\n';
}

void TPointCloud::ReadDataFromFile(std::istream& F) {
  int Num = 0;
  if (!TryBlockInteger(BlockFieldValue(ReadBlockLine(F)), Num)) throw EReadError("Error in field PointList.NumPoints");
  TBlockNumberReader Reader(F, "PointList.ReadDataFromFile");
  // The count is not trusted: the points come from the text, which ends the loop when it ends.
  for (int I = 0; I < Num; ++I) {
    double XYZ[3];
    // Points are added one by one, so if a count of 3 is followed by two points, the error names
    // point 3 and the first two stay in the list.
    for (double& C : XYZ)
      if (!Reader.Next(C)) throw EReadError(Format("PointList.ReadDataFromFile - Point %d is missing", I + 1));
    Reader.SkipRestOfLine();
    Add(XYZ[0], XYZ[1], XYZ[2]);
  }
}

void TPointCloud::SaveToFile(const std::string& FileName) const {
  std::ofstream F = CreateBlockFile(FileName);
  F << "[" << ClassInfo.Name << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, FileName);
}

std::unique_ptr<TPolyline> PolylineThroughPoints(const TPointCloud& ACloud) {
  auto Result = std::make_unique<TPolyline>();
  std::unique_ptr<TPointCloud> Rest = ACloud.Copy();
  // Deleting moves the next point to the front, so both passes take the first. The count test lets
  // an empty cloud give an empty line and stops First from raising.
  for (int I = 0; I < 2 && Rest->Count() > 0; ++I) {
    Result->AddPoint(Rest->First());
    Rest->Delete(0);
  }
  for (int I = 0; I < Rest->Count(); ++I) Result->InsertNearestPoint(*Rest->GetPoint(I));
  return Result;
}

} // namespace hulvane
