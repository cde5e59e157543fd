#include "hullgen/monohull/GCNMonohullInitialSizing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/TestSupport.h"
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

} // namespace
