/*
 * Tests of a document entity that wraps a node holding the form curves of a monohull. Changes are
 * made through the entity, the node or script commands, and the tests then check the node's
 * values, the saved text, the undo state and the picking distances. Each test gets a fresh
 * document from the fixture and adds its entity there first, because later lookups and scripts go
 * by the default name CNMonohullFormCurves1. Where undo steps matter, the stack is cleared after
 * the entity is added.
 */
#include "hullgen/monohull/GCNMonohullFormCurves.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/TestSupport.h"
#include "hullgen/monohull/LoftGenerationFixtures.h"
#include "model/document/GeometryInterface.h"
#include "model/document/UndoManager.h"
#include "script/Parser.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;
using FC = TCNMonohullFormCurves;

class GCNMonohullFormCurvesTest : public ::testing::Test {
protected:
  GCNMonohullFormCurvesTest() { RegisterGeometryClass(GeoCNMonohullFormCurvesClass()); }

  // The document takes ownership, so the returned pointer is only borrowed. The cast is unchecked
  // and relies on Add handing back the object it was given.
  TGeoCNMonohullFormCurves* Add() {
    return static_cast<TGeoCNMonohullFormCurves*>(Doc.Add(std::make_unique<TGeoCNMonohullFormCurves>()));
  }
  // Gives null both for an unknown name and for an object of another class.
  TGeoCNMonohullFormCurves* Find(const std::string& AName) {
    return dynamic_cast<TGeoCNMonohullFormCurves*>(Doc.GetObjectByName(AName));
  }
  std::string Block(TGeometry& AEntity) {
    std::ostringstream S;
    AEntity.Save(S);
    return S.str();
  }
  // The assertion sits in a void helper, so a failure leaves only this helper and the calling test
  // runs on.
  void Run(const std::string& ALine) {
    TCommandInstance Command;
    Command.Parse(ALine);
    Doc.ExecuteCommand(Command);
    ASSERT_TRUE(Command.Processed()) << ALine;
  }

  // Declared before the document, so it is constructed first and destroyed last.
  TConsoleLines Console;
  TGeometryInterface Doc;
};

TEST_F(GCNMonohullFormCurvesTest, TheEntitySharesItsNameWithTheNodeAndItsCurves) {
  const TGeometryClassDescriptor& Class = GeoCNMonohullFormCurvesClass();
  EXPECT_EQ("Crossnet Monohull Form Curves", Class.EntityName());
  EXPECT_EQ("TCNMonohullFormCurves", Class.DataClassName());
  EXPECT_EQ(83, Class.IconIndex());
  TGeoCNMonohullFormCurves* E = Add();
  EXPECT_EQ("CNMonohullFormCurves1", E->GetName());
  EXPECT_EQ(&E->FormCurves(), E->GetData());
  EXPECT_EQ("CNMonohullFormCurves1.MidshipAft", E->FormCurves().Curves().GetNode(0)->Name());
  // The lookup ignores case: the lower-case spelling still finds the node.
  EXPECT_EQ(E->GetData(), E->FindNode("cnmonohullformcurves1"));
  EXPECT_EQ(nullptr, E->FindNode("Other"));
  EXPECT_EQ(1, E->GetAllNodes()->Count());
  // Renaming the entity must reach the node and the prefix of each curve name checked, or
  // references by name would split.
  E->SetName("Hull");
  EXPECT_EQ("Hull", E->FormCurves().Name());
  EXPECT_EQ("Hull.Stem", E->FormCurves().FormCurve(FC::fcStem)->Name());
  EXPECT_EQ(E, Doc.GetObjectByName("Hull"));
  EXPECT_TRUE(E->GetHasDesignDraught());
  EXPECT_DOUBLE_EQ(6, E->GetDesignDraught());
  const TMaxMin Box = E->BoundsBox();
  EXPECT_NEAR(105, Box.MaxX, 1e-6);
}

TEST_F(GCNMonohullFormCurvesTest, ClearingTheForeEndIsOneUndoStep) {
  TGeoCNMonohullFormCurves* E = Add();
  // Drops what adding the entity recorded. One undo followed by CanUndo being false then proves
  // that the edit made exactly one step.
  Doc.UndoManager()->Clear();
  E->SetEndOptions({eoAftEnd});
  EXPECT_EQ(nullptr, E->FormCurves().FormCurve(FC::fcStem));
  EXPECT_EQ(nullptr, E->FormCurves().FormCurve(FC::fcForwardFlatOfSide));
  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  EXPECT_FALSE(Doc.CanUndo());
  // Looked up by name again, so the checks do not depend on the pointer from before the undo.
  TGeoCNMonohullFormCurves* Back = Find("CNMonohullFormCurves1");
  ASSERT_NE(nullptr, Back);
  EXPECT_EQ(TCNMonoHullFormCurvesEndOptions({eoAftEnd, eoForeEnd}), Back->EndOptions());
  EXPECT_NE(nullptr, Back->FormCurves().FormCurve(FC::fcStem));
  EXPECT_EQ(16, Back->FormCurves().Curves().Count());
}

// A grid edit records no undo state, but the document learns that it changed, so that closing it
// asks to save.
TEST_F(GCNMonohullFormCurvesTest, AGridEditMarksTheDocumentChangedWithoutAnUndoStep) {
  TGeoCNMonohullFormCurves* E = Add();
  Doc.UndoManager()->Clear();
  // Reset here so that the flag read below can come only from the grid edit.
  Doc.SetChanged(false);
  EXPECT_TRUE(E->SetParameter("Length", 150.0));
  // Breadth was not set: it follows the length at a ratio of 5, so 150 / 5 = 30.
  EXPECT_NEAR(30, E->FormCurves().Breadth(), 1e-12);
  EXPECT_TRUE(Doc.Changed());
  EXPECT_FALSE(Doc.CanUndo());
  EXPECT_FALSE(E->SetParameter("NoSuchParameter", 1.0));
  // The stern style is chosen by its name, as the grid's drop-down offers it.
  EXPECT_TRUE(E->SetParameter("Stern Style", std::string("SingleSkeg")));
  EXPECT_EQ(bsSingleSkeg, E->FormCurves().SternStyle());
}

TEST_F(GCNMonohullFormCurvesTest, BlocksKeepTheNodeColourAndVisibility) {
  TGeoCNMonohullFormCurves* E = Add();
  E->FormCurves().SetBowStyle(bsGooseneckBulb);
  E->FormCurves().SetLength(88);
  const std::string Plain = Block(*E);
  EXPECT_EQ(0u, Plain.find("[TCNMonohullFormCurves]\r\nName=CNMonohullFormCurves1\r\nEndOptions=[eoAftEnd,eoForeEnd]\r\n"));
  // Neither key is written for an entity whose colour and visibility were left alone.
  EXPECT_EQ(std::string::npos, Plain.find("Color="));
  EXPECT_EQ(std::string::npos, Plain.find("Visible="));

  // Cutting the last two characters removes the blank line that ends the block, so the colour and
  // visibility keys still belong to the first entity. The second block is the plain text with the
  // 21 characters of CNMonohullFormCurves1, which start after the 5 of "Name=", replaced by
  // Second.
  const std::string Text = Plain.substr(0, Plain.size() - 2) + "Color=clRed\r\nVisible=vmHide\r\n\r\n" +
                           "[TCNMonohullFormCurves]\r\n" + Plain.substr(Plain.find("Name=")).replace(5, 21, "Second");
  TGeometryInterface Other;
  LoftGenLoadDocument(Other, Text);
  ASSERT_EQ(2, Other.Count());
  auto* First = dynamic_cast<TGeoCNMonohullFormCurves*>(Other.GetObject(0));
  auto* Second = dynamic_cast<TGeoCNMonohullFormCurves*>(Other.GetObject(1));
  ASSERT_NE(nullptr, First);
  ASSERT_NE(nullptr, Second);
  EXPECT_EQ(vmHide, First->Visible());
  EXPECT_TRUE(First->HasColor());
  EXPECT_EQ(bsGooseneckBulb, First->FormCurves().BowStyle());
  EXPECT_EQ(88, First->FormCurves().Length());
  EXPECT_EQ("Second", Second->GetName());
  // The second block has neither key, so this shows that nothing carries over from the block
  // before it.
  EXPECT_EQ(vmShow, Second->Visible());
  EXPECT_FALSE(Second->HasColor());
  // Compared from EndOptions on, because the names before it differ.
  EXPECT_EQ(Plain.substr(Plain.find("EndOptions")), Block(*Second).substr(Block(*Second).find("EndOptions")));

  // Hidden: never picked.
  RecordingGraphics View;
  // 1e33 is the distance that stands for no hit.
  EXPECT_EQ(1e33, First->SelectByPoint({400, -100}, View));
  EXPECT_FALSE(First->SelectByRegion({-100000, -100000, 100000, 100000}, View));
  EXPECT_LT(Second->SelectByPoint({400, -100}, View), 1e33);
}

TEST_F(GCNMonohullFormCurvesTest, AMirroredEntityIsPickedOnTheNegativeSide) {
  TGeoCNMonohullFormCurves* E = Add();
  RecordingGraphics View; // pixel (10 x, -10 y)
  // The deck line of the parallel middle body runs at Y = 10 from X 40 to 60: its mirror image
  // lies at pixel Y +100.
  const TPoint Below{500, 100};
  // Pixel (500, 100) is X 50, Y -10. Without mirroring the nearest line is more than 50 pixels
  // away, which is 5 units.
  const double Plain = E->SelectByPoint(Below, View);
  EXPECT_GT(Plain, 50);
  E->SetMirrored(true);
  ASSERT_TRUE(E->Mirrored());
  EXPECT_LT(E->SelectByPoint(Below, View), 1.0);
  EXPECT_TRUE(E->SelectByRegion({495, 95, 505, 105}, View));
}

TEST_F(GCNMonohullFormCurvesTest, ACopyKeepsTheWholeDefinition) {
  TGeoCNMonohullFormCurves* E = Add();
  E->FormCurves().SetEndOptions({eoForeEnd});
  E->FormCurves().SetBowStyle(bsSquareBulb);
  E->FormCurves().SetSternStyle(bsSternPost);
  E->FormCurves().SetRatio("DeckRadiusRatio", 0.1);
  std::unique_ptr<TGeometry> Copy = E->Copy();
  auto* C = dynamic_cast<TGeoCNMonohullFormCurves*>(Copy.get());
  ASSERT_NE(nullptr, C);
  // Equal blocks cover whatever is saved; the curve count below also checks what was built from
  // it.
  EXPECT_EQ(Block(*E), Block(*C));
  // The ratio set under the name DeckRadiusRatio is the one read back here.
  EXPECT_EQ(0.1, C->FormCurves().StemRadiusRatio());
  EXPECT_EQ(E->FormCurves().Curves().Count(), C->FormCurves().Curves().Count());
}

TEST_F(GCNMonohullFormCurvesTest, ScriptsReachItsParameters) {
  auto* E = Add();
  // LBP is the script's name for the length; styles and end options are passed as quoted text.
  Run("CNMonohullFormCurves1.LBP = 150");
  Run("CNMonohullFormCurves1.BowStyle = \"VerticalBow\"");
  Run("CNMonohullFormCurves1.HasBulb = False");
  Run("CNMonohullFormCurves1.EndOptions = \"[eoAftEnd]\"");
  EXPECT_EQ(150, E->FormCurves().Length());
  EXPECT_EQ(bsVerticalBow, E->FormCurves().BowStyle());
  EXPECT_FALSE(E->FormCurves().HasBulb());
  EXPECT_EQ(TCNMonoHullFormCurvesEndOptions({eoAftEnd}), E->FormCurves().EndOptions());
  TCommandInstance Read;
  Read.Parse("CNMonohullFormCurves1.Breadth");
  Doc.ExecuteCommand(Read);
  ASSERT_TRUE(Read.Processed());
  TCommandInstance Key;
  Key.Parse("CNMonohullFormCurves1.KeyPoint(14)");
  Doc.ExecuteCommand(Key);
  // A key point that the current settings do not build is reported as an error, not returned as
  // some default position.
  EXPECT_TRUE(Key.HasError());
  EXPECT_EQ("Key point 14 is not built", Key.ErrorMessage());
  EXPECT_NEAR(30, Read.Result()->FloatValue(), 1e-12);
}

} // namespace
