/*
 * Exercises a network point whose coordinates are formula text, together with the named parameter
 * such formulas read, inside a live document. The helpers configure an entity, hand its ownership
 * to the document and return a borrowed pointer, and the tests then change values, draw, snap,
 * drag, select, save or script it. What links the two entity types is the name in the formula: a
 * new parameter value shows up in the point's coordinates without the point being touched.
 */
#include "crossnet/entities/GCNTopologyPoint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNParameter.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "model/GeometrySnapInfo.h"
#include "model/operations/OperationFixtures.h"
#include "script/Parser.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class CNTopologyPointTest : public ::testing::Test, public OperationDocument {
protected:
  // GoogleTest builds a new fixture for each test, so both classes are registered before any body
  // runs, including those that load text or issue the creation command.
  CNTopologyPointTest() {
    RegisterGeometryClass(GeoCNTopologyPointClass());
    RegisterGeometryClass(GeoCNParameterClass());
  }
  // Finishes an operation that a test left running, as the creation command test does, before the
  // editors are freed. The order matters because the cast needs a live editor. With no editor,
  // dynamic_cast yields null and the reset is skipped.
  ~CNTopologyPointTest() override {
    if (auto* Op = dynamic_cast<TGeoOperation*>(Doc.OperationEditor()); Op && !Op->FinishedWithMe())
      Op->ResetOperation(dfrFinish);
    Doc.FreeEditors();
  }

  // Passes the text through a real temporary file because the document loads from a path. The
  // fixture's address in the file name keeps fixtures alive at the same time in one process apart.
  void LoadText(const std::string& AText) {
    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() /
        ("cntopology_point_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".geo");
    {
      // Binary mode keeps the "\r\n" in the blocks as they are; text mode on Windows would write
      // "\r\r\n". The enclosing scope closes and flushes the stream before the file is loaded.
      std::ofstream F(Path, std::ios::binary);
      F << AText;
    }
    Doc.LoadFromFile(Path.string());
    std::filesystem::remove(Path);
  }

  // Name and value are set while the entity is still outside the document, so it arrives complete.
  // The document owns it afterwards, and the returned pointer lasts only as long as the document
  // keeps that object.
  TGeoCNParameter* AddParameter(const std::string& AName, double AValue) {
    auto P = std::make_unique<TGeoCNParameter>();
    P->SetName(AName);
    P->Parameter().SetValue(AValue);
    return static_cast<TGeoCNParameter*>(Doc.Add(std::move(P)));
  }
  // The three arguments are formulas, not numbers, so "P1*2" is as valid as "1". No name is set,
  // which is why tests find the first point as "CNPoint1".
  TGeoCNTopologyPoint* AddPoint(const std::string& AX, const std::string& AY, const std::string& AZ) {
    auto P = std::make_unique<TGeoCNTopologyPoint>();
    P->Point().SetDefinitionX(AX);
    P->Point().SetDefinitionY(AY);
    P->Point().SetDefinitionZ(AZ);
    return static_cast<TGeoCNTopologyPoint*>(Doc.Add(std::move(P)));
  }
};

TEST_F(CNTopologyPointTest, IdentityOfBothClasses) {
  const TGeometryClassDescriptor& PointClass = GeoCNTopologyPointClass();
  EXPECT_EQ("Crossnet Point", PointClass.EntityName());
  EXPECT_EQ("TCNTopologyPoint", PointClass.DataClassName());
  EXPECT_EQ(62, PointClass.IconIndex());
  TGeoCNTopologyPoint Point;
  EXPECT_EQ("CNPoint1", Point.GetName());
  EXPECT_EQ("CNPoint1", Point.Point().Name());
  EXPECT_TRUE(Point.Style().Contains(gsCopy));
  EXPECT_EQ(hgNone, Point.GetHighlightGroup());
  EXPECT_EQ(1, Point.GetNumPoints());
  // Comparing addresses shows that GetData exposes the entity's own point rather than a copy.
  EXPECT_EQ(&Point.Point(), Point.GetData());

  const TGeometryClassDescriptor& ParameterClass = GeoCNParameterClass();
  // Both classes share this display name, so only the data class name and the icon index tell them
  // apart.
  EXPECT_EQ("Crossnet Point", ParameterClass.EntityName());
  EXPECT_EQ("TCNParameter", ParameterClass.DataClassName());
  EXPECT_EQ(59, ParameterClass.IconIndex());
  TGeoCNParameter Parameter;
  EXPECT_EQ("CNParameter1", Parameter.GetName());
  EXPECT_TRUE(Parameter.Style().Contains(gsHiddenData));
  EXPECT_FALSE(Parameter.RequiresPurge());
}

// With P1 at 3 the formula P1*2 gives 6, setting 2.5 gives 5, and undo brings back 6.
TEST_F(CNTopologyPointTest, APointFollowsTheParameterItNames) {
  TGeoCNParameter* P1 = AddParameter("P1", 3);
  TGeoCNTopologyPoint* Point = AddPoint("P1*2", "1", "0");
  EXPECT_NEAR(6, Point->Point().X(), 1e-12);
  EXPECT_NEAR(1, Point->Point().Y(), 1e-12);

  // Typing a value is one undo step, and the dependent point moves with it.
  Doc.UndoManager()->Clear();
  P1->SetValue(2.5);
  // The undo stack was emptied just before the change, so the steps from adding the two entities
  // are not counted here.
  EXPECT_EQ(1, Doc.UndoManager()->UndoStack().Count());
  EXPECT_NEAR(5, Point->Point().X(), 1e-12);
  Doc.Undo();
  // The point is looked up again by name after the undo, so the check does not depend on the
  // earlier pointer still referring to the document's object.
  auto* Restored = dynamic_cast<TGeoCNTopologyPoint*>(Doc.GetObjectByName("CNPoint1"));
  ASSERT_NE(nullptr, Restored);
  EXPECT_NEAR(6, Restored->Point().X(), 1e-12);
}

TEST_F(CNTopologyPointTest, AFormulaNamingNothingCountsMinusOneAndAnEmptyOneDoesNotStopDrawing) {
  TGeoCNTopologyPoint* Point = AddPoint("Gone*2", "0", "0");
  // The unknown name counts as -1, so Gone*2 evaluates to -2 instead of raising an error.
  EXPECT_NEAR(-2, Point->Point().X(), 1e-12);
  // An empty formula cannot be evaluated: drawing and the bounds use the last position.
  Point->Point().SetDefinitionY("");
  RecordingGraphics View;
  EXPECT_NO_THROW(Point->Draw(View));
  EXPECT_EQ(1, View.Count(RecordingGraphics::kHandle));
  EXPECT_NO_THROW(Point->BoundsBox());
}

TEST_F(CNTopologyPointTest, DrawingIsOneCircleAndTheBoxIsTheWidenedPosition) {
  TGeoCNTopologyPoint* Point = AddPoint("1", "2", "3");
  RecordingGraphics View;
  Point->Draw(View);
  ASSERT_EQ(1u, View.Items.size());
  EXPECT_EQ(eiCircle, View.Items[0].Icon);
  EXPECT_NEAR(2, View.Items[0].Points[0].Y, 1e-12);
  // Emptying the record first means that anything found afterwards could only come from
  // DrawHighlight.
  View.Items.clear();
  Point->DrawHighlight(View);
  EXPECT_TRUE(View.Items.empty());
  const TMaxMin Box = Point->BoundsBox();
  // The box extends 1e-4 beyond the position, giving 0.9999 at the low X side and 3.0001 at the
  // high Z side. The 1e-12 tolerance is tight enough to notice if the widening were lost.
  EXPECT_NEAR(1 - 1e-4, Box.MinX, 1e-12);
  EXPECT_NEAR(3 + 1e-4, Box.MaxZ, 1e-12);
}

TEST_F(CNTopologyPointTest, OnlyEntitiesOutsideTheNetworkSnapToThePoint) {
  TGeoCNTopologyPoint* Point = AddPoint("2", "0", "0");
  RecordingGraphics Graphics;
  // The null third argument means no entity is asking. The later queries keep the same coordinates
  // and vary only the snap option or the asking entity, so each result has one cause.
  TGeometrySnapInfo Plain({20, 0}, {2, 0, 0}, nullptr, Graphics);
  Plain.SetSnapOptions({stPoint});
  Point->DoSnapInfo(Plain);
  EXPECT_TRUE(Plain.Snapped());
  TGeometrySnapInfo NoPoints({20, 0}, {2, 0, 0}, nullptr, Graphics);
  NoPoints.SetSnapOptions({stCurve});
  Point->DoSnapInfo(NoPoints);
  EXPECT_FALSE(NoPoints.Snapped());
  // A curve being edited reaches the point through the network's own snap query.
  TGeoCNCurve Curve;
  // Point snapping is switched on again here, so the refusal comes from the curve passed as the
  // asking entity.
  TGeometrySnapInfo FromCurve({20, 0}, {2, 0, 0}, &Curve, Graphics);
  FromCurve.SetSnapOptions({stPoint});
  Point->DoSnapInfo(FromCurve);
  EXPECT_FALSE(FromCurve.Snapped());
}

TEST_F(CNTopologyPointTest, AnExpressionFailsNamingIt) {
  TGeoCNTopologyPoint* Point = AddPoint("1", "2", "3");
  auto& Headless = HeadlessPlatformServices();
  // The services object is obtained by reference and may hold messages from earlier work, so it is
  // emptied before the final check that nothing was shown.
  Headless.Messages.clear();
  // The failure is the caller's error: no value (least of all -1) comes back and no message box
  // interrupts a batch run.
  try {
    const double Value = Point->Expression("CNPoint1.X");
    // Reached only if Expression returns normally; the unexpected value goes into the failure
    // text.
    FAIL() << "no error, a value of " << Value;
  } catch (const Exception& E) {
    EXPECT_NE(std::string::npos, std::string(E.what()).find("CNPoint1.X"));
  }
  EXPECT_TRUE(Headless.Messages.empty());
}

TEST_F(CNTopologyPointTest, DraggingLeavesThePoint) {
  TGeoCNTopologyPoint* Point = AddPoint("1", "2", "3");
  // Runs a complete drag by {6, 6, 6}, from {1, 2, 3} to {7, 8, 9}. Neither the position nor the
  // formula text may change, so the drag must not replace a definition with a number either.
  Point->BeginEdit({}, {1, 2, 3}, {}, {}, View);
  Point->DoEdit({}, {7, 8, 9}, {6, 6, 6}, {}, View);
  Point->EndEdit({}, {7, 8, 9}, {6, 6, 6}, {}, View);
  EXPECT_NEAR(1, Point->Point().X(), 1e-12);
  EXPECT_EQ("1", Point->Point().DefinitionX());
}

TEST_F(CNTopologyPointTest, EveryClickOfTheCreatorMakesOnePoint) {
  auto* C = CreateOperation<TGeoCNTopologyPointCreator>(&Doc);
  View.SetEditorInterface(C);
  // At turns model coordinates into the view position the mouse events expect. Each click is
  // preceded by a move to the same place, as with a real mouse.
  for (const TMVector& Where : {TMVector{2, 3, 0}, TMVector{-4, 1, 0}}) {
    const TPoint P = At(Where.X, Where.Y);
    C->MouseMove(View, {}, P.X, P.Y);
    C->MouseDown(View, mbLeft, {}, P.X, P.Y);
  }
  // The right click adds no point: the count stays at the two made by the left clicks.
  C->MouseDown(View, mbRight, {}, 0, 0);
  ASSERT_EQ(2, Doc.Count());
  auto* First = dynamic_cast<TGeoCNTopologyPoint*>(Doc.GetObject(0));
  auto* Second = dynamic_cast<TGeoCNTopologyPoint*>(Doc.GetObject(1));
  ASSERT_NE(nullptr, First);
  ASSERT_NE(nullptr, Second);
  EXPECT_EQ("CNPoint1", First->GetName());
  EXPECT_EQ("CNPoint2", Second->GetName());
  // The tolerance is looser than elsewhere because the coordinate has been converted to a view
  // position and back.
  EXPECT_NEAR(2, First->Point().X(), 1e-6);
  EXPECT_NEAR(1, Second->Point().Y(), 1e-6);
}

// The creation command (the ribbon's "Crossnet Point") starts the creator and makes nothing yet.
TEST_F(CNTopologyPointTest, TheCreationCommandStartsTheCreator) {
  Doc.Command("cmdCreateTGeoCNTopologyPoint");
  EXPECT_NE(nullptr, dynamic_cast<TGeoCNTopologyPointCreator*>(Doc.OperationEditor()));
  EXPECT_EQ(0, Doc.Count());
}

TEST_F(CNTopologyPointTest, AParameterIsNeverSelected) {
  TGeoCNParameter* P1 = AddParameter("P1", 1);
  AddPoint("P1", "0", "0");
  // Every road to a selection: the entity itself, the list by pointer, name, class and data
  // class, inverting, and the script's select commands.
  const std::pair<const char*, std::function<void()>> Roads[] = {
      {"SetSelected", [&] { P1->SetSelected(true); }},
      {"Select", [&] { Doc.Select(P1); }},
      {"Select name", [&] { Doc.Select("p1"); }},
      {"SelectAll", [&] { Doc.SelectAll(); }},
      {"SelectInvert", [&] { Doc.SelectInvert(); }},
      {"SelectClass", [&] { Doc.SelectClass(&GeoCNParameterClass()); }},
      {"SelectDataClass", [&] { Doc.SelectDataClass("TCNParameter"); }},
      {"Select P1", [&] { Doc.Command("Select \"P1\""); }},
      {"Select ALL", [&] { Doc.Command("Select ALL"); }},
  };
  for (const auto& [Road, Run] : Roads) {
    // Each road starts with nothing selected, so no result carries over from the one before. This
    // matters for SelectInvert, which would deselect an already selected entity and so pass for
    // the wrong reason.
    Doc.SelectNone();
    Run();
    EXPECT_FALSE(P1->Selected()) << Road;
  }
  // The point beside it is selected as usual.
  Doc.Select("CNPoint1");
  EXPECT_TRUE(Doc.GetObjectByName("CNPoint1")->Selected());
}

TEST_F(CNTopologyPointTest, BlocksRoundTripAndTheParameterWritesNoDisplayLines) {
  TGeoCNParameter* P1 = AddParameter("P1", 3);
  P1->SetColor(clRed);
  TGeoCNTopologyPoint* Point = AddPoint("P1*2", "0.5", "0");
  Point->SetColor(clBlue);
  Point->SetVisible(vmHide);
  const std::string ParameterBlock = CNEntityBlock(*P1);
  // Compares the whole block, so the red colour set above must leave no line in it. The value is
  // written with three decimals.
  EXPECT_EQ("[TCNParameter]\r\nName=P1\r\nValue=3.000\r\n\r\n", ParameterBlock);
  const std::string PointBlock = CNEntityBlock(*Point);
  EXPECT_EQ(0u, PointBlock.find("[TCNTopologyPoint]\r\nName=CNPoint1\r\n"));
  EXPECT_NE(std::string::npos, PointBlock.find("DefinitionX=P1*2\r\n"));
  EXPECT_NE(std::string::npos, PointBlock.find("Color="));
  EXPECT_NE(std::string::npos, PointBlock.find("Visible="));

  // Loading replaces the document's content, as the count of 2 rather than 4 shows. The pointers
  // P1 and Point are therefore not used after this line.
  LoadText(ParameterBlock + PointBlock);
  ASSERT_EQ(2, Doc.Count());
  auto* LoadedPoint = dynamic_cast<TGeoCNTopologyPoint*>(Doc.GetObjectByName("CNPoint1"));
  auto* LoadedParameter = dynamic_cast<TGeoCNParameter*>(Doc.GetObjectByName("P1"));
  ASSERT_NE(nullptr, LoadedPoint);
  ASSERT_NE(nullptr, LoadedParameter);
  EXPECT_NEAR(3, LoadedParameter->Value(), 1e-12);
  EXPECT_NEAR(6, LoadedPoint->Point().X(), 1e-12);
  EXPECT_EQ(clBlue, LoadedPoint->Color());
  EXPECT_EQ(vmHide, LoadedPoint->Visible());
  // Saving the loaded entities must reproduce the same text, which also covers lines not checked
  // one by one above.
  EXPECT_EQ(PointBlock, CNEntityBlock(*LoadedPoint));
  EXPECT_EQ(ParameterBlock, CNEntityBlock(*LoadedParameter));
}

// Assign works between entities that belong to no document, and it carries the name over along
// with the formula or value.
TEST_F(CNTopologyPointTest, AssignCopiesDefinitionsAndValues) {
  TGeoCNTopologyPoint Source;
  Source.Point().SetDefinitionX("4");
  Source.SetName("Src");
  TGeoCNTopologyPoint Copy;
  Copy.Assign(Source);
  EXPECT_EQ("Src", Copy.GetName());
  EXPECT_EQ("4", Copy.Point().DefinitionX());
  TGeoCNParameter From;
  From.SetName("Q");
  From.Parameter().SetValue(7);
  TGeoCNParameter To;
  To.Assign(From);
  EXPECT_EQ("Q", To.GetName());
  EXPECT_NEAR(7, To.Value(), 1e-12);
}

} // namespace

namespace {

using namespace hulvane;

TEST_F(CNTopologyPointTest, ScriptMembersReadAndSetValuesAndFormulas) {
  AddParameter("P1", 3);
  AddPoint("P1*2", "0", "0");
  TCommandInstance Formula("CNPoint1.DefinitionX", nullptr);
  Doc.GetObjectByName("CNPoint1")->Evaluate(Formula);
  ASSERT_NE(nullptr, Formula.Result());
  // The script result is the formula as a quoted string, not the number it evaluates to.
  EXPECT_EQ("\"P1*2\"", Formula.Result()->StringValue());
  TCommandInstance Set("P1.Value = 4", nullptr);
  Doc.GetObjectByName("P1")->Evaluate(Set);
  ASSERT_TRUE(Set.Processed());
  TCommandInstance Read("CNPoint1.X", nullptr);
  Doc.GetObjectByName("CNPoint1")->Evaluate(Read);
  ASSERT_TRUE(Read.Processed());
  ASSERT_NE(nullptr, Read.Result());
  // The script set P1 to 4, so P1*2 now reads as 8; P1+1 below gives 5 in the same way.
  EXPECT_NEAR(8, Read.Result()->FloatValue(), 1e-12);
  TCommandInstance Define("CNPoint1.DefinitionY = \"P1+1\"", nullptr);
  Doc.GetObjectByName("CNPoint1")->Evaluate(Define);
  ASSERT_TRUE(Define.Processed());
  EXPECT_NEAR(5, dynamic_cast<TGeoCNTopologyPoint*>(Doc.GetObjectByName("CNPoint1"))->Point().Y(), 1e-12);
  // A formula that cannot be evaluated is the command's error, naming the point.
  TCommandInstance Empty("CNPoint1.DefinitionZ = \"\"", nullptr);
  Doc.GetObjectByName("CNPoint1")->Evaluate(Empty);
  TCommandInstance Failing("CNPoint1.Z", nullptr);
  Doc.GetObjectByName("CNPoint1")->Evaluate(Failing);
  // The error is checked on the command that reads Z, not on the one that stored the empty
  // formula. Evaluate reports it through the command object rather than by throwing.
  EXPECT_TRUE(Failing.HasError());
  EXPECT_NE(std::string::npos, Failing.ErrorMessage().find("CNPoint1"));
}

} // namespace
