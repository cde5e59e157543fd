// The table of offsets kept in a document: the command that finds or makes it for one selected
// B-spline surface, its block written and read back, and the window's model without widgets:
// the first use's grids and stations measured against the surface's own extents, reopening,
// station edits, flipping and reversing rows, with offsets against the surface's closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "drawings/GTableOfOffsets.h"
#include "drawings/RangeInput.h"
#include "entities/curves/GeoFrames.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoMesh.h"
#include "foundation/Exception.h"
#include "foundation/ZtDataGrid.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "SizedDataGrid.h"

namespace hulvane {
namespace table_of_offsets_entity_test {

// A bilinear patch: the point (10u, v(1 + 2u), 2v) for u, v in 0 … 1. At section x and waterline
// z the half breadth is (z / 2)(1 + x / 5); at section x and buttock y the height is
// 2y / (1 + x / 5); at waterline z and buttock y the length is 5(2y / z - 1).
const char* const WedgeBody = "OrderU=2\nOrderV=2\nNumU=2\nNumV=2\n"
                              "0 0 0 1\n0 1 2 1\n10 0 0 1\n10 3 2 1\nName=Wedge\nDrawContours=TRUE\n\n";
// The same patch made of three control rows along its length (the lines are straight, so the
// surface is the same), to run every measure on a second input.
const char* const WedgeRowsBody = "OrderU=2\nOrderV=2\nNumU=3\nNumV=2\n"
                                  "0 0 0 1\n0 1 2 1\n5 0 0 1\n5 2 2 1\n10 0 0 1\n10 3 2 1\nName=Rows\nDrawContours=TRUE\n\n";
const char* const MeshBody = "NumU=2\nNumV=2\n0 0 0 0\n0 1 1 0\n8 0 0 0\n8 1 1 0\nName=Grid\nDrawContours=TRUE\n\n";

double HalfBreadth(double X, double Z) { return Z / 2 * (1 + X / 5); }
double Height(double X, double Y) { return 2 * Y / (1 + X / 5); }
double Length(double Z, double Y) { return 5 * (2 * Y / Z - 1); }

using testing::TSizedGrid;

std::string Saved(TGeoTableOfOffsets& ATable) {
  std::ostringstream Out;
  ATable.Save(Out);
  return Out.str();
}

class TableOfOffsetsDocument : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGeometryClass(GeoBSurfClass());
    RegisterGeometryClass(GeoMeshClass());
    RegisterTableOfOffsetsClasses();
  }
  template <class T>
  TGeometry* AddLoaded(const char* ABody) {
    auto Entity = std::make_unique<T>();
    std::istringstream In(ABody);
    Entity->Load(In);
    return Doc.Add(std::move(Entity));
  }
  TGeometry* AddWedge(const char* ABody = WedgeBody) { return AddLoaded<TGeoBSurf>(ABody); }
  std::vector<TGeoTableOfOffsets*> Tables() {
    std::vector<TGeoTableOfOffsets*> Result;
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* T = dynamic_cast<TGeoTableOfOffsets*>(Doc.GetObject(I))) Result.push_back(T);
    return Result;
  }
  void SelectOnly(std::initializer_list<TGeometry*> AEntities) {
    for (int I = 0; I < Doc.Count(); ++I) Doc.GetObject(I)->SetSelected(false);
    for (TGeometry* G : AEntities) G->SetSelected(true);
  }
  // The table of the one selected surface as the command leaves it.
  TGeoTableOfOffsets* Command(TGeometry* ASurface) {
    SelectOnly({ASurface});
    CreateTableOfOffsets(Doc);
    return Tables().empty() ? nullptr : Tables().back();
  }

  TGeometryInterface Doc;
};

TEST_F(TableOfOffsetsDocument, ClassTextsAndTheCommandsSelectionRules) {
  const TGeometryClassDescriptor& Class = GeoTableOfOffsetsClass();
  EXPECT_EQ(Class.EntityName(), "Table Of Offsets");
  EXPECT_EQ(Class.DataClassName(), "TTableOfOffsets");
  EXPECT_EQ(Class.IconIndex(), -1);

  TGeometry* Wedge = AddWedge();
  TGeometry* Rows = AddWedge(WedgeRowsBody);
  TGeometry* Mesh = AddLoaded<TGeoMesh>(MeshBody);
  SelectOnly({});
  EXPECT_FALSE(CanGenerateTableOfOffsets(&Doc));
  EXPECT_FALSE(CanGenerateTableOfOffsets(nullptr));
  SelectOnly({Wedge, Rows});
  EXPECT_FALSE(CanGenerateTableOfOffsets(&Doc));
  CreateTableOfOffsets(Doc);
  EXPECT_TRUE(Tables().empty());
  SelectOnly({Wedge});
  EXPECT_TRUE(CanGenerateTableOfOffsets(&Doc));
  // A point mesh is a surface the table cannot measure: refused with a message, nothing added.
  SelectOnly({Mesh});
  EXPECT_TRUE(CanGenerateTableOfOffsets(&Doc));
  try {
    CreateTableOfOffsets(Doc);
    FAIL() << "a point mesh was accepted";
  } catch (const Exception& E) {
    EXPECT_NE(E.Message().find("B-spline surface"), std::string::npos);
  }
  EXPECT_TRUE(Tables().empty());
}

TEST_F(TableOfOffsetsDocument, RunningTheCommandTwiceKeepsOneTablePerSurface) {
  TGeometry* Wedge = AddWedge();
  TGeometry* Rows = AddWedge(WedgeRowsBody);
  TGeoTableOfOffsets* First = Command(Wedge);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->GetName(), "TableOfOffsets1");
  EXPECT_EQ(First->Geometry(), Wedge);
  const std::string Block = Saved(*First);
  EXPECT_EQ(Command(Wedge), First);
  EXPECT_EQ(Tables().size(), 1u);
  // The second run measured the offsets but stored the same stations and grids.
  EXPECT_EQ(Saved(*First), Block);
  TGeoTableOfOffsets* Second = Command(Rows);
  EXPECT_NE(Second, First);
  EXPECT_EQ(Second->Geometry(), Rows);
  EXPECT_EQ(Tables().size(), 2u);
}

TEST_F(TableOfOffsetsDocument, AFirstUseMakesThreeGridsAndStationsInsideTheExtents) {
  for (const char* Body : {WedgeBody, WedgeRowsBody}) {
    SCOPED_TRACE(Body);
    TGeometry* Wedge = AddWedge(Body);
    TGeoTableOfOffsets* Table = TGeoDataAssociation::FindOrAdd<TGeoTableOfOffsets>(Doc, *Wedge);
    TTableOfOffsetsSession Session;
    Session.LoadEntity(*Table);
    // The patch's own box: X 0 … 10, Y 0 … 3, Z 0 … 2.
    const TMaxMin Box = Session.Extents();
    EXPECT_NEAR(Box.MinX, 0, 1e-9);
    EXPECT_NEAR(Box.MaxX, 10, 1e-9);
    EXPECT_NEAR(Box.MaxY, 3, 1e-9);
    EXPECT_NEAR(Box.MaxZ, 2, 1e-9);
    const TTableOfOffsets& T = Session.Table();
    ASSERT_EQ(T.Grids().Count(), 3);
    EXPECT_EQ(Session.PageCaption(0), "Waterlines on Sections");
    EXPECT_EQ(Session.PageCaption(1), "Buttocks on Sections");
    EXPECT_EQ(Session.PageCaption(2), "Buttocks on Waterlines");
    struct Family {
      TContourIntersectionPlane Plane;
      double Min, Max;
      int About;
    };
    for (const Family& F : {Family{ciSections, 0, 10, 41}, Family{ciButtocks, 0, 3, 11}, Family{ciWaterlines, 0, 2, 11}}) {
      const TContourIntersections& S = T.Intersections(F.Plane);
      ASSERT_GT(S.Count(), 2);
      EXPECT_LE(S.Count(), 2 * F.About);
      for (int I = 0; I < S.Count(); ++I) {
        EXPECT_GT(S.GetValue(I), F.Min + 1e-9);
        EXPECT_LT(S.GetValue(I), F.Max - 1e-9);
      }
    }
    EXPECT_EQ(T.ReportStyle().Font().Name, "Segoe UI");
    EXPECT_TRUE(T.ReportStyle().SeparateStyleSheet());
    EXPECT_EQ(T.ReportStyle().MaxColumnCount(), 16);
    // Nothing measured yet.
    EXPECT_TRUE(Session.OffsetsInvalidated());
    EXPECT_EQ(T.Grids().GetGrid(0)->CountU(), 0);
    Session.Store();
    EXPECT_EQ(Table->TableOfOffsets().Grids().Count(), 3);
    EXPECT_EQ(Table->TableOfOffsets().Sections().Count(), T.Sections().Count());
  }
}

TEST_F(TableOfOffsetsDocument, AReopenedTableMeasuresTheClosedForm) {
  for (const char* Body : {WedgeBody, WedgeRowsBody}) {
    SCOPED_TRACE(Body);
    TGeometry* Wedge = AddWedge(Body);
    TGeoTableOfOffsets* Table = Command(Wedge);
    ASSERT_NE(Table, nullptr);
    TTableOfOffsetsSession Session;
    Session.LoadEntity(*Table);
    EXPECT_FALSE(Session.OffsetsInvalidated());
    const TTableOfOffsets& T = Session.Table();
    const TTooOffsetGrid& WS = *Session.PageGrid(0);
    const TTooOffsetGrid& BS = *Session.PageGrid(1);
    const TTooOffsetGrid& BW = *Session.PageGrid(2);
    int Measured = 0;
    for (int i = 0; i < T.Sections().Count(); ++i) {
      const double X = T.Sections().GetValue(i);
      for (int j = 0; j < T.Waterlines().Count(); ++j) {
        const TTooOffset* O = WS.FindOffset(i, j);
        ASSERT_NE(O, nullptr);
        ASSERT_EQ(O->Count(), 1);
        EXPECT_NEAR(O->GetValue(0), HalfBreadth(X, T.Waterlines().GetValue(j)), 1e-6);
        ++Measured;
      }
      for (int j = 0; j < T.Buttocks().Count(); ++j) {
        const double Y = T.Buttocks().GetValue(j), Z = Height(X, Y);
        const TTooOffset* O = BS.FindOffset(i, j);
        // A buttock beyond the section's half breadth at the sheer misses it; one meeting the
        // sheer itself grazes the border, where either answer is sound.
        if (std::fabs(Z - 2) < 1e-6) continue;
        if (Z > 2) {
          EXPECT_TRUE(O == nullptr || O->Count() == 0) << X << " " << Y;
          continue;
        }
        ASSERT_NE(O, nullptr);
        ASSERT_EQ(O->Count(), 1);
        EXPECT_NEAR(O->GetValue(0), Z, 1e-6);
        ++Measured;
      }
    }
    for (int i = 0; i < T.Waterlines().Count(); ++i)
      for (int j = 0; j < T.Buttocks().Count(); ++j) {
        const double L = Length(T.Waterlines().GetValue(i), T.Buttocks().GetValue(j));
        const TTooOffset* O = BW.FindOffset(i, j);
        if (L <= 0 || L >= 10) continue;
        ASSERT_NE(O, nullptr);
        ASSERT_EQ(O->Count(), 1);
        // The waterline crosses the patch at a shallow angle: the length is only as good as the
        // piercing's 1e-6 distance divided by the slope.
        EXPECT_NEAR(O->GetValue(0), L, 1e-4);
        ++Measured;
      }
    EXPECT_GT(Measured, 100);
  }
}

TEST_F(TableOfOffsetsDocument, StationEditsInvalidateAndRegenerate) {
  TGeometry* Wedge = AddWedge();
  TTableOfOffsetsSession Session;
  Session.LoadEntity(*Command(Wedge));
  ASSERT_FALSE(Session.OffsetsInvalidated());
  TTableOfOffsets& T = Session.Table();
  const int Waterlines = T.Waterlines().Count(), Buttocks = T.Buttocks().Count();
  TSizedGrid Before;
  Session.PageGrid(2)->Populate(Before, 3);

  Session.DeleteAllStations(ciSections);
  EXPECT_TRUE(Session.OffsetsInvalidated());
  Session.Generate(nullptr);
  EXPECT_FALSE(Session.OffsetsInvalidated());
  EXPECT_TRUE(Session.ReportInvalidated());
  for (int Page : {0, 1}) {
    SCOPED_TRACE(Page);
    EXPECT_EQ(Session.PageGrid(Page)->CountU() * Session.PageGrid(Page)->CountV(), 0);
  }
  // The waterline and buttock grid is untouched, cell for cell.
  TSizedGrid After;
  Session.PageGrid(2)->Populate(After, 3);
  ASSERT_EQ(After.ColumnCount(), Before.ColumnCount());
  ASSERT_EQ(After.RowCount(), Before.RowCount());
  EXPECT_EQ(Session.PageGrid(2)->CountU(), Waterlines);
  EXPECT_EQ(Session.PageGrid(2)->CountV(), Buttocks);
  for (int C = 0; C < After.ColumnCount(); ++C)
    for (int R = 0; R < After.RowCount(); ++R) EXPECT_EQ(After.Text(C, R), Before.Text(C, R));

  // A step spread across the extent, as the range input gives it; stations outside the patch go.
  double Min = 0, Max = 0;
  Session.FamilyExtent(ciSections, Min, Max);
  const TRangeCommit Range = CommitStep("", "", "2.5", TRangeExtent{true, Min, Max}, '.');
  ASSERT_TRUE(Range.Classification.OkEnabled());
  Session.AddStations(ciSections, Range.Classification.StartValue, Range.Classification.EndValue,
                      Range.Classification.StepValue);
  Session.AddStations(ciSections, 12, 0, 0);
  ASSERT_EQ(T.Sections().Count(), 5);
  for (int I = 0; I < 5; ++I) EXPECT_DOUBLE_EQ(T.Sections().GetValue(I), 2.5 * I);
  Session.DeleteStations(ciSections, {4, 0, 4, 99, -1});
  ASSERT_EQ(T.Sections().Count(), 3);
  EXPECT_DOUBLE_EQ(T.Sections().GetValue(0), 2.5);
  EXPECT_DOUBLE_EQ(T.Sections().GetValue(2), 7.5);
  Session.Generate(nullptr);
  EXPECT_EQ(Session.PageGrid(0)->CountU(), 3);
  EXPECT_NEAR(Session.PageGrid(0)->FindOffset(1, 0)->GetValue(0), HalfBreadth(5, T.Waterlines().GetValue(0)), 1e-6);
}

// The frame schemes' whole frames inside X = 0 … 10, written out by hand for each scheme.
TEST(FramePositions, WholeFramesInsideTheExtentForEachScheme) {
  struct TCase {
    const char* Definition;
    std::vector<double> Expected;
  };
  const TCase Cases[] = {
      {"0 1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"0.5 2", {0.5, 2.5, 4.5, 6.5, 8.5}},
      {"-3 4", {1, 5, 9}},
      // Two zones: spacing 1 up to frame 4 (X = 4), then 2.
      {"0 1 4 2", {0, 1, 2, 3, 4, 6, 8, 10}},
      // A reversed scheme numbers its frames from the far end: frame 0 at X = 10.
      {"10 2.5 REV", {0, 2.5, 5, 7.5, 10}},
      {"9.5 3 REV", {0.5, 3.5, 6.5, 9.5}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Definition);
    TFrames Frames;
    Frames.SetAsString(Case.Definition);
    const std::vector<double> Got = FramePositions(Frames, 0, 10);
    ASSERT_EQ(Got.size(), Case.Expected.size()) << ::testing::PrintToString(Got);
    for (size_t I = 0; I < Got.size(); ++I) EXPECT_NEAR(Got[I], Case.Expected[I], 1e-9);
  }
  TFrames None;
  EXPECT_TRUE(FramePositions(None, 0, 10).empty());
  TFrames Wide;
  Wide.SetAsString("0 1");
  EXPECT_TRUE(FramePositions(Wide, 10, 0).empty()) << "an empty extent holds no frame";
  EXPECT_EQ(FramePositions(Wide, 2.5, 2.7).size(), 0u);
}

TEST_F(TableOfOffsetsDocument, CopyFromFramesTakesTheDocumentsSchemeOverTheSurface) {
  TGeometry* Wedge = AddWedge();
  TTableOfOffsetsSession Session;
  Session.LoadEntity(*Command(Wedge));
  EXPECT_FALSE(Session.CanCopyFromFrames()) << "no frames entity in the document";
  const int FirstSections = Session.Table().Sections().Count();
  Session.CopyFromFrames();
  EXPECT_EQ(Session.Table().Sections().Count(), FirstSections) << "nothing happens without frames";

  auto Frames = std::make_unique<TGeoFrames>();
  Frames->Frames().SetAsString("10 2.5 REV");
  Doc.Add(std::move(Frames));
  ASSERT_TRUE(Session.CanCopyFromFrames());
  Session.Generate(nullptr);
  Session.CopyFromFrames();
  EXPECT_TRUE(Session.OffsetsInvalidated());
  const TContourIntersections& Sections = Session.Table().Sections();
  ASSERT_EQ(Sections.Count(), 5);
  for (int I = 0; I < 5; ++I) EXPECT_NEAR(Sections.GetValue(I), 2.5 * I, 1e-9);
  // The offsets at the frames against the patch's closed form.
  Session.Generate(nullptr);
  const TTooOffsetGrid* Grid = Session.PageGrid(0);
  ASSERT_EQ(Grid->CountU(), 5);
  const TContourIntersections& Waterlines = Session.Table().Waterlines();
  for (int I = 0; I < Grid->CountU(); ++I)
    for (int J = 0; J < Grid->CountV(); ++J) {
      const TTooOffset* Offset = Grid->FindOffset(I, J);
      ASSERT_NE(Offset, nullptr);
      ASSERT_EQ(Offset->Count(), 1);
      EXPECT_NEAR(Offset->GetValue(0), HalfBreadth(2.5 * I, Waterlines.GetValue(J)), 1e-6);
    }
}

TEST_F(TableOfOffsetsDocument, FlippingAndReversingRows) {
  TGeometry* Wedge = AddWedge();
  TTableOfOffsetsSession Session;
  Session.LoadEntity(*Command(Wedge));
  TTableOfOffsets& T = Session.Table();
  Session.ReportUpdated();
  Session.FlipPage(0);
  EXPECT_TRUE(Session.ReportInvalidated());
  EXPECT_EQ(Session.PageCaption(0), "Sections on Waterlines");
  Session.FlipPage(0);
  EXPECT_EQ(Session.PageCaption(0), "Waterlines on Sections");
  Session.FlipPage(5); // no such page: nothing happens

  // The row header of each page, top to bottom, before and after reversing; page 0 flipped so
  // that its rows are sections keeps its order.
  Session.FlipPage(0);
  auto RowHeaders = [&](int APage) {
    TSizedGrid Grid;
    Session.PageGrid(APage)->Populate(Grid, 3);
    std::vector<std::string> Result;
    for (int R = 1; R < Grid.RowCount(); ++R) Result.push_back(Grid.Text(0, R));
    return Result;
  };
  std::vector<std::vector<std::string>> Before;
  for (int Page = 0; Page < 3; ++Page) Before.push_back(RowHeaders(Page));
  const bool Reversed = T.ReverseButtockWaterlineRows();
  Session.ReportUpdated();
  Session.ToggleReverseRows();
  EXPECT_NE(T.ReverseButtockWaterlineRows(), Reversed);
  EXPECT_TRUE(Session.ReportInvalidated());
  EXPECT_EQ(RowHeaders(0), Before[0]);
  for (int Page : {1, 2}) {
    SCOPED_TRACE(Page);
    std::vector<std::string> Expected(Before[size_t(Page)].rbegin(), Before[size_t(Page)].rend());
    ASSERT_GT(Expected.size(), 2u);
    EXPECT_EQ(RowHeaders(Page), Expected);
  }
}

TEST_F(TableOfOffsetsDocument, ABlockReadsBackAndAStoredTableWithFewerGridsShowsThoseItHas) {
  TGeometry* Wedge = AddWedge();
  TGeoTableOfOffsets* Table = Command(Wedge);
  const std::string Block = Saved(*Table);
  ASSERT_EQ(Block.rfind("[TTableOfOffsets]", 0), 0u);
  EXPECT_NE(Block.find("Geometry=Wedge"), std::string::npos);

  // The block without its header, as the document reader hands it over, followed by another block.
  TGeoTableOfOffsets Read;
  std::istringstream In(Block.substr(Block.find('\n') + 1) + "[TNext]\n");
  Read.Load(In);
  EXPECT_EQ(Read.AssociatedName(), "Wedge");
  std::string Next;
  std::getline(In, Next);
  EXPECT_EQ(Next, "[TNext]");
  auto Copy = std::make_unique<TGeoTableOfOffsets>();
  Copy->Assign(*Table);
  EXPECT_EQ(Copy->AssociatedName(), "Wedge");
  EXPECT_EQ(Saved(*Copy), Block);
  // Assigning a table to itself keeps its grids.
  Copy->TableOfOffsets().Assign(Copy->TableOfOffsets());
  EXPECT_EQ(Saved(*Copy), Block);

  // One grid only: the other pages are empty, generation measures the one it has.
  Table->TableOfOffsets().Delete(2);
  Table->TableOfOffsets().Delete(1);
  TTableOfOffsetsSession Session;
  Session.LoadEntity(*Table);
  EXPECT_NE(Session.PageGrid(0), nullptr);
  EXPECT_EQ(Session.PageGrid(1), nullptr);
  EXPECT_EQ(Session.PageGrid(2), nullptr);
  EXPECT_EQ(Session.PageCaption(2), "");
  EXPECT_GT(Session.PageGrid(0)->CountU(), 0);
}

} // namespace table_of_offsets_entity_test
} // namespace hulvane
