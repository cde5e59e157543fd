// Undo chains on a real document: entities whose dependants delete themselves with them come back
// exactly, however often the step is undone and redone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "AppFixtures.h"
#include "app/EntityRegistration.h"
#include "app/MacroCommands.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"

namespace hulvane::testing {
namespace {

// Two B-splines with a ruled surface on them and a loft through them and a third one.
constexpr const char* ReferencedDocument =
    "[TBSpline]\r\nOrder=4\r\nNumPoints=4\r\n  0.000000   0.000000   0.000000\r\n  1.000000   0.000000   0.500000\r\n"
    "  2.000000   0.000000   0.500000\r\n  3.000000   0.000000   0.000000\r\nName=C1\r\n\r\n"
    "[TBSpline]\r\nOrder=4\r\nNumPoints=4\r\n  0.000000   2.000000   1.000000\r\n  1.000000   2.000000   1.500000\r\n"
    "  2.000000   2.000000   1.500000\r\n  3.000000   2.000000   1.000000\r\nName=C2\r\n\r\n"
    "[TBSpline]\r\nOrder=4\r\nNumPoints=4\r\n  0.000000   4.000000   0.000000\r\n  1.000000   4.000000   0.500000\r\n"
    "  2.000000   4.000000   0.500000\r\n  3.000000   4.000000   0.000000\r\nName=C3\r\n\r\n"
    "[TRuledSurface]\r\nCurve1=C1\r\nCurve2=C2\r\nDivisions=2\r\nKnuckleAngle= 7.85398163397448E-0001\r\n"
    "Name=Ruled\r\nDrawParameters=TRUE\r\nDrawOutline=TRUE\r\n\r\n"
    "[TLoftedSurface]\r\nLofFit=Uniform\r\nStartCondition=Natural\r\nEndCondition=Natural\r\nCurveCount=3\r\n"
    "C1\r\nC2\r\nC3\r\nName=Loft\r\nDrawParameters=TRUE\r\nDrawOutline=TRUE\r\n\r\n";

class DocumentUndoChainsTest : public TAppFolderTest {
protected:
  void SetUp() override {
    TAppFolderTest::SetUp();
    RegisterAllEntityClasses();
  }
  std::string Saved(TGeometryInterface& D, const std::string& AName) {
    static_cast<TGeometryList&>(D).SaveToFile(PathOf(AName));
    std::ifstream F(PathOf(AName), std::ios::binary);
    std::ostringstream Bytes;
    Bytes << F.rdbuf();
    return Bytes.str();
  }
};

TEST_F(DocumentUndoChainsTest, EveryUndoOfADeletionBringsBackTheSameDocument) {
  TGeometryInterface D;
  D.LoadFromFile(WriteText("referenced.geo", ReferencedDocument));
  ASSERT_EQ(D.Count(), 5);
  const std::string Before = Saved(D, "before.geo");

  // Deleting C1 takes the ruled surface with it; the loft keeps C2 and C3.
  D.Command("Select \"C1\"");
  D.Command("Delete SELECTION");
  ASSERT_EQ(D.Count(), 3);
  ASSERT_EQ(D.GetObjectByName("Ruled"), nullptr);
  const std::string Deleted = Saved(D, "deleted.geo");

  for (int Round = 1; Round <= 3; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    ASSERT_TRUE(D.CanUndo());
    D.Undo();
    EXPECT_EQ(D.Count(), 5);
    EXPECT_NE(D.GetObjectByName("Ruled"), nullptr);
    EXPECT_EQ(Saved(D, "undone.geo"), Before);
    ASSERT_TRUE(D.CanRedo());
    D.Redo();
    EXPECT_EQ(D.Count(), 3);
    EXPECT_EQ(Saved(D, "redone.geo"), Deleted);
  }
  D.Undo();
  EXPECT_EQ(Saved(D, "last.geo"), Before);
  // The ruled surface is bound to the curves again, not only listed.
  TGeometry* Ruled = D.GetObjectByName("Ruled");
  ASSERT_NE(Ruled, nullptr);
  Ruled->Update(true);
  EXPECT_EQ(Ruled->References()->Count(), 2);
}

// A macro names its entity only after adding it; the undo texts still say which entity they undo.
TEST_F(DocumentUndoChainsTest, UndoTextsNameEntitiesNamedAfterTheyWereAdded) {
  TGeometryInterface D;
  RegisterMacroCommands(D);
  TMacroFile Macro;
  Macro.LoadFromFile(WriteText("box.cmd", "BOX Tank\nX 1\nL 2\nW 3\nH 4\nEND\n"));
  D.Macro(Macro);
  ASSERT_NE(D.GetObjectByName("Tank"), nullptr);
  TUndoStrings Lines;
  D.UndoManager()->UndoStackDefinition(Lines);
  ASSERT_FALSE(Lines.empty());
  bool Created = false;
  for (const std::string& Line : Lines) {
    SCOPED_TRACE(Line);
    EXPECT_EQ(Line.find("TGeoBox."), Line.find("TGeoBox.Tank")) << "an undo text without the entity's name";
    Created = Created || Line.find("Create TGeoBox.Tank") != std::string::npos;
  }
  EXPECT_TRUE(Created);
}

} // namespace
} // namespace hulvane::testing
