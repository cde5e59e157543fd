#include "hullgen/monohull/GCNMonohullInitialSizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/GCNCurve.h"
#include "foundation/TestSupport.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "model/GeometryMenu.h"
#include "model/document/GeometryInterface.h"
#include "model/document/UndoManager.h"
#include "script/Parser.h"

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

} // namespace

// The graph's own test compiles apart from the network headers; it reaches the entity here.
void MonohullSizingFillsGraph(hulvane::TZtGraphModel& AGraph, hulvane::TCNMonohullInitialSizingOutput ALevel) {
  hulvane::TGeoCNMonohullInitialSizing Entity;
  Entity.Sizing().Options().SetOutput(ALevel);
  Entity.UpdateSectionAreaCurve(AGraph);
}
