/*
 * Checks how parameters and topology points evaluate, notify and store their values. A point holds
 * one definition text per coordinate; reading a coordinate evaluates the definitions, looks names
 * up through the manager and keeps the numbers as the stored position. A parameter holds a written
 * value as pending until it is read or updated. Parameters found during evaluation become
 * references of the point, while other points are looked up without one. The block tests write a
 * node to text and read it back into another.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>

#include "crossnet/network/CrossnetFixtures.h"
#include "crossnet/network/CrossnetParameters.h"
#include "foundation/TestSupport.h"
#include "script/ExpressionEvaluator.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetFakeManager;
using hulvane::testing::CrossnetTestNode;

// Y and Z default to "0" because reading one coordinate evaluates all three, and an empty
// definition raises an error.
TCNTopologyPoint* ParamPoint(CrossnetFakeManager& M, const std::string& Name, const std::string& X,
                             const std::string& Y = "0", const std::string& Z = "0") {
  auto* P = M.Add<TCNTopologyPoint>(Name);
  P->SetDefinitionX(X);
  P->SetDefinitionY(Y);
  P->SetDefinitionZ(Z);
  return P;
}

// The value is still pending on return; the first Value or Update makes it current.
TCNParameter* ParamNumber(CrossnetFakeManager& M, const std::string& Name, double Value) {
  auto* A = M.Add<TCNParameter>(Name);
  A->SetValue(Value);
  return A;
}

} // namespace

TEST(CrossnetParameters, PointFollowsTheParameterItNames) {
  CrossnetFakeManager M;
  auto* A = ParamNumber(M, "A", 3);
  auto* P = ParamPoint(M, "P", "A*2");
  // Evaluates 3*2. The reference checked next is recorded by this read, so it must come first.
  EXPECT_DOUBLE_EQ(P->X(), 6);
  ASSERT_EQ(P->References().Count(), 1);
  EXPECT_EQ(P->References().GetNode(0), A);
  EXPECT_TRUE(P->IsDirectAncestor(A));
  A->SetValue(4);
  EXPECT_DOUBLE_EQ(P->X(), 8);
  EXPECT_EQ(P->References().Count(), 1); // found in its own list the second time
}

TEST(CrossnetParameters, NamesThatResolveToNothingCountMinusOne) {
  CrossnetFakeManager M;
  ParamPoint(M, "P2", "5", "6", "7");
  M.Add<CrossnetTestNode>("N");
  M.Add<TCNTopologyPoint>("")->SetDefinitionX("4"); // an unnamed point answers no name
  // A name that cannot be resolved gives -1 instead of an error, and so does a point without a
  // coordinate. Case is ignored, and "P2.Zed" still reads Z, which is 7. The last row shows a
  // resolved name inside an expression: 5 + 0.5 = 5.5.
  const struct {
    const char* Definition;
    double Expected;
  } Cases[] = {{"P2.W", -1}, {"Q.X", -1}, {"P2", -1}, {"N", -1}, {"N.X", -1}, {".X", -1},
               {"p2.x", 5},  {"P2.Y", 6}, {"P2.Zed", 7}, {"P2.X + 0.5", 5.5}};
  for (const auto& C : Cases) {
    // A new point for each row keeps the reference count from carrying over. The manager is set
    // only for the name lookup; the point itself belongs to this loop.
    auto Point = std::make_unique<TCNTopologyPoint>();
    Point->SetManager(&M);
    Point->SetDefinitionX(C.Definition);
    Point->SetDefinitionY("0");
    Point->SetDefinitionZ("0");
    EXPECT_DOUBLE_EQ(Point->X(), C.Expected) << C.Definition;
    EXPECT_EQ(Point->References().Count(), 0) << C.Definition; // points are not referenced
  }
}

TEST(CrossnetParameters, PointFollowsAnotherPointItDoesNotReference) {
  CrossnetFakeManager M;
  auto* P2 = ParamPoint(M, "P2", "1", "2", "3");
  auto* P = ParamPoint(M, "P", "0", "P2.Y", "0");
  EXPECT_DOUBLE_EQ(P->Y(), 2);
  // P is not told about this change. It sees 9.25 because each read evaluates the definition
  // again.
  P2->SetY(9.25);
  EXPECT_DOUBLE_EQ(P->Y(), 9.25);
}

TEST(CrossnetParameters, APointNamingItselfGetsItsPreviousCoordinate) {
  CrossnetFakeManager M;
  // The name resolves to the stored X, so every read adds one: 0 + 1 = 1, then 1 + 1 = 2. Reading
  // such a point is not repeatable.
  auto* P = ParamPoint(M, "P", "P.X + 1");
  EXPECT_DOUBLE_EQ(P->X(), 1);
  EXPECT_DOUBLE_EQ(P->X(), 2);
}

TEST(CrossnetParameters, SettingTheCurrentValueInvalidatesNothing) {
  CrossnetFakeManager M;
  auto* A = ParamNumber(M, "A", 3);
  auto* D = M.Add<CrossnetTestNode>("D");
  D->Refs->Add(A);
  // This read makes 3 the current value. SetValue compares with the current value, not the pending
  // one, so the next write of 3 would not count as unchanged without it.
  EXPECT_DOUBLE_EQ(A->Value(), 3);
  D->UpToDate = true;
  D->Invalidations = 0;
  A->SetValue(3);
  EXPECT_EQ(D->Invalidations, 0);
  EXPECT_TRUE(A->Updated());
  A->SetValue(5);
  EXPECT_EQ(D->Invalidations, 1);
  EXPECT_FALSE(A->Updated());
  // The current value is 3 while 5 waits: setting 3 again keeps 5 pending.
  A->SetValue(3);
  EXPECT_DOUBLE_EQ(A->PendingValue(), 5);
  EXPECT_DOUBLE_EQ(A->Value(), 5);
}

TEST(CrossnetParameters, ParameterBlockHasThreeDecimals) {
  TCNParameter A;
  A.SetName("Beam");
  A.SetValue(2.34567);
  // Moves the pending 2.34567 to the current value before the block is written; three decimals
  // round it to 2.346.
  A.Update();
  std::ostringstream Out;
  A.WriteDataToFile(Out);
  EXPECT_EQ(Out.str(), "Name=Beam\nValue=2.346\n");
  std::istringstream In(Out.str());
  TCNParameter Back;
  Back.ReadDataFromFile(In);
  EXPECT_EQ(Back.Name(), "Beam");
  EXPECT_DOUBLE_EQ(Back.Value(), 2.346);
  EXPECT_DOUBLE_EQ(Back.PendingValue(), 2.346);
  // Either decimal separator is read; a bad number raises the conversion error.
  std::istringstream Comma("N=Draft\nV=1,5\n");
  // The keys here are N and V, not Name and Value, so the lines are taken by their order and not
  // by their keys.
  Back.ReadDataFromFile(Comma);
  EXPECT_DOUBLE_EQ(Back.Value(), 1.5);
  std::istringstream Bad("Name=Q\nValue=x\n");
  ExpectMessage("Unable to convert string to number (x)", [&] { Back.ReadDataFromFile(Bad); });
  std::istringstream Truncated("Name=Q\n");
  EXPECT_THROW(Back.ReadDataFromFile(Truncated), Exception);
}

TEST(CrossnetParameters, TopologyPointBlockRoundTripsAndCutsLongDefinitions) {
  TCNTopologyPoint P;
  P.SetName("P1");
  P.SetDefinitionX("1.25");
  // Longer than the 255 characters that survive the round trip.
  P.SetDefinitionY(std::string(300, '1'));
  P.SetDefinitionZ("-2");
  std::ostringstream Out;
  P.WriteDataToFile(Out);
  // The coordinates are zero because nothing has evaluated the definitions yet; writing the block
  // does not do so. The four lines have 8 characters each, which makes 32.
  EXPECT_EQ(Out.str().substr(0, 32), "Name=P1\nX=0.000\nY=0.000\nZ=0.000\n");
  std::istringstream In(Out.str());
  TCNTopologyPoint Back;
  Back.ReadDataFromFile(In);
  EXPECT_EQ(Back.Name(), "P1");
  EXPECT_EQ(Back.DefinitionX(), "1.25");
  EXPECT_EQ(Back.DefinitionY(), std::string(255, '1'));
  EXPECT_EQ(Back.DefinitionZ(), "-2");

  std::istringstream Stored("Name=Q\nX=1,5\nY=2.5\nZ=-3\nDefinitionX=7\nDefinitionY=8\nDefinitionZ=9\n");
  Back.ReadDataFromFile(Stored);
  // StoredPosition returns the number from the file without evaluating, so it still shows 1.5
  // although DefinitionX is 7.
  EXPECT_DOUBLE_EQ(Back.StoredPosition().X, 1.5);
  // The stored position gives way to the evaluated one at the first read.
  EXPECT_DOUBLE_EQ(Back.X(), 7);
  std::ostringstream Again;
  Back.WriteDataToFile(Again);
  EXPECT_NE(Again.str().find("X=7.000\nY=8.000\nZ=9.000\n"), std::string::npos);
}

TEST(CrossnetParameters, AnEmptyDefinitionRaisesTheEvaluatorsError) {
  TCNTopologyPoint P;
  P.SetDefinitionX("1");
  P.SetDefinitionY("");
  P.SetDefinitionZ("1");
  ExpectMessage("No expression to evaluate", [&] { P.Position(); });
  P.SetDefinitionY("2 +");
  EXPECT_THROW(P.Position(), Exception);
}

TEST(CrossnetParameters, CoordinateWritesStoreNumbersTheEvaluatorReads) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string Saved = std::setlocale(LC_ALL, nullptr);
  // When the locale is missing, setlocale returns null and leaves the current one in place, so the
  // loop below still runs.
  const bool Comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  TCNTopologyPoint P;
  // The values cover a sign, many digits and both very small and very large magnitudes, so a fixed
  // number of decimals would not read back equal.
  const double Values[] = {1.5, -0.125, 1234567.875, 1e-7, 2.5e20, 0};
  for (double V : Values) {
    P.SetPosition({V, 2 * V, 3 * V});
    EXPECT_EQ(P.DefinitionX().find(','), std::string::npos) << P.DefinitionX();
    EXPECT_DOUBLE_EQ(P.X(), V) << P.DefinitionX();
    EXPECT_DOUBLE_EQ(P.Z(), 3 * V) << P.DefinitionZ();
  }
  // Restored before the skip, which returns from the test at once and would otherwise leave the
  // locale changed for later tests.
  std::setlocale(LC_ALL, Saved.c_str());
  if (!Comma) GTEST_SKIP() << "de_DE.UTF-8 locale not installed; checked under the C locale only";
}

TEST(CrossnetParameters, ACoordinateWriteOfTheSameTextChangesNothing) {
  CrossnetFakeManager M;
  auto* P = ParamPoint(M, "P", "1.5");
  auto* D = M.Add<CrossnetTestNode>("D");
  D->Refs->Add(P);
  D->Invalidations = 0;
  // 1.5 is written as the text "1.5", equal to the present definition, so D is not invalidated.
  // 1.75 gives another text and invalidates it once.
  P->SetX(1.5);
  EXPECT_EQ(D->Invalidations, 0);
  P->SetX(1.75);
  EXPECT_EQ(D->Invalidations, 1);
  EXPECT_EQ(P->DefinitionX(), "1.75");
}

TEST(CrossnetParameters, AssignCopiesValuesAndDefinitionsButNotReferences) {
  CrossnetFakeManager M;
  ParamNumber(M, "A", 3);
  auto* P = ParamPoint(M, "P", "A", "2", "3");
  // Evaluating first fills the stored position and records the reference to A. Otherwise the copy
  // would have no 3 in Z to show, and its empty reference list would prove nothing.
  P->Position();
  TCNTopologyPoint Copy;
  Copy.Assign(*P);
  EXPECT_EQ(Copy.Name(), "P");
  EXPECT_EQ(Copy.DefinitionX(), "A");
  EXPECT_DOUBLE_EQ(Copy.StoredPosition().Z, 3);
  EXPECT_EQ(Copy.References().Count(), 0);
  TCNParameter B;
  B.Assign(*static_cast<TCNParameter*>(M.FindNode("A")));
  EXPECT_EQ(B.Name(), "A");
  EXPECT_DOUBLE_EQ(B.Value(), 3);
}

TEST(CrossnetParameters, DeletingAParameterDropsItFromThePoint) {
  CrossnetFakeManager M;
  auto* A = ParamNumber(M, "A", 3);
  auto* P = ParamPoint(M, "P", "A");
  EXPECT_DOUBLE_EQ(P->X(), 3);
  // P loses its reference, but its definition still says A. The next read finds no such name and
  // gives -1.
  M.DeleteNode(A);
  EXPECT_EQ(P->References().Count(), 0);
  EXPECT_DOUBLE_EQ(P->X(), -1);
}

TEST(CrossnetParameters, PointDrawsACircleHandleAtItsPosition) {
  TCNTopologyPoint P;
  P.SetPosition({1, 2, 3});
  hulvane::testing::RecordingGraphics View;
  P.Draw(View);
  // Stops the test here if no handle was drawn, since the next lines index the first item.
  ASSERT_EQ(View.Count(hulvane::testing::RecordingGraphics::kHandle), 1);
  EXPECT_EQ(View.Items[0].Icon, eiCircle);
  EXPECT_DOUBLE_EQ(View.Items[0].Points[0].Z, 3);
}
