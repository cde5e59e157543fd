/*
 * Tests point clouds at two levels: the bare point data with its text format, and the document
 * entity that wraps it. The data tests parse and write text streams directly, without a document.
 * The entity tests share a fixture whose document owns each entity, and they drive saving,
 * editing, menus, transformations and interactive creators through it. Tests that open a creator
 * attach a fake view first, reach the creator through that view, and detach the view before it
 * goes out of scope.
 */
#include "entities/curves/GeoPointList.h"

#include <gtest/gtest.h>

#include <sstream>

#include "CurveFixtures.h"
#include "entities/curves/GeoPlaneCreators.h"
#include "foundation/Exception.h"
#include "model/GeometrySettings.h"
#include "support/FakeOpenGLView.h"

namespace hulvane {
namespace {

using namespace hulvane::testing;

std::string SavedPointList(TGeoPointList& AList) {
  std::ostringstream Out;
  AList.Save(Out);
  return Out.str();
}

TEST(PointCloud, WritesFixedWidthRows) {
  TPointCloud Cloud;
  Cloud.Add(1, 2.5, -3.25);
  std::ostringstream Out;
  Cloud.WriteDataToFile(Out);
  // Each coordinate is right-aligned in ten characters with three decimals, and a space separates
  // the columns: 10 + 1 + 10 + 1 + 10 = 32.
  EXPECT_EQ(Out.str(), "NumPoints=1\n     1.000      2.500     -3.250\n");
  const std::string Row = Out.str().substr(Out.str().find('\n') + 1);
  EXPECT_EQ(Row.size(), 33u); // 32 characters and the line break
}

TEST(PointCloud, ReadsPointsSpreadOverLinesAndDropsExtraNumbers) {
  TPointCloud Cloud;
  // The second point is split over two lines, while the 99 follows a point that is already
  // complete. If the 99 were carried over, the second point would become 99, 4, 5 and its Y would
  // read 4 instead of 5.
  std::istringstream In("NumPoints=3\n1 2 3 99\n4\n5 6\n7 8 9\n");
  Cloud.ReadDataFromFile(In);
  ASSERT_EQ(Cloud.Count(), 3);
  EXPECT_EQ(Cloud.GetPoint(0)->Z, 3);
  EXPECT_EQ(Cloud.GetPoint(1)->Y, 5);
  EXPECT_EQ(Cloud.GetPoint(2)->X, 7);
}

TEST(PointCloud, BadCountsAndShortTextsRaise) {
  for (const char* Text : {"NumPoints=\n", "NumPoints=2.5\n", "NumPoints=abc\n"}) {
    TPointCloud Cloud;
    std::istringstream In(Text);
    try {
      Cloud.ReadDataFromFile(In);
      // Reached only when nothing was thrown. The explicit try block is there because the message
      // is compared too, which EXPECT_THROW cannot do.
      ADD_FAILURE() << Text;
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "Error in field PointList.NumPoints");
    }
  }
  // A huge count costs no more than the text: the end of the text ends the read.
  TPointCloud Cloud;
  std::istringstream In("NumPoints=2000000000\n1 2 3\n");
  EXPECT_THROW(Cloud.ReadDataFromFile(In), Exception);
  // The row read before the text ran out stays in the cloud: a failed read does not roll back.
  EXPECT_EQ(Cloud.Count(), 1);
  // No points for a count of zero or less.
  std::istringstream None("NumPoints=-4\n1 2 3\n");
  TPointCloud Empty;
  Empty.ReadDataFromFile(None);
  EXPECT_EQ(Empty.Count(), 0);
}

TEST(PointCloud, PolylineThroughPointsPlacesLaterPointsByDistance) {
  TPointCloud Cloud;
  Cloud.Add(0, 0, 0);
  Cloud.Add(10, 0, 0);
  Cloud.Add(5, 1, 0);
  Cloud.Add(2, 0.5, 0);
  // Insertion order would give X values 0, 10, 5, 2. The point at 5 has to land between the first
  // two, and the one at 2 between 0 and 5.
  std::unique_ptr<TPolyline> Line = PolylineThroughPoints(Cloud);
  ASSERT_EQ(Line->Count(), 4);
  const double Xs[] = {0, 2, 5, 10};
  for (int I = 0; I < 4; ++I) EXPECT_DOUBLE_EQ(Line->GetPoint(I)->X, Xs[I]);
}

class GeoPointListTest : public ::testing::Test, public CurveDocument {
protected:
  // Puts the points on the X axis at 0, 1, 2 and so on, so a point's X tells its original index
  // after others are deleted. The document owns the returned entity.
  TGeoPointList* AddCloud(int ACount) {
    auto* Cloud = static_cast<TGeoPointList*>(Doc.Add(std::make_unique<TGeoPointList>()));
    for (int I = 0; I < ACount; ++I) Cloud->PointList().Add(I, 0, 0);
    return Cloud;
  }
};

TEST_F(GeoPointListTest, ColourEqualToTheDrawColourIsNotWritten) {
  TGeoPointList* Cloud = AddCloud(1);
  Cloud->SetName("Cloud");
  Cloud->SetColor(GeometrySettings().DrawColor);
  EXPECT_EQ(SavedPointList(*Cloud), "[TPointCloud]\r\nNumPoints=1\r\n     0.000      0.000      0.000\r\nName=Cloud\r\n\r\n");
  Cloud->SetColor(0x0000FF);
  Cloud->SetVisible(vmBoundsBox);
  const std::string Saved = SavedPointList(*Cloud);
  EXPECT_NE(Saved.find("Color=clRed\r\n"), std::string::npos) << Saved;
  EXPECT_NE(Saved.find("Visible=vmBoundsBox\r\n"), std::string::npos) << Saved;

  TGeoPointList Back;
  // Load expects the text after the bracketed class line, so everything up to the first line break
  // is cut off.
  std::istringstream In(Saved.substr(Saved.find('\n') + 1));
  Back.Load(In);
  EXPECT_EQ(Back.GetName(), "Cloud");
  EXPECT_EQ(Back.Color(), TColor(0x0000FF));
  EXPECT_EQ(Back.PointList().Count(), 1);
}

TEST_F(GeoPointListTest, DeletingFiveSelectedPointsKeepsTheLastTwo) {
  TGeoPointList* Cloud = AddCloud(5);
  Doc.SetEditObject(Cloud);
  for (int I = 0; I < 5; ++I) Cloud->PointList().GetPoint(I)->Selected = true;
  Cloud->DeleteSelection();
  ASSERT_EQ(Cloud->PointList().Count(), 2);
  // The points at 0, 1 and 2 went and those at 3 and 4 remain, still selected: deletion runs from
  // the front and stops at two points.
  EXPECT_EQ(Cloud->PointList().GetPoint(0)->X, 3);
  EXPECT_TRUE(Cloud->PointList().GetPoint(1)->Selected);
  Doc.SetEditObject(nullptr);
}

TEST_F(GeoPointListTest, TransformationsMoveThePoints) {
  TGeoPointList* Cloud = AddCloud(2);
  Cloud->Transform(TTransformationFunction([](const TMVector& P) { return TMVector{P.X + 1, P.Y * 2 + 1, -P.Z}; }));
  EXPECT_DOUBLE_EQ(Cloud->PointList().GetPoint(1)->X, 2);
  EXPECT_DOUBLE_EQ(Cloud->PointList().GetPoint(1)->Y, 1);
  TMMatrix Move = IdentityMatrix;
  // Element 3 ends the matrix's first row and shifts X. The first point goes from 0 to 1 by the
  // function above, then to 6, which is the minimum checked below.
  Move[3] = 5;
  Cloud->Transform(Move);
  const TMaxMin Box = Cloud->BoundsBox();
  EXPECT_DOUBLE_EQ(Box.MinX, 6);
}

TEST_F(GeoPointListTest, MenuMakesAPolylineAndFramesEditsChangeThePoints) {
  TGeoPointList* Cloud = AddCloud(3);
  TGMenuItem* Menu = Cloud->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  Cloud->UpdateObjectMenu(*Menu);
  ASSERT_NE(Cloud->MPolyline, nullptr);
  EXPECT_TRUE(Cloud->MPolyline->Enabled);
  TGeometry* Line = Cloud->PolylineThroughPoints();
  ASSERT_NE(Line, nullptr);
  EXPECT_EQ(static_cast<TGeoPline*>(Line)->Polyline().Count(), 3);

  Cloud->AddOriginPoint();
  EXPECT_EQ(Cloud->PointList().Count(), 4);
  EXPECT_FALSE(Cloud->PointList().Last()->Selected);
  // Rows count from 1 and column 3 is Z, so this changes the fourth point, the one just added.
  Cloud->SetCell(4, 3, 7.5);
  EXPECT_DOUBLE_EQ(Cloud->PointList().Last()->Z, 7.5);
  Cloud->SetCell(9, 1, 1); // no such row: nothing
  EXPECT_EQ(Cloud->PointList().Count(), 4);

  // Editing with one point selected: too few for a polyline.
  Doc.SetEditObject(Cloud);
  Cloud->PointList().GetPoint(0)->Selected = true;
  Cloud->UpdateObjectMenu(*Cloud->ObjectMenu());
  EXPECT_FALSE(Cloud->MPolyline->Enabled);
  // The method itself refuses as well, so calling it without going through the disabled menu item
  // makes nothing.
  EXPECT_EQ(Cloud->PolylineThroughPoints(), nullptr);
  Doc.SetEditObject(nullptr);
}

TEST_F(GeoPointListTest, DraggingMovesSelectedPointsFromTheirStart) {
  TGeoPointList* Cloud = AddCloud(3);
  Doc.SetEditObject(Cloud);
  Cloud->PointList().GetPoint(1)->Selected = true;
  RecordingGraphics View;
  Cloud->BeginEdit({}, {}, {}, {}, View);
  Cloud->DoEdit({}, {}, {0, 1, 0}, {}, View);
  // The offset is measured from where the drag began, not from the previous step: offsets of 1 and
  // then 2 end at Y = 2, not 3.
  Cloud->DoEdit({}, {}, {0, 2, 0}, {}, View);
  Cloud->EndEdit({}, {}, {}, {}, View);
  EXPECT_DOUBLE_EQ(Cloud->PointList().GetPoint(1)->Y, 2);
  EXPECT_DOUBLE_EQ(Cloud->PointList().GetPoint(0)->Y, 0);
  Doc.SetEditObject(nullptr);
}

TEST_F(GeoPointListTest, CreatorAndPastedPointsMakeAPointList) {
  FakeOpenGLView View;
  Doc.SetWindow(&View);
  Doc.Command("cmdCreateTGeoPointList");
  auto* Creator = dynamic_cast<TGeoPointCloudCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  Creator->AddPoint({1, 2, 3}, {});
  Creator->AddPoint({4, 5, 6}, {});
  // A right click takes the rubber-band point away before the creator acts.
  Creator->SetDraggingPoint(false);
  TGeoDraggableCreateStatus Status = csFailedReset;
  Creator->PerformAction({}, Status);
  ASSERT_EQ(Doc.Count(), 1);
  auto* Cloud = dynamic_cast<TGeoPointList*>(Doc.GetObject(0));
  ASSERT_NE(Cloud, nullptr);
  EXPECT_EQ(Cloud->PointList().Count(), 2);
  Creator->ResetOperation(dfrFinish);
  Doc.FreeEditors();
  // The view is a local of this test and is destroyed before the fixture's document, so the
  // document must let go of it here.
  Doc.SetWindow(nullptr);

  TPolyline Pasted;
  Pasted.Add(1, 1, 1);
  TGeoPointList FromPaste;
  FromPaste.AssignPastedData(Pasted);
  EXPECT_EQ(FromPaste.PointList().Count(), 1);
}

TEST_F(GeoPointListTest, APolylineConvertsIntoAPointList) {
  TGeoPline* Line = AddPline(Doc, {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}}, false);
  Line->SetName("Chine");
  Line->ConvertToPointCloud();
  ASSERT_EQ(Doc.Count(), 1);
  // The cloud takes the polyline's place in the document, so the count stays at one and the entity
  // is fetched anew instead of through Line.
  auto* Cloud = dynamic_cast<TGeoPointList*>(Doc.GetObject(0));
  ASSERT_NE(Cloud, nullptr);
  EXPECT_EQ(Cloud->GetName(), "Chine");
  ASSERT_EQ(Cloud->PointList().Count(), 3);
  EXPECT_EQ(Cloud->PointList().Last()->Z, 6);
}

TEST_F(GeoPointListTest, FitPlaneUsesTheListAsSource) {
  FakeOpenGLView View;
  Doc.SetWindow(&View);
  TGeoPointList* Cloud = AddCloud(0);
  // The last corner is raised by 0.0001, so no plane passes through all four points exactly and
  // the result has to be a real fit.
  for (const TMVector& P : {TMVector{0, 0, 1}, TMVector{1, 0, 1}, TMVector{0, 1, 1}, TMVector{1, 1, 1.0001}})
    Cloud->PointList().Add(P);
  Cloud->FitPlane();
  auto* Fit = dynamic_cast<TGeoLeastSquaresPlaneFitCreator*>(View.EditorInterface());
  ASSERT_NE(Fit, nullptr);
  EXPECT_EQ(Fit->CurveEntity(), Cloud);
  EXPECT_TRUE(Fit->HasFit());
  Fit->Cancel();
  Doc.FreeEditors();
  Doc.SetWindow(nullptr);
}

} // namespace
} // namespace hulvane
