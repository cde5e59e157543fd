/*
 * Exercises the document entity that wraps a network curve: its text block, references between
 * curves, updates and undo, expressions, queries, script commands, conversions and drawing. Most
 * cases put curves into the fixture's document through CNEntityAddCurve, act on the entity or
 * directly on its CNCurve(), and check that the other side followed. Dependent curves come up to
 * date when the document updates, so cases that need a clean starting state call Settle() first.
 * Callbacks installed in the document, the creator hooks or the frame factory capture locals of
 * the test body, so they are taken out again before the body ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "kernel/BSpline.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/TrackInfo.h"
#include "script/Parser.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The test framework builds a new fixture for each case, so Doc starts empty every time and
// nothing carries over through it. The class is registered before a case runs, because loading has
// to turn [TCNCurve] blocks into entities.
class CNCurveEntityTest : public ::testing::Test {
protected:
  CNCurveEntityTest() { RegisterGeometryClass(GeoCNCurveClass()); }

  // Loads the text as a document file.
  void LoadDocument(const std::string& AText) {
    // The fixture's own address goes into the file name, so two fixtures alive at the same time in
    // one process write to different files.
    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() /
        ("cncurve_entity_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".geo");
    {
      // Binary mode keeps the \r\n of the text as it stands; text mode on Windows would turn it
      // into \r\r\n. The inner scope closes the stream, so the whole text is on disk before the
      // document reads it.
      std::ofstream F(Path, std::ios::binary);
      F << AText;
    }
    Doc.LoadFromFile(Path.string());
    std::filesystem::remove(Path);
  }

  // The document's update brings every entity (and so every curve) up to date.
  void Settle() {
    // Nothing is changed between the two calls. The pair is there to make the list run its update
    // when the bracket closes.
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
  }

  // Gives null when the named object is another kind of entity, so callers assert the result
  // before they use it.
  TGeoCNCurve* Entity(const std::string& AName) { return dynamic_cast<TGeoCNCurve*>(Doc.GetObjectByName(AName)); }

  TGeometryInterface Doc;
};

TEST_F(CNCurveEntityTest, IdentityOfTheClassAndTheEntity) {
  const TGeometryClassDescriptor& Class = GeoCNCurveClass();
  EXPECT_EQ("Crossnet Curve", Class.EntityName());
  EXPECT_EQ("TCNCurve", Class.DataClassName());
  EXPECT_EQ(75, Class.IconIndex());
  TGeoCNCurve Curve;
  EXPECT_EQ("CNCurve1", Curve.GetName());
  EXPECT_EQ("CNCurve1", Curve.CNCurve().Name());
  EXPECT_EQ(&Curve.CNCurve(), Curve.GetData());
  // The entity itself is the manager of its node. The cast compares both sides as ICNManager
  // pointers, because a base interface can lie at another address than the entity as a whole.
  EXPECT_EQ(static_cast<ICNManager*>(&Curve), Curve.CNCurve().Manager());
  EXPECT_EQ(hgCrossnetCurve, Curve.GetHighlightGroup());
  for (TGeomStyle S : {gsCopy, gsTransform, gsAddPoint, gsIntersectPlanePoints, gsHasPolyline, gsHasBSpline})
    EXPECT_TRUE(Curve.Style().Contains(S)) << S;
  // An entity can also be built around a finished curve. The name then travels from the curve to
  // the entity, which becomes the curve's manager, but the styles gsHasPolyline and gsHasBSpline
  // are not set as they are by the default constructor.
  auto Built = std::make_unique<TCNCurve>();
  Built->SetName("Built");
  TGeoCNCurve Around(std::move(Built));
  EXPECT_EQ("Built", Around.GetName());
  EXPECT_EQ(static_cast<ICNManager*>(&Around), Around.CNCurve().Manager());
  EXPECT_TRUE(Around.Style().Contains(gsCopy));
  EXPECT_FALSE(Around.Style().Contains(gsHasPolyline));
  EXPECT_FALSE(Around.Style().Contains(gsHasBSpline));
}

TEST_F(CNCurveEntityTest, TheEditFrameComesFromTheFrameFactory) {
  TGeoCNCurve Curve;
  EXPECT_EQ(nullptr, Curve.CreateEditFrame(nullptr));
  TGeometryFrameObject* Asked = nullptr;
  // The factory records which object it was asked about and returns null. That is enough here,
  // since the check is that the entity passes itself and not what frame comes back.
  RegisterEditFrameFactory("TCNCurveFrame", [&](TGeometryFrameObject& AObject, void*) -> IGeometryEditFrame* {
    Asked = &AObject;
    return nullptr;
  });
  Curve.CreateEditFrame(nullptr);
  // An empty function takes the place of the lambda, which holds a reference to the local Asked
  // and must not be called after this body ends.
  RegisterEditFrameFactory("TCNCurveFrame", {});
  EXPECT_EQ(&Curve, Asked);
}

TEST_F(CNCurveEntityTest, RenamingRenamesTheNodeAndAssignCopiesTheCurve) {
  TGeoCNCurve* A = CNEntityAddCurve(Doc, "Keel", {{0, 0, 0}, {5, 1, 0}, {10, 1.5, 0}});
  A->SetName("Stem");
  EXPECT_EQ("Stem", A->CNCurve().Name());
  // The node is looked up under its new name without regard to case: "STEM" finds "Stem".
  EXPECT_EQ(&A->CNCurve(), A->FindNode("STEM"));

  TGeoCNCurve Copy;
  Copy.Assign(*A);
  EXPECT_EQ("Stem", Copy.GetName());
  EXPECT_EQ("Stem", Copy.CNCurve().Name());
  ASSERT_EQ(3, Copy.CNCurve().Count());
  EXPECT_DOUBLE_EQ(1.5, Copy.CNCurve().GetPoint(2)->Y());
  // Equal coordinates but different point objects show a deep copy, so moving a point of the copy
  // leaves the source as it was.
  EXPECT_NE(A->CNCurve().GetPoint(2), Copy.CNCurve().GetPoint(2));
}

TEST_F(CNCurveEntityTest, ADefaultBlockIsHeaderNodeBlockAndAnEmptyLine) {
  TGeoCNCurve* A = CNEntityAddCurve(Doc, "C1", {{0, 0, 0}, {1, 2, 3}});
  // The whole text is compared, so this fixes the order of the keys, the \r\n line ends, six
  // decimals per coordinate and the closing empty line. Colour and visibility are absent as long
  // as they have not been set.
  EXPECT_EQ("[TCNCurve]\r\nName=C1\r\nVersion=2\r\nCurveOptions=[coFitChordLength]\r\nTangentRibbon=None\r\n"
            "NumConstraints=0\r\nNumPoints=2\r\n0.000000 0.000000 0.000000\r\n1.000000 2.000000 3.000000\r\n\r\n",
            CNEntityBlock(*A));
  A->SetColor(clRed);
  A->SetVisible(vmHide);
  const std::string Block = CNEntityBlock(*A);
  // The display keys follow the last point and stand before the empty line. Written after it, they
  // would fall outside the block and be lost on loading.
  EXPECT_NE(std::string::npos, Block.find("3.000000\r\nColor=clRed\r\nVisible=vmHide\r\n\r\n"));
}

TEST_F(CNCurveEntityTest, DisplayKeysRestoreInEitherOrderAndOtherKeysAreSkipped) {
  // The text starts at the name and leaves out the [TCNCurve] header, because Load is given the
  // stream from the line after the header.
  const std::string Node = "Name=Sheer\r\nVersion=2\r\nCurveOptions=[coFitChordLength]\r\nTangentRibbon=None\r\n"
                           "NumConstraints=0\r\nNumPoints=2\r\n0 0 0\r\n4 0 1\r\n";
  // The third set of keys mixes spaces around key and value, other letter case and a key the curve
  // does not know. It must still give the same colour and visibility as the two plain sets.
  struct Case {
    const char* Keys;
  } Cases[] = {{"Visible=vmHide\r\nColor=clRed\r\n"},
               {"Color=clRed\r\nVisible=vmHide\r\n"},
               {"  color = clRed \r\nDesignDraught=1.250\r\nvisible=VMHIDE\r\n"}};
  for (const Case& C : Cases) {
    // The block ends at its empty line: the line after it is not read.
    std::istringstream In(Node + C.Keys + "\r\nNext=1\r\n");
    TGeoCNCurve Curve;
    Curve.Load(In);
    EXPECT_EQ("Sheer", Curve.GetName()) << C.Keys;
    EXPECT_EQ(2, Curve.CNCurve().Count()) << C.Keys;
    EXPECT_TRUE(Curve.HasColor()) << C.Keys;
    EXPECT_EQ(clRed, Curve.Color()) << C.Keys;
    EXPECT_EQ(vmHide, Curve.Visible()) << C.Keys;
    // Load has consumed the empty line and stopped there. Since getline removes just the \n, the
    // remaining line reads "Next=1" with its \r still attached.
    std::string Rest;
    std::getline(In, Rest);
    EXPECT_EQ("Next=1\r", Rest) << C.Keys;
  }
  // An unknown key is skipped, but a known key with an unreadable value is an error: the load
  // throws and does not fall back to a default colour.
  std::istringstream Bad(Node + "Color=NotAColour\r\n\r\n");
  TGeoCNCurve Curve;
  EXPECT_THROW(Curve.Load(Bad), Exception);
}

// C3 is read while C1 and C2 do not exist yet, so its references can be kept as names at first and
// must be resolved later. The bead also spells its host "c1", which has to match "C1".
TEST_F(CNCurveEntityTest, ReferencesResolveByNameInAnyLoadingOrder) {
  // The dependant comes first; its bead and vertex name curves read after it.
  LoadDocument("[TCNCurve]\r\nName=C3\r\nVersion=2\r\nCurveOptions=[coFitChordLength]\r\nTangentRibbon=None\r\n"
               "NumConstraints=0\r\nNumPoints=2\r\n5 0.875 0 (Bead at Address 0:0.500000 on Curve c1)\r\n"
               "5 4 0 (Vertex 1 on Curve C2)\r\n\r\n"
               "[TCNCurve]\r\nName=C1\r\nVersion=2\r\nCurveOptions=[coFitChordLength]\r\nTangentRibbon=None\r\n"
               "NumConstraints=0\r\nNumPoints=3\r\n0 0 0\r\n5 1 0\r\n10 1.5 0\r\n\r\n"
               "[TCNCurve]\r\nName=C2\r\nVersion=2\r\nCurveOptions=[coFitChordLength]\r\nTangentRibbon=None\r\n"
               "NumConstraints=0\r\nNumPoints=3\r\n0 3 0\r\n5 4 0\r\n10 4.5 0\r\n\r\n");
  ASSERT_EQ(3, Doc.Count());
  TGeoCNCurve* C1 = Entity("C1");
  TGeoCNCurve* C2 = Entity("C2");
  TGeoCNCurve* C3 = Entity("C3");
  // Stops the case here if a block failed to load, since the lines below dereference all three
  // pointers.
  ASSERT_TRUE(C1 && C2 && C3);
  C3->CNCurve().Update();
  EXPECT_TRUE(C1->CNCurve().IsDirectDescendant(&C3->CNCurve()));
  EXPECT_TRUE(C2->CNCurve().IsDirectDescendant(&C3->CNCurve()));
  // Vertex numbers count from 0: vertex 1 on C2 is (5, 4, 0), so y is 4. Counting from 1 would
  // give the first point with y = 3.
  EXPECT_NEAR(4, C3->CNCurve().GetPoint(1)->Y(), 1e-9);

  // Moving the host moves the bead once the document has updated.
  Doc.BeginUpdate({});
  // C1 is lifted by 2 in z, so the bead on it goes from z = 0 to z = 2. The vertex hangs on C2,
  // which has not moved, and stays at z = 0.
  C1->Transform(TranslationMatrix(0, 0, 2));
  Doc.EndUpdate(false);
  EXPECT_NEAR(2, C3->CNCurve().GetPoint(0)->Z(), 1e-9);
  EXPECT_NEAR(0, C3->CNCurve().GetPoint(1)->Z(), 1e-9);
}

TEST_F(CNCurveEntityTest, TheNodeManagerAnswersFromTheOwnerList) {
  TGeoCNCurve Loose;
  // The name asked for is the entity's own default name. Without an owner list it does not find
  // even itself, and GetAllNodes gives null and not an empty collection.
  EXPECT_EQ(nullptr, Loose.FindNode("CNCurve1"));
  EXPECT_EQ(nullptr, Loose.GetAllNodes());

  TGeoCNCurve* A = CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {10, 0, 0}});
  // The polyline sits between the two curves, so list positions and node positions differ: B is
  // object 2 of the document but node 1 of the collection.
  auto Pline = std::make_unique<TGeoPline>();
  Pline->SetName("P");
  Doc.Add(std::move(Pline));
  TGeoCNCurve* B = CNEntityAddCurve(Doc, "B", {{0, 5, 0}, {10, 5, 0}});
  EXPECT_EQ(&B->CNCurve(), A->FindNode("b"));
  EXPECT_EQ(nullptr, A->FindNode("P")); // an entity whose data is no node
  EXPECT_EQ(nullptr, A->FindNode("Z"));
  // The collection belongs to the caller, while the nodes in it are the very ones inside the
  // entities and not copies.
  std::unique_ptr<TCNNodes> All = A->GetAllNodes();
  ASSERT_NE(nullptr, All);
  ASSERT_EQ(2, All->Count());
  EXPECT_EQ(&A->CNCurve(), All->GetNode(0));
  EXPECT_EQ(&B->CNCurve(), All->GetNode(1));
}

TEST_F(CNCurveEntityTest, ModellingMessagesAreFiledUnderTheEntityAndClearedByTheNextUpdate) {
  // The first two points coincide, which is what makes the curve file a message about itself
  // during its update.
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "Chine", {{0, 0, 0}, {0, 0, 0}, {4, 1, 0}});
  // An entity with no entry in the message list counts as 0, the same as one with an empty entry,
  // so the checks do not depend on whether the entry is kept.
  auto MessagesOfChine = [&] {
    TObjectInfo* Info = Doc.InfoMessages().GetObjectByReference(C);
    return Info == nullptr ? 0 : Info->Count();
  };
  Settle();
  ASSERT_EQ(1, MessagesOfChine());
  EXPECT_EQ("Chine", Doc.InfoMessages().GetObjectByReference(C)->Caption());
  // This move leaves the coinciding pair alone. The next update must clear the old message before
  // it files the new one; otherwise the count would be 2.
  C->CNCurve().GetPoint(2)->SetPosition({5, 1, 0});
  Settle();
  EXPECT_EQ(1, MessagesOfChine());
  // The second point leaves (0, 0, 0), the pair is gone, and the update clears the message without
  // filing another.
  C->CNCurve().GetPoint(1)->SetPosition({2, 0.5, 0});
  Settle();
  EXPECT_EQ(0, MessagesOfChine());
}

TEST_F(CNCurveEntityTest, GeneratorRoutinesNeedTheOwnerList) {
  CNEntityAddCurve(Doc, "Keel", {{0, 0, 0}, {10, 0, 0}});
  CNEntityAddCurve(Doc, "Sheer", {{0, 0, 5}, {10, 0, 5}});
  // The polyline starts on Keel at (5, 0, 0) and ends on Sheer at (5, 0, 5), so the generator has
  // network curves to meet at both ends.
  TPolyline Across;
  Across.Add(5, 0, 0);
  Across.Add(5, 1, 2.5);
  Across.Add(5, 0, 5);

  // Before SetOwner the curve stays empty.
  auto Curve = std::make_unique<TGeoCNCurve>();
  Curve->GeneratePolylineCurveFromPolyline(Across);
  EXPECT_EQ(0, Curve->CNCurve().Count());

  // The owner is set before the curve is in the list. That is enough for the generator to reach
  // the other curves, and here the three points of the polyline become three points of the curve.
  Curve->SetOwner(&Doc);
  Curve->GenerateCublicSplineCurveFromPolyline(Across);
  TCNCurve& Made = Curve->CNCurve();
  ASSERT_EQ(3, Made.Count());
  EXPECT_TRUE(Made.Constraints().IsCubicSpline());
  EXPECT_TRUE(Made.CurveOptions().Contains(coFitChordLength));
  EXPECT_EQ(static_cast<ICNManager*>(Curve.get()), Made.Manager());
  // The temporary link is taken back before Doc.Add receives the curve, so the entity is added as
  // one that belongs to no list yet.
  Curve->SetOwner(nullptr);
  Doc.Add(std::move(Curve));

  // Normal (1, 0, 0) with offset 5 is the plane x = 5, which crosses Keel and Sheer between x = 0
  // and x = 10. At offset 50 it lies beyond the end of all curves.
  TMPlane Plane;
  Plane.Normal = {1, 0, 0};
  Plane.Offset = 5;
  EXPECT_TRUE(TGeoCNCurve::CheckPlaneIntersectionWithTopology(Plane, Doc));
  Plane.Offset = 50;
  EXPECT_FALSE(TGeoCNCurve::CheckPlaneIntersectionWithTopology(Plane, Doc));
}

TEST_F(CNCurveEntityTest, TreeNameShowsThePlaneOfTheCurve) {
  // The points share x = 3 and y = 2.5 but run through z = 0, 1 and 2. The ptZ case below
  // therefore shows the z of the first point, 0.000.
  TGeoCNCurve* Station = CNEntityAddCurve(Doc, "Station", {{3, 2.5, 0}, {3, 2.5, 1}, {3, 2.5, 2}});
  EXPECT_EQ("Station", Station->GetTreeName());
  // The constraint is added once and its type is then switched in the loop. With ptNone the bare
  // name is shown although the constraint is there, and the three angled types name a coordinate
  // plane in place of a position.
  TCNPlaneConstraint::AddConstraint(Station->CNCurve());
  TCNPlaneConstraint* Plane = Station->CNCurve().Constraints().Plane();
  ASSERT_NE(nullptr, Plane);
  struct Case {
    TCNPlaneType Type;
    const char* Name;
  } Cases[] = {{ptNone, "Station"},
               {ptX, "Station (3.000x)"},
               {ptY, "Station (2.500y)"},
               {ptZ, "Station (0.000z)"},
               {ptRoll, "Station (yz/Roll)"},
               {ptPitch, "Station (xz/Pitch)"},
               {ptYaw, "Station (xy/Yaw)"}};
  for (const Case& C : Cases) {
    Plane->SetPlaneType(C.Type);
    EXPECT_EQ(C.Name, Station->GetTreeName());
  }
}

TEST_F(CNCurveEntityTest, ExpressionsReadTheCurveAndNameWhatIsWrong) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{2, 0, 0}, {5, 1, 0}, {10, 1.5, 0}});
  // The function letter gives the known coordinate and the suffix the wanted one, in either letter
  // case. At x = 2 the curve starts with y = 0, and y = 1.5 is reached at its end, x = 10.
  EXPECT_NEAR(0, C->Expression("FX(2).Y"), 1e-3);
  EXPECT_NEAR(10, C->Expression("fy(1.5).x"), 1e-3);
  // Returns the text of the exception, or "no error" when the expression evaluates, so an
  // unexpected success shows up as a failed comparison.
  auto MessageOf = [&](const std::string& AExpression) {
    try {
      C->Expression(AExpression);
    } catch (const Exception& E) {
      return std::string(E.what());
    }
    return std::string("no error");
  };
  // The curve begins at x = 2, so x = 1 has no point on it. In the two checks that follow, first
  // the function letter and then the component is the wrong part, and the message names which.
  EXPECT_EQ("Abscissa out of range (FX(1.0).Y)", MessageOf("FX(1.0).Y"));
  EXPECT_EQ("TGeoCNCurve.Expression - Correct Function component not found FQ(1).X", MessageOf("FQ(1).X"));
  EXPECT_EQ("TGeoCNCurve.Expression - Correct Coordinate component not found FX(5).W", MessageOf("FX(5).W"));
  // Without both brackets, in order, there is no argument; nothing past the text is read.
  for (const char* Malformed : {"FX5.Y", "FX(5.Y", "FX)5(.Y", "FX("})
    EXPECT_EQ(std::string("TGeoCNCurve.Expression - Evaluation error, no argument in ") + Malformed,
              MessageOf(Malformed));
  // Outside a document only a number is an argument.
  TGeoCNCurve Loose;
  // The two points make the straight line y = x, so x = 2 gives y = 2 without a document to
  // evaluate the argument.
  Loose.CNCurve().Add(0, 0, 0);
  Loose.CNCurve().Add(4, 4, 0);
  EXPECT_NEAR(2, Loose.Expression("FX(2).Y"), 1e-3);
  EXPECT_THROW(Loose.Expression("FX(two).Y"), Exception);
}

TEST_F(CNCurveEntityTest, QueriesOfferTheBSplineBeforeThePolyline) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {5, 1, 0}, {10, 1.5, 0}});
  C->SetColor(clRed);
  // Both formats are accepted, yet one item comes back: the curve answers with the best format it
  // has and does not offer the same shape twice.
  TGeometryQuery Both;
  Both.Formats.Include(gfPolyline);
  Both.Formats.Include(gfBSplineCurve);
  C->Query(Both);
  ASSERT_EQ(1, Both.Count());
  // The query hands out a pointer to the curve's own spline and not a copy, so the data is good
  // for no longer than the curve itself.
  EXPECT_EQ(&C->CNCurve().BSpline().BSpline(), Both.First()->Data());
  EXPECT_EQ("C", Both.First()->Name());
  EXPECT_EQ(clRed, Both.First()->Color());

  TGeometryQuery Lines;
  Lines.Formats.Include(gfPolyline);
  C->Query(Lines);
  ASSERT_EQ(1, Lines.Count());
  EXPECT_EQ(&C->CNCurve().Representation(), Lines.First()->Data());

  TGeometryQuery Counting;
  Counting.Formats.Include(gfBSplineCurve);
  // With QueryOnly the curve reports that it could deliver, which raises QueryCount, but it adds
  // no geometry, so Count stays 0.
  Counting.QueryOnly = true;
  C->Query(Counting);
  EXPECT_EQ(1, Counting.QueryCount());
  EXPECT_EQ(0, Counting.Count());

  TGeometryQuery Surfaces;
  Surfaces.Formats.Include(gfSurface);
  C->Query(Surfaces);
  EXPECT_EQ(0, Surfaces.Count());
}

TEST_F(CNCurveEntityTest, ClassCommandsCreateCurvesAndLeaveOthersAlone) {
  const TGeometryClassDescriptor& Class = GeoCNCurveClass();
  // The class is asked whether it knows the identifier on the left of the expression. It answers
  // iqClass, and the lower-case spelling is accepted.
  TCommandInstance Query("cncurve = 1", nullptr);
  const std::unique_ptr<TCommandInstance> Identifier = Query.IdentifierQuery();
  Class.EvaluateClass(*Identifier, Doc);
  EXPECT_EQ(iqClass, Identifier->IdentifierQueryAnswer());

  TCommandInstance New("new CNCURVE", nullptr);
  Class.EvaluateClass(New, Doc);
  EXPECT_TRUE(New.Processed());
  ASSERT_EQ(1, Doc.Count());
  auto* Made = dynamic_cast<TGeoCNCurve*>(Doc.GetObject(0));
  ASSERT_NE(nullptr, Made);
  // The command supplies no points, so the new curve is marked not to be purged while it is still
  // to be filled.
  EXPECT_TRUE(Made->Style().Contains(gsDoNotPurge));

  int Created = 0;
  CNCurveCreatorHooks().Creator = [&](TGeometryList&) { ++Created; };
  TCommandInstance Interactive("cmdCreateTGeoCNCurve", nullptr);
  Class.EvaluateClass(Interactive, Doc);
  EXPECT_TRUE(Interactive.Processed());
  EXPECT_EQ(1, Created);
  // The hooks are reached through a global accessor and outlive this body, while the lambda refers
  // to the local Created.
  CNCurveCreatorHooks().Creator = nullptr;

  // The fit creators act on documents only, and are left for other classes until installed.
  int Fits = 0;
  CNCurveCreatorHooks().LeastSquaresFit = [&](TGeometryList&) { ++Fits; };
  // The same command goes to a plain list first and to a document afterwards. The plain list must
  // leave it unprocessed and the hook uncalled, which is why Fits ends at 1 and not 2.
  TGeometryList Plain;
  TCommandInstance OnList("cmdCreateCNCurveLeastSquaresFit", nullptr);
  Class.EvaluateClass(OnList, Plain);
  EXPECT_FALSE(OnList.Processed());
  TCommandInstance OnDocument("cmdCreateCNCurveLeastSquaresFit", nullptr);
  Class.EvaluateClass(OnDocument, Doc);
  EXPECT_TRUE(OnDocument.Processed());
  EXPECT_EQ(1, Fits);
  CNCurveCreatorHooks().LeastSquaresFit = nullptr;
  TCommandInstance NotInstalled("cmdCreateCNCurveIntersectionSplineFit", nullptr);
  Class.EvaluateClass(NotInstalled, Doc);
  EXPECT_FALSE(NotInstalled.Processed());
  TCommandInstance Other("cmdCreateTGeoBSpline", nullptr);
  Class.EvaluateClass(Other, Doc);
  EXPECT_FALSE(Other.Processed());
}

TEST_F(CNCurveEntityTest, ObjectCommandsReachTheCurve) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {5, 1, 0}});
  // Brings the curve to a valid state first, so the check after Count shows that reading through a
  // command does not invalidate it. Clear changes the points and must invalidate.
  Settle();
  TCommandInstance Count("C.Count", nullptr);
  C->Evaluate(Count);
  ASSERT_TRUE(Count.Processed());
  ASSERT_NE(nullptr, Count.Result());
  EXPECT_EQ(2, Count.Result()->IntValue());
  EXPECT_FALSE(C->Invalidated());
  TCommandInstance Clear("C.Clear", nullptr);
  C->Evaluate(Clear);
  EXPECT_TRUE(Clear.Processed());
  EXPECT_EQ(0, C->CNCurve().Count());
  EXPECT_TRUE(C->Invalidated());
}

TEST_F(CNCurveEntityTest, ConversionsAddPlainEntitiesAndKeepTheCurve) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {5, 1, 0}, {10, 1.5, 0}});
  // Each conversion appends its result to the document, which owns it; the returned pointer is
  // borrowed. After both there are three objects, with the curve still at position 0.
  auto* Pline = dynamic_cast<TGeoPline*>(C->ConvertToPolyline());
  ASSERT_NE(nullptr, Pline);
  EXPECT_EQ(C->CNCurve().Representation().Count(), Pline->Polyline().Count());
  auto* Spline = dynamic_cast<TGeoBSpline*>(C->ConvertToBSplines());
  ASSERT_NE(nullptr, Spline);
  EXPECT_EQ(C->CNCurve().BSpline().Count(), Spline->BSpline().Count());
  EXPECT_EQ(3, Doc.Count());
  EXPECT_EQ(C, Doc.GetObject(0));
  // With no list there is nowhere to put a result, so the conversion gives null.
  TGeoCNCurve Loose;
  EXPECT_EQ(nullptr, Loose.ConvertToPolyline());
}

// A plane across three curves of the network makes a new network curve through its crossings.
TEST_F(CNCurveEntityTest, APlaneCutsTheNetworkIntoANewCurve) {
  // The plane and polyline entities reach the network code through hooks, which must be installed
  // before the conversions below are called.
  InstallCrossnetCurveConversions();
  CNEntityAddCurve(Doc, "Keel", {{0, 0, 0}, {10, 0, 0}});
  CNEntityAddCurve(Doc, "Chine", {{0, 2, 2.5}, {10, 2, 2.5}});
  CNEntityAddCurve(Doc, "Sheer", {{0, 0, 5}, {10, 0, 5}});
  auto* Plane = static_cast<TGeoPlane*>(Doc.Add(std::make_unique<TGeoPlane>()));
  Plane->SetPlaneMode(gpmX);
  Plane->SetOffset(5);
  Plane->SetShowCurveIntersections(true);
  // The plane collects its crossings when it updates, so mode, offset and the switch for
  // intersections are set first. At x = 5 it finds (5, 0, 0), (5, 2, 2.5) and (5, 0, 5), one on
  // each curve.
  Plane->Update(true);
  ASSERT_EQ(3, Plane->CurveIntersections().Count());
  EXPECT_TRUE(PlaneCrossnetHooks().CheckPlaneIntersectionWithTopology(TMPlane{{1, 0, 0}, 5}, Doc));
  auto* Station = dynamic_cast<TGeoCNCurve*>(Plane->CrossnetCurveFromIntersections(true));
  ASSERT_NE(nullptr, Station);
  EXPECT_EQ(Station, Doc.GetObject(Doc.Count() - 1));
  ASSERT_GE(Station->CNCurve().Count(), 3);
  for (int I = 0; I < Station->CNCurve().Count(); ++I) EXPECT_NEAR(5.0, Station->CNCurve().GetPoint(I)->X(), 1e-6);
}

TEST_F(CNCurveEntityTest, PolylinesAndBSplinesBecomeCurvesOfTheNetwork) {
  InstallCrossnetCurveConversions();
  CNEntityAddCurve(Doc, "Keel", {{0, 0, 0}, {10, 0, 0}});
  CNEntityAddCurve(Doc, "Sheer", {{0, 0, 5}, {10, 0, 5}});
  auto Pline = std::make_unique<TGeoPline>();
  for (const TMVector& P : {TMVector{5, 0, 0}, TMVector{5, 1, 2.5}, TMVector{5, 0, 5}}) Pline->Polyline().Add(P);
  Pline->SetName("Station");
  auto* Station = static_cast<TGeoPline*>(Doc.Add(std::move(Pline)));
  auto* Cubic = dynamic_cast<TGeoCNCurve*>(Station->ConvertToCrossnetCurve(true, false));
  ASSERT_NE(nullptr, Cubic);
  EXPECT_EQ(Cubic, Doc.GetObject(Doc.Count() - 1));
  EXPECT_TRUE(Cubic->CNCurve().Constraints().IsCubicSpline());
  ASSERT_EQ(3, Cubic->CNCurve().Count());
  // The ends fall on the network's curves and are tied to them.
  Cubic->CNCurve().Update();
  EXPECT_TRUE(Doc.GetObjectByName("Keel") != nullptr &&
              static_cast<TGeoCNCurve*>(Doc.GetObjectByName("Keel"))->CNCurve().IsDirectDescendant(&Cubic->CNCurve()));
  // With the flags the other way round the result is constrained as a polyline instead of a cubic
  // spline, and it carries the source's name "Station". The source is not used after this call.
  auto* Replaced = dynamic_cast<TGeoCNCurve*>(Station->ConvertToCrossnetCurve(false, true));
  ASSERT_NE(nullptr, Replaced);
  EXPECT_EQ("Station", Replaced->GetName());
  EXPECT_TRUE(Replaced->CNCurve().Constraints().IsPolyline());

  // Here the points of the spline are taken over one for one: four points go in, and point 2 is
  // (6, 4, 1), so its y is 4. The colour is carried across as well.
  auto Spline = std::make_unique<TGeoBSpline>();
  for (const TMVector& P : {TMVector{0, 3, 0}, TMVector{3, 4, 0}, TMVector{6, 4, 1}, TMVector{9, 3, 1}})
    Spline->BSpline().Add(P);
  Spline->SetColor(clBlue);
  auto* Added = static_cast<TGeoBSpline*>(Doc.Add(std::move(Spline)));
  auto* FromSpline = dynamic_cast<TGeoCNCurve*>(Added->CreateCNCurve());
  ASSERT_NE(nullptr, FromSpline);
  ASSERT_EQ(4, FromSpline->CNCurve().Count());
  EXPECT_DOUBLE_EQ(4, FromSpline->CNCurve().GetPoint(2)->Y());
  EXPECT_EQ(clBlue, FromSpline->Color());
}

TEST_F(CNCurveEntityTest, AnUpdateOfTheCurveIsAnnouncedThroughTheList) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {5, 1, 0}});
  Settle();
  std::vector<TGeometry*> Senders;
  // The message type is tested before the sender is cast and stored, so other messages of the
  // document do not count.
  Doc.OnMessage = [&](TGeoMessage& M) {
    if (M.InheritsFrom(TGeoCNCurveUpdate::ClassInfo)) Senders.push_back(static_cast<TGeometry*>(M.Sender));
  };
  // Moving a point of the node directly still invalidates the entity. The update then sends a
  // single message with the entity, not the node, as its sender.
  C->CNCurve().GetPoint(1)->SetPosition({5, 2, 0});
  EXPECT_TRUE(C->Invalidated());
  C->Update(false);
  ASSERT_EQ(1u, Senders.size());
  EXPECT_EQ(C, Senders[0]);
  Doc.OnMessage = nullptr;
}

TEST_F(CNCurveEntityTest, InsideTheListsUpdateACurveUpdateIsNotAnnounced) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {5, 1, 0}});
  Settle();
  int Announced = 0;
  Doc.OnMessage = [&](TGeoMessage& M) {
    if (M.InheritsFrom(TGeoCNCurveUpdate::ClassInfo)) ++Announced;
  };
  // The bracket stays open around the change and the update. The count is read after EndUpdate, so
  // closing the bracket must not send the message late either, though the curve itself is up to
  // date.
  Doc.BeginUpdate({});
  C->CNCurve().GetPoint(1)->SetPosition({5, 2, 0});
  C->Update(false);
  Doc.EndUpdate(false);
  EXPECT_FALSE(C->Invalidated());
  EXPECT_DOUBLE_EQ(2, C->CNCurve().GetPoint(1)->Y());
  EXPECT_EQ(0, Announced);
  Doc.OnMessage = nullptr;
}

TEST_F(CNCurveEntityTest, UndoWithDescendantsRecordsTheDirectDependantsInOneGroup) {
  // The chain is A, then B with a bead on A, then D with a vertex on B. D depends on A through B
  // alone, so it is not a direct descendant of A. Point 0 of each curve is a free point that can
  // be moved by hand.
  TGeoCNCurve* A = CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {5, 1, 0}, {10, 1.5, 0}});
  TGeoCNCurve* B = CNEntityAddCurve(Doc, "B", {{5, 4, 0}});
  CNEntityAddBead(*B, "A", 0, 0.5);
  TGeoCNCurve* D = CNEntityAddCurve(Doc, "D", {{8, 8, 0}});
  CNEntityAddVertex(*D, "B", 0);
  Settle();
  ASSERT_TRUE(A->CNCurve().IsDirectDescendant(&B->CNCurve()));
  ASSERT_FALSE(A->CNCurve().IsDirectDescendant(&D->CNCurve()));

  // Records A and B before they change. The three moves below are not recorded themselves, so the
  // one Undo takes A and B back to z = 0 together while D keeps z = 7.
  A->ModifyUndoWithDescendants();
  A->CNCurve().GetPoint(0)->SetPosition({0, 0, 7});
  B->CNCurve().GetPoint(0)->SetPosition({5, 4, 7});
  D->CNCurve().GetPoint(0)->SetPosition({8, 8, 7});
  Doc.Undo();
  // Undo replaces the recorded entities by their copies.
  EXPECT_NEAR(0, dynamic_cast<TGeoCNCurve*>(Doc.GetObjectByName("A"))->CNCurve().GetPoint(0)->Z(), 1e-9);
  EXPECT_NEAR(0, dynamic_cast<TGeoCNCurve*>(Doc.GetObjectByName("B"))->CNCurve().GetPoint(0)->Z(), 1e-9);
  EXPECT_NEAR(7, dynamic_cast<TGeoCNCurve*>(Doc.GetObjectByName("D"))->CNCurve().GetPoint(0)->Z(), 1e-9);
}

TEST_F(CNCurveEntityTest, DrawingShowsNodePointsOrEditHandles) {
  TGeoCNCurve* C = CNEntityAddCurve(Doc, "C", {{0, 0, 0}, {5, 1, 0}, {10, 1.5, 0}});
  CNEntityAddCurve(Doc, "Host", {{0, 0, 0}, {20, 0, 0}});
  CNEntityAddBead(*C, "Host", 0, 0.5);
  RecordingGraphics View;
  C->Draw(View);
  // Not editing: a dot where the curve passes through a point (its ends here, and the bead).
  std::vector<TMVector> Dots;
  // Keeps the positions of the dot handles. Their number must equal the number of points for which
  // Node() holds, and the check after it rules out handles with another icon.
  for (const auto& I : View.Items)
    if (I.What == RecordingGraphics::kHandle && I.Icon == eiDot) Dots.push_back(I.Points[0]);
  int Nodes = 0;
  for (int I = 0; I < C->CNCurve().Count(); ++I) Nodes += C->CNCurve().GetPoint(I)->Node() ? 1 : 0;
  EXPECT_EQ(Nodes, static_cast<int>(Dots.size()));
  EXPECT_EQ(0, View.Count(RecordingGraphics::kHandle) - static_cast<int>(Dots.size()));

  // The first drawing is dropped so that the counts below belong to the drawing in the editing
  // state alone.
  View.Items.clear();
  TGeomStates States = C->State();
  States.Include(gsEditing);
  C->SetState(States);
  C->CNCurve().GetPoint(2)->SetSelected(true);
  C->Draw(View);
  // The vectors hold pointers into View.Items, so nothing may be drawn or cleared while they are
  // in use.
  std::vector<const RecordingGraphics::Item*> Circles, Links;
  for (const auto& I : View.Items) {
    if (I.What != RecordingGraphics::kHandle) continue;
    if (I.Icon == eiCircle) Circles.push_back(&I);
    if (I.Icon == eiLink) Links.push_back(&I);
  }
  // Three free points and the bead give four circles, and the bead adds the one link. Point 0 has
  // the start colour, point 1 the control colour, and point 2 the select colour because it was
  // selected above.
  ASSERT_EQ(4u, Circles.size());
  ASSERT_EQ(1u, Links.size());
  EXPECT_EQ(C->Colors().StartColor(), Circles[0]->Color);
  EXPECT_EQ(C->Colors().ControlColor(), Circles[1]->Color);
  EXPECT_EQ(C->Colors().SelectColor(), Circles[2]->Color);
}

TEST(CNPointInfoTest, SelectingSelectsTheLinkedNetworkPointOnly) {
  TCNCurve Curve;
  Curve.Add(1, 2, 3);
  TCNPoint* P = Curve.GetPoint(0);
  TCNPointInfo Info;
  Info.Assign(P, nullptr, true);
  EXPECT_EQ(P, Info.Point());
  EXPECT_DOUBLE_EQ(2, Info.World().Y);
  EXPECT_TRUE(Info.CanSelect());
  // The flag is not kept in the info object alone: it is written through to the network point.
  Info.SetSelected(true);
  EXPECT_TRUE(P->Selected());
  EXPECT_TRUE(Info.Selected());

  TRPoint Plain(TMVector{4, 5, 6});
  // Assigning a plain point drops the link to P. Deselecting through the info object afterwards
  // must therefore leave P selected.
  Info.Assign(&Plain, nullptr, true);
  EXPECT_EQ(nullptr, Info.Point());
  EXPECT_DOUBLE_EQ(5, Info.World().Y);
  Info.SetSelected(false);
  EXPECT_TRUE(P->Selected());
  EXPECT_FALSE(Plain.Selected);

  // A bare nullptr would fit both overloads of Assign, so the cast picks one. With no point the
  // position is the origin and selection is refused.
  Info.Assign(static_cast<TCNPoint*>(nullptr), nullptr, true);
  EXPECT_EQ(nullptr, Info.Point());
  EXPECT_DOUBLE_EQ(0, Info.World().X);
  EXPECT_FALSE(Info.Selected());
  EXPECT_FALSE(Info.CanSelect());
  Info.Assign(static_cast<TRPoint*>(nullptr), nullptr, true);
  EXPECT_FALSE(Info.CanSelect());
}

TEST(CNListTest, DrawsEveryEntityInOrderAndFreesNone) {
  // The list is declared before the entities and so destroyed after them. Clear empties it while
  // they still exist, and since they live on the stack it must not free them.
  TGeoCNList List;
  TGeoCNCurve A, B;
  A.CNCurve().Add(0, 0, 0);
  A.CNCurve().Add(1, 0, 0);
  B.CNCurve().Add(0, 1, 0);
  B.CNCurve().Add(1, 1, 0);
  List.Add(&A);
  List.Add(&B);
  EXPECT_EQ(2, List.Count());
  EXPECT_EQ(&B, List.GetObject(1));
  // An index past the end gives null and does not throw.
  EXPECT_EQ(nullptr, List.GetObject(2));
  RecordingGraphics View;
  List.Draw(View);
  EXPECT_GE(View.Items.size(), 2u);
  List.Clear();
  EXPECT_EQ(0, List.Count());
}

} // namespace
