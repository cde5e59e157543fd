#include "hullgen/monohull/GCNMonohullInitialSizing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNLoftSurface.h"
#include "crossnet/network/CrossnetCurve.h"
#include "entities/curves/GeoPList.h"
#include "foundation/Formatting.h"
#include "foundation/TestSupport.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "model/GeometryMenu.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "model/document/UndoManager.h"
#include "script/Parser.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class GCNMonohullInitialSizingTest : public ::testing::Test {
protected:
  GCNMonohullInitialSizingTest() { RegisterGeometryClass(GeoCNMonohullInitialSizingClass()); }

  TGeoCNMonohullInitialSizing* Add() {
    return static_cast<TGeoCNMonohullInitialSizing*>(Doc.Add(std::make_unique<TGeoCNMonohullInitialSizing>()));
  }
  std::string Block(TGeometry& AEntity) {
    std::ostringstream S;
    AEntity.Save(S);
    return S.str();
  }
  void Run(const std::string& ALine) {
    TCommandInstance Command;
    Command.Parse(ALine);
    Doc.ExecuteCommand(Command);
    ASSERT_TRUE(Command.Processed()) << ALine;
  }

  bool Printed(const std::string& AText) const {
    for (const auto& L : Console.Lines)
      if (L.find(AText) != std::string::npos) return true;
    return false;
  }

  static TGMenuItem* Item(TGeometry& AEntity, const std::string& ACaption) {
    TGMenuItem* Menu = AEntity.ObjectMenu();
    for (int I = 0; Menu != nullptr && I < Menu->Count(); ++I)
      if (Menu->Items(I)->Caption == ACaption) return Menu->Items(I);
    return nullptr;
  }
  int UndoSteps() { return Doc.UndoManager()->UndoStack().Count(); }
  TGeoCNMonohullInitialSizing* Created() {
    Run("cmdCreateTGeoCNMonohullInitialSizing");
    return dynamic_cast<TGeoCNMonohullInitialSizing*>(Doc.GetObject(Doc.Count() - 1));
  }

  TConsoleLines Console;
  TGeometryInterface Doc;
};

TEST_F(GCNMonohullInitialSizingTest, TheCommandAddsAGeneratedSelectedSizing) {
  const TGeometryClassDescriptor& Class = GeoCNMonohullInitialSizingClass();
  EXPECT_EQ("Crossnet Monohull Initial Sizing", Class.EntityName());
  EXPECT_EQ("TCNMonohullInitialSizing", Class.DataClassName());
  for (const char* Expected : {"CNMonohullInitialSizing1", "CNMonohullInitialSizing2"}) {
    Run("cmdCreateTGeoCNMonohullInitialSizing");
    auto* E = dynamic_cast<TGeoCNMonohullInitialSizing*>(Doc.GetObject(Doc.Count() - 1));
    ASSERT_NE(nullptr, E);
    EXPECT_EQ(Expected, E->GetName());
    EXPECT_EQ(Expected, E->Sizing().Name());
    EXPECT_TRUE(E->Selected());
    EXPECT_TRUE(E->Sizing().Updated());
    EXPECT_EQ(soOutlineGeometry, E->Sizing().Options().Output());
    ASSERT_NE(nullptr, E->Sizing().FormCurves());
    EXPECT_EQ(16, E->Sizing().FormCurves()->Curves().Count());
  }
  EXPECT_TRUE(Printed("Generate Form Curves"));
}

TEST_F(GCNMonohullInitialSizingTest, TheLevelIsOneUndoStep) {
  TGeoCNMonohullInitialSizing* E = Add();
  Doc.UndoManager()->Clear();
  E->SetOutput(soBasicDimensions);
  EXPECT_EQ(24, E->Sizing().Parameters().Count());
  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  EXPECT_FALSE(Doc.CanUndo());
  auto* Back = dynamic_cast<TGeoCNMonohullInitialSizing*>(Doc.GetObjectByName("CNMonohullInitialSizing1"));
  ASSERT_NE(nullptr, Back);
  EXPECT_EQ(soOutlineGeometry, Back->Sizing().Options().Output());
  EXPECT_EQ(46, Back->Sizing().Parameters().Count());
}

TEST_F(GCNMonohullInitialSizingTest, BlockKeysLoadInAnyOrder) {
  TGeoCNMonohullInitialSizing* E = Add();
  E->Sizing().SetLength(140);
  E->SetMirrored(true);
  E->SetColor(0x0000FF);
  E->SetVisible(vmHide);
  const std::string Text = Block(*E);
  EXPECT_EQ(0u, Text.find("[TCNMonohullInitialSizing]\r\nOutput=soOutlineGeometry\r\n"));
  EXPECT_NE(std::string::npos, Text.find("Mirrored=TRUE\r\n"));
  // The three key lines reversed, then a line without a key that ends the block.
  const size_t Keys = Text.find("Color=");
  ASSERT_NE(std::string::npos, Keys);
  std::string Body = Text.substr(Text.find('\n') + 1, Keys - Text.find('\n') - 1);
  std::istringstream In(Body + "mirrored = true\r\nVisible=vmHide\r\nColor=" + ColorToString(0x0000FF) +
                        "\r\nno key here\r\nColor=clLime\r\n");
  TGeoCNMonohullInitialSizing Loaded;
  Loaded.Load(In);
  EXPECT_TRUE(Loaded.Mirrored());
  EXPECT_EQ(vmHide, Loaded.Visible());
  EXPECT_EQ(TColor(0x0000FF), Loaded.Color());
  EXPECT_DOUBLE_EQ(140, Loaded.Sizing().Length());
  // A value other than TRUE clears the mirroring.
  std::istringstream Off(Body + "Mirrored=yes\r\n\r\n");
  Loaded.Load(Off);
  EXPECT_FALSE(Loaded.Mirrored());
}

TEST_F(GCNMonohullInitialSizingTest, ScriptMembersReadAndWriteTheSizing) {
  TGeoCNMonohullInitialSizing* E = Add();
  Run("CNMonohullInitialSizing1.LBP = 90");
  Run("CNMonohullInitialSizing1.Output = \"soBasicDimensions\"");
  EXPECT_DOUBLE_EQ(90, E->Sizing().Length());
  EXPECT_EQ(soBasicDimensions, E->Sizing().Options().Output());
  TCommandInstance Count;
  Count.Parse("CNMonohullInitialSizing1.KeyPointCount");
  Doc.ExecuteCommand(Count);
  ASSERT_TRUE(Count.Processed());
  EXPECT_EQ(16, Count.Result()->IntValue());
  TCommandInstance Breadth;
  Breadth.Parse("CNMonohullInitialSizing1.Breadth");
  Doc.ExecuteCommand(Breadth);
  EXPECT_NEAR(90 / 7.6, Breadth.Result()->FloatValue(), 1e-12);
  for (const char* Line : {"CNMonohullInitialSizing1.EntranceLength = 3", "CNMonohullInitialSizing1.Output = \"soAll\""}) {
    TCommandInstance Bad;
    Bad.Parse(Line);
    Doc.ExecuteCommand(Bad);
    EXPECT_TRUE(Bad.HasError()) << Line;
  }
  EXPECT_EQ(soBasicDimensions, E->Sizing().Options().Output());
}

TEST_F(GCNMonohullInitialSizingTest, TheGeneratorExtractIsOfferedOnlyAtTheHullFormLevel) {
  TGeoCNMonohullInitialSizing* E = Created();
  ASSERT_NE(nullptr, E);
  const struct {
    TCNMonohullInitialSizingOutput Level;
    bool Mirrored, Enabled;
  } Cases[] = {{soBasicDimensions, false, false}, {soOutlineGeometry, true, false}, {soHullForm, false, true},
               {soOutlineGeometry, false, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(MonohullInitialSizingOutputName(C.Level));
    E->SetOutput(C.Level);
    E->SetMirrored(C.Mirrored);
    TGMenuItem* Generator = Item(*E, "Extract Design Curves and Generator");
    ASSERT_NE(nullptr, Generator);
    EXPECT_EQ(C.Enabled, Generator->Enabled);
    ASSERT_NE(nullptr, Item(*E, "Extract Design Curves"));
    EXPECT_TRUE(Item(*E, "Extract Design Curves")->Enabled);
    ASSERT_NE(nullptr, Item(*E, "Mirrored"));
    EXPECT_EQ(C.Mirrored, Item(*E, "Mirrored")->Checked);
  }
  // A disabled item does nothing when clicked.
  E->SetOutput(soOutlineGeometry);
  Item(*E, "Extract Design Curves and Generator")->Click();
  EXPECT_EQ(1, Doc.Count());
  EXPECT_EQ(E, Doc.GetObject(0));
}

TEST_F(GCNMonohullInitialSizingTest, ExtractingTheDesignCurvesReplacesTheEntityInOneUndoStep) {
  RegisterGeometryClass(GeoCNCurveClass());
  TGeoCNMonohullInitialSizing* E = Created();
  ASSERT_NE(nullptr, E);
  E->Sizing().SetLength(150);
  E->Sizing().Update();
  TCNCurves& Form = E->Sizing().FormCurves()->Curves();
  ASSERT_EQ(16, Form.Count());
  std::vector<std::string> Names;
  std::vector<std::vector<TMVector>> Points;
  for (int I = 0; I < Form.Count(); ++I) {
    Names.push_back(Form.GetCurve(I)->Name());
    TPolyline& Line = Form.GetCurve(I)->Representation();
    Points.emplace_back();
    for (int J = 0; J < Line.Count(); ++J) {
      const TRPoint* P = Line.GetPoint(J);
      Points.back().push_back({P->X, P->Y, P->Z});
    }
  }
  const int Before = UndoSteps();
  Item(*E, "Extract Design Curves")->Click();
  ASSERT_EQ(16, Doc.Count());
  for (int I = 0; I < Doc.Count(); ++I) {
    SCOPED_TRACE(Names[I]);
    auto* C = dynamic_cast<TGeoCNCurve*>(Doc.GetObject(I));
    ASSERT_NE(nullptr, C);
    EXPECT_EQ(Names[I], C->GetName());
    // Each copy is drawn where the form curve was, resolved against its neighbours in the list.
    TPolyline& Line = C->CNCurve().Representation();
    ASSERT_EQ(static_cast<int>(Points[I].size()), Line.Count());
    for (int J = 0; J < Line.Count(); ++J) {
      const TRPoint* P = Line.GetPoint(J);
      const TMVector& Q = Points[I][J];
      EXPECT_LT(std::abs(Q.X - P->X) + std::abs(Q.Y - P->Y) + std::abs(Q.Z - P->Z), 1e-9) << J;
    }
  }
  EXPECT_EQ(Before + 1, UndoSteps());
  Doc.Undo();
  ASSERT_EQ(1, Doc.Count());
  auto* Back = dynamic_cast<TGeoCNMonohullInitialSizing*>(Doc.GetObjectByName("CNMonohullInitialSizing1"));
  ASSERT_NE(nullptr, Back);
  EXPECT_DOUBLE_EQ(150, Back->Sizing().Length());
}

TEST_F(GCNMonohullInitialSizingTest, TheGeneratorExtractLoftsTheSameHullFromTheCopiedCurves) {
  RegisterGeometryClass(GeoCNCurveClass());
  RegisterGeometryClass(GeoCNLoftGenerationClass());
  TGeoCNMonohullInitialSizing* E = Created();
  ASSERT_NE(nullptr, E);
  E->SetOutput(soHullForm);
  E->Sizing().Update();
  ASSERT_TRUE(E->Sizing().GenerationError().empty()) << E->Sizing().GenerationError();
  const int Before = UndoSteps();
  Item(*E, "Extract Design Curves and Generator")->Click();
  ASSERT_EQ(17, Doc.Count());
  auto* Loft = dynamic_cast<TGeoCNLoftGeneration*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(nullptr, Loft);
  EXPECT_EQ(nullptr, Doc.GetObjectByName("CNMonohullInitialSizing1"));
  ASSERT_EQ(16, Loft->Generator().Curves().Count());
  for (int I = 0; I < 16; ++I) {
    auto* C = dynamic_cast<TGeoCNCurve*>(Doc.GetObject(I));
    ASSERT_NE(nullptr, C);
    EXPECT_EQ(&C->CNCurve(), Loft->Generator().Curves().GetCurve(I)) << I;
  }
  EXPECT_GT(Loft->Generator().GenerationSectionIntersects().Count(), 0);
  EXPECT_EQ(Before + 1, UndoSteps());
  Doc.Undo();
  ASSERT_EQ(1, Doc.Count());
  auto* Back = dynamic_cast<TGeoCNMonohullInitialSizing*>(Doc.GetObject(0));
  ASSERT_NE(nullptr, Back);
  EXPECT_EQ(soHullForm, Back->Sizing().Options().Output());
}

// At the hull-form level the sizing is a loft surface like the loft generation: the hull's
// calculation sections and display switches are in its menu, its lines are picked and cut, and
// its hydrostatics are taken at the sizing's draught.
TEST_F(GCNMonohullInitialSizingTest, AtTheHullFormLevelItIsALoftSurfaceThatIsPickedCutAndMeasured) {
  TGeoCNMonohullInitialSizing* E = Created();
  ASSERT_NE(nullptr, E);
  auto* Loft = dynamic_cast<TGeoCNLoftSurface*>(E);
  ASSERT_NE(nullptr, Loft);
  EXPECT_EQ(static_cast<TCNLoftSurface*>(&E->Sizing()), Loft->LoftSurface());
  TCNMonohullInitialSizing& Node = E->Sizing();
  const double XCut = 0.3 * Node.Length();
  const TMPlane Cut{{1, 0, 0}, XCut};

  // Below the hull form there is nothing to cut and no family.
  EXPECT_EQ(0, Node.SectionCurves().Count());
  std::unique_ptr<TPolyline> None = E->PlaneIntersectionPoints(Cut);
  EXPECT_TRUE(None == nullptr || None->Count() == 0);

  E->SetOutput(soHullForm);
  Node.Update();
  ASSERT_TRUE(Node.GenerationError().empty()) << Node.GenerationError();
  ASSERT_NE(nullptr, Node.FormGenerator());
  EXPECT_EQ(&Node.FormGenerator()->SectionCurves(), &Node.SectionCurves());
  ASSERT_GT(Node.SectionCurves().Count(), 10);

  // The menu: the loft's actions and switches after the sizing's own items, without the loft's
  // "Extract Curves".
  std::vector<std::string> Captions;
  TGMenuItem* Menu = E->ObjectMenu();
  ASSERT_NE(nullptr, Menu);
  for (int I = 0; I < Menu->Count(); ++I) Captions.push_back(Menu->Items(I)->Caption);
  const std::vector<std::string> Wanted{"Extract Design Curves", "Extract Design Curves and Generator",
                                        "Calculation Sections", "-", "Draw in Contour Colours",
                                        "Show Design Curves", "Show Sections", "Show Waterlines",
                                        "Show Buttocks", "Show Calculation Sections", "Mirrored"};
  const auto First = std::find(Captions.begin(), Captions.end(), Wanted.front());
  ASSERT_NE(Captions.end(), First);
  ASSERT_GE(Captions.end() - First, static_cast<std::ptrdiff_t>(Wanted.size()));
  EXPECT_EQ(Wanted, std::vector<std::string>(First, First + Wanted.size()));
  EXPECT_EQ(Captions.end(), std::find(Captions.begin(), Captions.end(), "Extract Curves"));
  E->UpdateObjectMenu(*Menu);
  EXPECT_TRUE(Item(*E, "Extract Design Curves and Generator")->Enabled);
  EXPECT_TRUE(Item(*E, "Show Sections")->Checked);
  EXPECT_TRUE(Item(*E, "Show Design Curves")->Checked);
  Item(*E, "Show Sections")->Click();
  EXPECT_FALSE(E->GetDrawSections());
  E->UpdateObjectMenu(*Menu);
  EXPECT_FALSE(Item(*E, "Show Sections")->Checked);
  Item(*E, "Show Sections")->Click();
  EXPECT_TRUE(E->GetDrawSections());

  // Cut: the plane's crossings are the generator's own.
  std::unique_ptr<TPolyline> Crossings = E->PlaneIntersectionPoints(Cut);
  ASSERT_NE(nullptr, Crossings);
  TCNIntersectionPoints Direct;
  Node.FormGenerator()->Intersect(Cut, Direct);
  std::unique_ptr<TPolyline> Expected = Direct.Polyline();
  ASSERT_NE(nullptr, Expected);
  ASSERT_GT(Crossings->Count(), 0);
  EXPECT_EQ(Expected->Count(), Crossings->Count());
  for (int I = 0; I < Crossings->Count(); ++I) EXPECT_NEAR(XCut, Crossings->GetPoint(I)->X, 1e-6);

  // Picked on a lofted section, in a plan view: a section point is under the mouse; with the
  // families switched off only the form curves are left, as far as they are from that pixel.
  RecordingGraphics View;
  TCNLoftCurve* Section = Node.SectionCurves().GetCurve(Node.SectionCurves().Count() / 3);
  ASSERT_NE(nullptr, Section);
  ASSERT_GT(Section->Count(), 0);
  // The point half way out to the side, clear of the form curves that run along the hull.
  TMVector OnSection = Section->GetSegment(0)->Ft(0);
  for (int S = 0; S < Section->Count(); ++S)
    for (int K = 0; K <= 100; ++K) {
      const TMVector Q = Section->GetSegment(S)->Ft(K / 100.0);
      if (std::fabs(Q.Y - Node.Breadth() / 4) < std::fabs(OnSection.Y - Node.Breadth() / 4)) OnSection = Q;
    }
  const TPoint Pixel = View.WorldToScreen(OnSection);
  // The lines are picked by the points they were drawn with.
  E->Draw(View);
  EXPECT_LE(E->SelectByPoint(Pixel, View), 2.0);
  double FormOnly = 1e33;
  TCNCurves& Curves = Node.FormCurves()->Curves();
  for (int C = 0; C < Curves.Count(); ++C) {
    TPolyline& Line = Curves.GetCurve(C)->Representation();
    for (int J = 0; J < Line.Count(); ++J) {
      const TPoint S = View.WorldToScreen(*Line.GetPoint(J));
      FormOnly = std::min(FormOnly, std::hypot(double(S.X - Pixel.X), double(S.Y - Pixel.Y)));
    }
  }
  E->SetDrawSections(false);
  E->SetDrawWaterlines(false);
  E->SetDrawButtocks(false);
  EXPECT_DOUBLE_EQ(FormOnly, E->SelectByPoint(Pixel, View));
  EXPECT_GT(FormOnly, 2.0);
  E->SetDrawSections(true);

  // "Calculation Sections" adds the hull's calculation sections as one polyline list.
  const int Before = Doc.Count();
  Item(*E, "Calculation Sections")->Click();
  ASSERT_EQ(Before + 1, Doc.Count());
  auto* Sections = dynamic_cast<TGeoPList*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(nullptr, Sections);
  EXPECT_GT(Sections->PolyList().Count(), 0);

  // Measured at the sizing's draught.
  EXPECT_DOUBLE_EQ(Node.DesignDraught(), E->Representation()->Draught());
}

// The hydrostatics follow the sizing's inputs: a longer hull is a deeper one, and it is measured
// at its new draught at once (it stayed at the draught of its first measurement until the document
// was saved and opened again).
TEST_F(GCNMonohullInitialSizingTest, TheHydrostaticsFollowTheDraughtWhenTheLengthChanges) {
  TGeoCNMonohullInitialSizing* E = Created();
  ASSERT_NE(nullptr, E);
  E->SetOutput(soHullForm);
  TCNMonohullInitialSizing& Node = E->Sizing();
  Node.Update();
  ASSERT_TRUE(Node.GenerationError().empty()) << Node.GenerationError();
  const double T0 = Node.DesignDraught();
  EXPECT_NEAR(T0, E->GetHydrostatics().Draught, 1e-9);
  Node.SetLength(1.25 * Node.Length());
  Node.Update();
  const double T1 = Node.DesignDraught();
  ASSERT_GT(std::fabs(T1 - T0), 1e-3);
  EXPECT_NEAR(T1, E->GetHydrostatics().Draught, 1e-9);
}

// The breadth and the LCB changed as a script changes them (the length is above): the hull's
// hydrostatics right after each are those of the same sizing saved and opened again (they once
// kept the draught of the first measurement until then).
TEST_F(GCNMonohullInitialSizingTest, TheHydrostaticsFollowTheBreadthAndTheLCBAsTheSizingReopenedHasThem) {
  TGeoCNMonohullInitialSizing* E = Created();
  ASSERT_NE(nullptr, E);
  E->SetOutput(soHullForm);
  ASSERT_TRUE(E->Sizing().GenerationError().empty()) << E->Sizing().GenerationError();
  const struct {
    const char* Name;
    double Factor;
  } Inputs[] = {{"Breadth", 1.05}, {"LCBPercent", 0.5}};
  for (const auto& In : Inputs) {
    TCommandInstance Read;
    Read.Parse(std::string("CNMonohullInitialSizing1.") + In.Name);
    Doc.ExecuteCommand(Read);
    ASSERT_TRUE(Read.Processed()) << In.Name;
    const double Was = Read.Result()->FloatValue();
    const THydrostaticsSummary Before = E->GetHydrostatics();
    Run(std::string("CNMonohullInitialSizing1.") + In.Name + " = " + FloatToStr(Was * In.Factor));
    ASSERT_TRUE(E->Sizing().GenerationError().empty()) << In.Name << ": " << E->Sizing().GenerationError();
    const THydrostaticsSummary Now = E->GetHydrostatics();
    TGeometryInterface Other;
    const std::string Text = Block(*E);
    std::istringstream Saved(Text.substr(Text.find('\n') + 1));
    auto* Reopened = static_cast<TGeoCNMonohullInitialSizing*>(Other.Add(std::make_unique<TGeoCNMonohullInitialSizing>()));
    Reopened->Load(Saved);
    Reopened->Sizing().Update();
    const THydrostaticsSummary Fresh = Reopened->GetHydrostatics();
    ASSERT_GT(Fresh.Volume, 0) << In.Name;
    // The loft generated afresh settles a little differently from the one generated from the hull
    // before (within 0.005 % of the volume, 3 mm of the centre); a measurement left behind is off
    // by the whole change, ten times that at least.
    const double VolumeTolerance = 2e-4 * Fresh.Volume, XTolerance = 0.01;
    EXPECT_TRUE(std::fabs(Fresh.Volume - Before.Volume) > 10 * VolumeTolerance ||
                std::fabs(Fresh.X - Before.X) > 10 * XTolerance || std::fabs(Fresh.Draught - Before.Draught) > 1e-3)
        << In.Name << " changed too little to be seen";
    EXPECT_NEAR(Fresh.Draught, Now.Draught, 1e-9) << In.Name;
    EXPECT_NEAR(Fresh.Volume, Now.Volume, VolumeTolerance) << In.Name;
    EXPECT_NEAR(Fresh.X, Now.X, XTolerance) << In.Name;
  }
}

// Snapping: the framework's corners at the basic level, the form curves' points above it, and
// nothing for an editor of the network.
TEST_F(GCNMonohullInitialSizingTest, SnappingFindsTheFrameworkAndTheFormCurves) {
  TGeoCNMonohullInitialSizing* E = Created();
  ASSERT_NE(nullptr, E);
  RecordingGraphics View;
  auto SnapNear = [&](const TMVector& AWorld, TGeometryObject* AEditor) {
    auto Info = std::make_unique<TGeometrySnapInfo>(View.WorldToScreen(AWorld), AWorld, AEditor, View);
    Info->SetSnapOptions({stPoint});
    E->SnapInfo(*Info);
    return Info;
  };
  TCNCurve* Curve = E->Sizing().FormCurves()->Curves().GetCurve(0);
  ASSERT_NE(nullptr, Curve);
  ASSERT_GT(Curve->Count(), 0);
  const TMVector P = Curve->GetPoint(0)->Position();
  std::unique_ptr<TGeometrySnapInfo> Info = SnapNear({P.X + 0.01, P.Y, P.Z}, nullptr);
  ASSERT_TRUE(Info->Snapped());
  EXPECT_EQ(E, Info->SnapObject());
  TGeoCNCurve Editor;
  EXPECT_FALSE(SnapNear(P, &Editor)->Snapped());

  E->SetOutput(soBasicDimensions);
  E->Sizing().Update();
  const TMVector Corner = E->Sizing().InitialSizing().Framework().Points().GetPoint(0);
  Info = SnapNear({Corner.X + 0.01, Corner.Y, Corner.Z}, nullptr);
  ASSERT_TRUE(Info->Snapped());
  EXPECT_EQ(E, Info->SnapObject());
  EXPECT_NEAR(Corner.X, Info->SnapObjectPoint().X, 1e-9);
  EXPECT_NEAR(Corner.Y, Info->SnapObjectPoint().Y, 1e-9);
}

} // namespace

// The graph's own test compiles apart from the network headers; it reaches the entity here.
void MonohullSizingFillsGraph(hulvane::TZtGraphModel& AGraph, hulvane::TCNMonohullInitialSizingOutput ALevel) {
  hulvane::TGeoCNMonohullInitialSizing Entity;
  Entity.Sizing().Options().SetOutput(ALevel);
  Entity.UpdateSectionAreaCurve(AGraph);
}
