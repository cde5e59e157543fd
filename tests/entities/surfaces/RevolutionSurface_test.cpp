// The surface of revolution: its B-spline and mesh forms, the axis options and axis points, the
// deleted curve, and its block.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoRevolutionSurface.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "kernel/BSplineSurface.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/operations/OperationFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::SurfaceDocument;

// The document takes over the polyline, so the pointer handed back is only borrowed. The cast down
// is sound because the entity was created as that type here.
TGeoPline* AddRevPline(TGeometryInterface& Doc, const std::string& Name, const std::vector<TMVector>& Points) {
  auto Pline = std::make_unique<TGeoPline>();
  for (const TMVector& P : Points) Pline->Polyline().Add(P);
  Pline->SetName(Name);
  return static_cast<TGeoPline*>(Doc.Add(std::move(Pline)));
}

// The points go in through BSpline(), past the entity itself, so GeometryChange has to follow. A
// test that alters the spline later, such as its order, makes the same call again.
TGeoBSpline* AddRevSpline(TGeometryInterface& Doc, const std::string& Name, const std::vector<TMVector>& Points) {
  auto Spline = std::make_unique<TGeoBSpline>();
  for (const TMVector& P : Points) Spline->BSpline().Add(P.X, P.Y, P.Z);
  Spline->SetName(Name);
  Spline->GeometryChange(false);
  return static_cast<TGeoBSpline*>(Doc.Add(std::move(Spline)));
}

// The profile is referred to by name alone, so it must be in the same document under exactly this
// name. Two revolutions in one document are both called "Rev" and have to be told apart by
// pointer.
TGeoRevolutionSurface* AddRevolution(TGeometryInterface& Doc, const std::string& Curve) {
  auto Entity = std::make_unique<TGeoRevolutionSurface>();
  Entity->Curve().SetName(Curve);
  Entity->SetName("Rev");
  return static_cast<TGeoRevolutionSurface*>(Doc.Add(std::move(Entity)));
}

std::string RevBlock(TGeometry& Entity) {
  std::ostringstream Out;
  Entity.Save(Out);
  return Out.str();
}

// Whether the block holds the line (line ends of any kind).
bool RevHasLine(const std::string& Block, const std::string& Line) {
  // Whole lines are compared, not parts of them: "Curve=" matches only when no name follows the
  // equals sign.
  std::istringstream In(Block);
  std::string L;
  while (std::getline(In, L)) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    if (L == Line) return true;
  }
  return false;
}

// The block written by ASource read into a new entity (header line skipped).
TGeoRevolutionSurface* ReloadRevolution(TGeometryInterface& Doc, TGeometry& ASource) {
  std::string Text = RevBlock(ASource);
  // Load starts at the first key line, so the header is cut off. In a text without a line end,
  // find gives npos, npos + 1 wraps to 0 and the text stays whole.
  Text = Text.substr(Text.find('\n') + 1);
  auto* Copy = static_cast<TGeoRevolutionSurface*>(Doc.Add(std::make_unique<TGeoRevolutionSurface>()));
  std::istringstream In(Text);
  Copy->Load(In);
  return Copy;
}

// A profile in the XZ plane, off the Z axis.
std::vector<TMVector> RevProfile(int Points) {
  // Points must be at least 2, as one point would divide zero by zero. Z rises evenly from 0 to 4,
  // for example 0, 1, 2, 3, 4 for five points, and X stays between 0.5 and 1.5, so the profile
  // never touches the axis.
  std::vector<TMVector> P;
  for (int I = 0; I < Points; ++I) P.push_back({1 + 0.5 * std::sin(I * 0.3), 0, double(I) / (Points - 1) * 4});
  return P;
}

// No segment count, axis or angle is set, so this pins the defaults: 20 steps of 18 degrees about
// Z give 21 rows, row 20 falls on row 0 and row 10 stands at 180 degrees.
TEST(RevolutionSurface, PolylineFullTurnGivesSegmentsPlusOneRowsFirstAndLastAlike) {
  SurfaceDocument D;
  std::vector<TMVector> Twenty = RevProfile(21); // 20 segments
  AddRevPline(D.Doc, "Profile", Twenty);
  auto* S = AddRevolution(D.Doc, "Profile");
  S->Update(true);
  ASSERT_NE(S->SurfaceNet(), nullptr);
  EXPECT_EQ(S->BSplineSurface(), nullptr);
  EXPECT_TRUE(S->HasSegments());
  const TMesh& Net = *S->SurfaceNet();
  ASSERT_EQ(Net.NumV(), 21);
  EXPECT_EQ(Net.NumU(), 21);
  for (int I = 0; I < Net.NumU(); ++I) {
    EXPECT_NEAR(Net.PointAt(I, 0).X, Net.PointAt(I, 20).X, 1e-9);
    EXPECT_NEAR(Net.PointAt(I, 0).Y, Net.PointAt(I, 20).Y, 1e-9);
    EXPECT_NEAR(Net.PointAt(I, 0).Z, Net.PointAt(I, 20).Z, 1e-9);
    // Half way round the Z axis the point is mirrored in X.
    EXPECT_NEAR(Net.PointAt(I, 10).X, -Twenty[I].X, 1e-9);
  }
  // The axis points follow the curve's ends projected on the axis.
  EXPECT_NEAR(S->AxisPoint(0).Z, 0, 1e-9);
  EXPECT_NEAR(S->AxisPoint(1).Z, 4, 1e-9);
  EXPECT_NEAR(S->AxisPoint(1).X, 0, 1e-9);
}

TEST(RevolutionSurface, BSplineRowsDependOnTheSweepNotOnSegments) {
  SurfaceDocument D;
  AddRevSpline(D.Doc, "Spline", {{1, 0, 0}, {2, 0, 1}, {2, 0, 2}, {1, 0, 3}});
  auto* S = AddRevolution(D.Doc, "Spline");
  // If segments counted here, 7 would give 8 rows, as a mesh has one row more than it has steps.
  // The 13 rows expected below show that the value is ignored for a spline profile.
  S->SetSegments(7);
  S->Update(true);
  ASSERT_NE(S->BSplineSurface(), nullptr);
  EXPECT_EQ(S->BSplineSurface()->NumV(), 13);
  EXPECT_EQ(S->BSplineSurface()->OrderV(), 4);
  EXPECT_FALSE(S->HasSegments()) << "the panel hides the segmentation group";
  S->SetFullRevolution(false);
  S->SetAngle(100.0 / 180 * std::numbers::pi);
  S->Update(true);
  ASSERT_NE(S->BSplineSurface(), nullptr);
  EXPECT_EQ(S->BSplineSurface()->NumV(), 7);
  // The angle is read back without an Update in between, so the setter itself must replace the 100
  // degrees.
  S->SetFullRevolution(true);
  EXPECT_NEAR(S->Angle(), 2 * std::numbers::pi, 1e-12) << "a full turn resets the angle";
}

// The profile's radius about Z at height Z (the profile runs up in Z with straight pieces).
double RevProfileRadius(const std::vector<TMVector>& AProfile, double Z) {
  // The first piece whose upper end reaches Z is taken, with a tiny allowance for rounding at the
  // joints. Heights below the first point extend the first piece downwards.
  for (size_t I = 1; I < AProfile.size(); ++I)
    if (Z <= AProfile[I].Z + 1e-12) {
      // Z must rise strictly from point to point, or this divides by zero. For the profile of the
      // next test and Z = 1.75, the piece from (2, Z 1) to (1.5, Z 2.5) gives F = 0.5 and a radius
      // of 1.75.
      const double F = (Z - AProfile[I - 1].Z) / (AProfile[I].Z - AProfile[I - 1].Z);
      return AProfile[I - 1].X + F * (AProfile[I].X - AProfile[I - 1].X);
    }
  return AProfile.back().X;
}

// A profile as a polyline and as a B-spline of order 2 (the same straight pieces) revolves to the
// same surface: turned right-handed about the axis by the angle typed, for each axis and sweep.
TEST(RevolutionSurface, PolylineAndBSplineFormsOfOneProfileRevolveTheSameWay) {
  // Y is 0 throughout, so X is directly the radius about Z, and Z rises strictly as
  // RevProfileRadius requires.
  const std::vector<TMVector> Profile = {{1, 0, 0}, {2, 0, 1}, {1.5, 0, 2.5}, {1, 0, 3}};
  struct TSweep {
    bool Full;
    double Degrees;
  };
  // The negative sweep checks the sense of turning, 270 degrees goes past the half turn where
  // atan2 jumps, and the full turn relies on the angle that SetFullRevolution sets by itself.
  for (const TSweep Sweep : {TSweep{false, 100}, TSweep{false, -100}, TSweep{false, 270}, TSweep{true, 360}}) {
    SCOPED_TRACE(::testing::Message() << Sweep.Degrees << " degrees");
    SurfaceDocument D;
    AddRevPline(D.Doc, "Line", Profile);
    auto* Spline = AddRevSpline(D.Doc, "Spline", Profile);
    // At order 2 the curve follows its control points in straight pieces, which makes it the same
    // profile as the polyline. The entity has to be told again, since the order is changed behind
    // its back.
    Spline->BSpline().SetOrder(2);
    Spline->GeometryChange(false);
    auto* FromLine = AddRevolution(D.Doc, "Line");
    auto* FromSpline = AddRevolution(D.Doc, "Spline");
    const double Angle = Sweep.Degrees / 180 * std::numbers::pi;
    for (auto* S : {FromLine, FromSpline}) {
      S->SetFullRevolution(Sweep.Full);
      if (!Sweep.Full) S->SetAngle(Angle);
      S->SetSegments(36);
      S->Update(true);
    }
    ASSERT_NE(FromLine->SurfaceNet(), nullptr);
    ASSERT_NE(FromSpline->BSplineSurface(), nullptr);
    // The mesh: row j is the profile turned by j / 36 of the sweep, counter-clockwise seen from +Z.
    const TMesh& Net = *FromLine->SurfaceNet();
    ASSERT_EQ(Net.NumV(), 37);
    for (int J = 0; J < Net.NumV(); ++J)
      for (int I = 0; I < Net.NumU(); ++I) {
        // For the sweep of -100 degrees, row 18 stands at -50 degrees and so has negative Y. A
        // turn in the wrong sense would fail here.
        const double Phi = Angle * J / 36, R = Profile[I].X;
        EXPECT_NEAR(Net.PointAt(I, J).X, R * std::cos(Phi), 1e-9) << I << "," << J;
        EXPECT_NEAR(Net.PointAt(I, J).Y, R * std::sin(Phi), 1e-9) << I << "," << J;
        EXPECT_NEAR(Net.PointAt(I, J).Z, Profile[I].Z, 1e-9) << I << "," << J;
      }
    // The B-spline surface: every point lies on the mesh's surface of revolution, at an angle
    // inside the sweep, and its parameter runs the same way as the mesh's rows.
    TBSplineSurface& Surface = *FromSpline->BSplineSurface();
    // The sweep starts in the XZ plane at angle 0, so 0 is the right starting value for the
    // unwrapping.
    double Previous = 0;
    // Forty steps keep neighbouring samples at most 9 degrees apart, far less than half a turn, so
    // the unwrapping below is unambiguous.
    for (int B = 0; B <= 40; ++B) {
      const double V = Surface.MinV() + (Surface.MaxV() - Surface.MinV()) * B / 40;
      double Phi = 0;
      for (int A = 0; A <= 12; ++A) {
        const double U = Surface.MinU() + (Surface.MaxU() - Surface.MinU()) * A / 12;
        const TMVector P = Surface.Fuv(U, V);
        const double R = std::hypot(P.X, P.Y);
        // The radius may be off by 0.2 percent between the net rows, while the mesh and the end
        // row are held to 1e-9.
        EXPECT_NEAR(R, RevProfileRadius(Profile, P.Z), 2e-3 * R) << U << "," << V;
        // Each U overwrites Phi, so the angle compared below is the one at MaxU.
        Phi = std::atan2(P.Y, P.X);
      }
      // Unwrapped along V from 0.
      while (Phi - Previous > std::numbers::pi) Phi -= 2 * std::numbers::pi;
      while (Previous - Phi > std::numbers::pi) Phi += 2 * std::numbers::pi;
      // At 270 degrees and B = 27 the angle is 182.25, which atan2 reports as -177.75. The
      // previous value of about 175.5 makes the loop above add a full turn, giving 182.25 again.
      // The tolerance of 0.05 radians is just under 3 degrees.
      EXPECT_NEAR(Phi, Angle * B / 40, 0.05) << "v step " << B;
      Previous = Phi;
    }
    // Both end rows are the profile turned by the whole sweep.
    for (int I = 0; I < Net.NumU(); ++I) {
      // Net points are compared by index, which works because both forms keep the four profile
      // points along U.
      const TRPoint& End = Surface.PointAt(I, Surface.NumV() - 1);
      EXPECT_NEAR(End.X, Net.PointAt(I, 36).X, 1e-9) << I;
      EXPECT_NEAR(End.Y, Net.PointAt(I, 36).Y, 1e-9) << I;
      EXPECT_NEAR(End.Z, Net.PointAt(I, 36).Z, 1e-9) << I;
    }
  }
}

TEST(RevolutionSurface, DraggingAnAxisPointSwitchesToTwoPointsAndSavesThem) {
  SurfaceDocument D;
  AddRevPline(D.Doc, "Profile", RevProfile(5));
  auto* S = AddRevolution(D.Doc, "Profile");
  S->Update(true);
  int Told = 0;
  // The callback must fire once for the whole drag call, even though the call also changes the
  // option and rebuilds the surface.
  S->OnPointsDragged = [&Told] { ++Told; };
  // The arguments are which points move, where both stood when the drag began, and the offset from
  // there. Only the second is flagged, so (0, 0, 4) becomes (1, 0, 4) and the first stays at the
  // origin.
  S->DragAxisPoints({false, true}, {S->AxisPoint(0), S->AxisPoint(1)}, {1, 0, 0});
  EXPECT_EQ(S->Options(), soPoints);
  EXPECT_EQ(Told, 1);
  ASSERT_NE(S->SurfaceNet(), nullptr) << "rebuilt at once about the tilted axis";
  const std::string Block = RevBlock(*S);
  EXPECT_TRUE(RevHasLine(Block, "Options=soPoints")) << Block;
  EXPECT_TRUE(RevHasLine(Block, "Point1=(0.0000,0.0000,0.0000)")) << Block;
  EXPECT_TRUE(RevHasLine(Block, "Point2=(1.0000,0.0000,4.0000)")) << Block;
  auto* Copy = ReloadRevolution(D.Doc, *S);
  EXPECT_EQ(Copy->Options(), soPoints);
  EXPECT_NEAR(Copy->AxisPoint(1).X, 1, 1e-9);
  EXPECT_NEAR(Copy->AxisPoint(1).Z, 4, 1e-9);
  // With the default axis an update places the axis points from the curve's ends. Here it must
  // leave them alone, or X would fall back from 1 to 0.
  Copy->Update(true);
  EXPECT_NEAR(Copy->AxisPoint(1).X, 1, 1e-9) << "two typed points are never moved to the curve";
}

TEST(RevolutionSurface, AngleKeepsOneDecimalOfDegrees) {
  SurfaceDocument D;
  AddRevPline(D.Doc, "Profile", RevProfile(4));
  auto* S = AddRevolution(D.Doc, "Profile");
  S->SetFullRevolution(false);
  // Angles are radians in memory and degrees in the block. 47.26 is written as 47.3, so the
  // reloaded entity differs from the source by 0.04 degrees.
  S->SetAngle(47.26 / 180 * std::numbers::pi);
  const std::string Block = RevBlock(*S);
  EXPECT_TRUE(RevHasLine(Block, "Angle=47.3")) << Block;
  EXPECT_TRUE(RevHasLine(Block, "FullRevolution=FALSE")) << Block;
  EXPECT_EQ(Block.find("Point1="), std::string::npos) << "points only for the two-point axis";
  auto* Copy = ReloadRevolution(D.Doc, *S);
  EXPECT_NEAR(Copy->Angle() / std::numbers::pi * 180, 47.3, 1e-9);
  EXPECT_FALSE(Copy->FullRevolution());
}

TEST(RevolutionSurface, DeletingTheCurveKeepsTheEntityWithoutSurface) {
  SurfaceDocument D;
  auto* Profile = AddRevPline(D.Doc, "Profile", RevProfile(4));
  auto* S = AddRevolution(D.Doc, "Profile");
  S->Update(true);
  // Without this check the null expected after the deletion would prove nothing, as the surface
  // might never have been built.
  ASSERT_NE(S->GetData(), nullptr);
  D.Doc.Delete(Profile);
  ASSERT_NE(D.Doc.IndexOf(S), -1);
  EXPECT_TRUE(D.Doc.CanUndo());
  S->Update(true);
  EXPECT_EQ(S->GetData(), nullptr);
  EXPECT_EQ(S->GetChildCount(), 0);
  // The name is emptied along with the link, so a saved and reloaded entity does not look for the
  // deleted curve.
  EXPECT_TRUE(RevHasLine(RevBlock(*S), "Curve=")) << RevBlock(*S);
}

// Mend: an axis without direction and a segment count below 1 give a defined result, not an
// exception from every update.
TEST(RevolutionSurface, DegenerateAxisAndSegmentCountsAreHandled) {
  SurfaceDocument D;
  AddRevPline(D.Doc, "Closed", {{1, 0, 0}, {2, 0, 1}, {1, 0, 2}, {1, 0, 0}});
  auto* S = AddRevolution(D.Doc, "Closed");
  // The profile starts and ends at (1, 0, 0), so an axis through its ends has length zero. Update
  // must then leave no data instead of throwing.
  S->SetOptions(soEndPoints);
  EXPECT_NO_THROW(S->Update(true));
  EXPECT_EQ(S->GetData(), nullptr) << "coinciding ends give the axis no direction";
  S->SetOptions(soZAxis);
  // Both values are raised to a single step, which needs two rows: the start and the end of the
  // sweep.
  for (int Segments : {0, -5}) {
    S->SetSegments(Segments);
    EXPECT_NO_THROW(S->Update(true));
    ASSERT_NE(S->SurfaceNet(), nullptr) << Segments;
    EXPECT_EQ(S->SurfaceNet()->NumV(), 2) << "clamped to one step";
  }
  // Taken literally this would ask for 1000001 rows. The upper limit applies to the rows of the
  // finished mesh.
  S->SetSegments(1000000);
  EXPECT_NO_THROW(S->Update(true));
  ASSERT_NE(S->SurfaceNet(), nullptr);
  EXPECT_LE(S->SurfaceNet()->NumV(), MaxReferencedSurfaceRows);
}

TEST(RevolutionSurface, OptionNamesReadInAnyCaseWithOrWithoutPrefix) {
  struct Case {
    const char* Text;
    bool Known;
    TGeoRevolutionOptions Option;
  };
  // " yaxis " covers three things at once: blanks around the word, lower case and the missing
  // "so". The two unknown texts must return false and leave the Z axis in place.
  for (const Case& C : {Case{"soXAxis", true, soXAxis}, Case{" yaxis ", true, soYAxis},
                        Case{"SOENDPOINTS", true, soEndPoints}, Case{"Points", true, soPoints},
                        Case{"soWAxis", false, soZAxis}, Case{"", false, soZAxis}}) {
    TGeoRevolutionOptions Got = soZAxis;
    EXPECT_EQ(TextToRevolutionOption(C.Text, Got), C.Known) << C.Text;
    EXPECT_EQ(Got, C.Option) << C.Text;
  }
  SurfaceDocument D;
  auto* S = static_cast<TGeoRevolutionSurface*>(D.Doc.Add(std::make_unique<TGeoRevolutionSurface>()));
  // The text begins with a key line, as Load expects the header to be gone already, and closes
  // with an empty line. The bad option must not stop the loading.
  std::istringstream In("Curve=X\nOptions=nonsense\nFullRevolution=TRUE\nAngle=360.0\nSegments=20\n\n");
  S->Load(In);
  EXPECT_EQ(S->Options(), soZAxis) << "an unknown option keeps the default axis";
}

// The axis points dragged with the mouse in a view, seen from the front (X to the right, Z up).
class RevolutionAxisDrag : public ::testing::Test, public OperationDocument {
protected:
  RevolutionAxisDrag() {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    // The camera stands on the negative Y side with Z up, so a mouse movement to the right is a
    // movement along +X and leaves Z alone.
    LookFrom(View.Camera(), {0, -100, 0}, {0, 0, 0}, {0, 0, 1});
    View.Render();
  }
  void TearDown() override {
    // The view lets go of its editor first, so that it does not point at one that FreeEditors is
    // about to remove.
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
};

TEST_F(RevolutionAxisDrag, DraggingAnAxisPointInTheViewMovesItAndSwitchesToTwoPoints) {
  AddRevPline(Doc, "Profile", RevProfile(5));
  auto* S = AddRevolution(Doc, "Profile");
  S->Update(true);
  EXPECT_EQ(S->GetNumPoints(), 0) << "no points of its own outside editing";
  TGMenuItem* Menu = S->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Menu->Items(0)->Caption, "Edit");
  // Becoming the edited object is what makes the two axis points available: the count goes from 0
  // before to 2 after.
  Doc.SetEditObject(S);
  ASSERT_TRUE(S->Editing());
  ASSERT_EQ(S->GetNumPoints(), 2);
  View.SetInteractionMode(imUser);
  EXPECT_NEAR(S->GetPointObject(1)->Z, 4, 1e-9) << "axis point 2 at the curve's end on the axis";

  // While edited the axis and a circle handle at each point are drawn, the selected one in the
  // selection colour.
  TSelectAction Action = saDoNothing;
  // The profile ends at height 4, and its last point projected on the Z axis is (0, 0, 4), where
  // the second handle sits.
  const TPoint Grab = At(0, 0, 4);
  S->SelectPoint(View, Grab.X, Grab.Y, {}, Action);
  EXPECT_EQ(Action, saMouseDrag);
  EXPECT_TRUE(S->AxisPointSelected(1));
  EXPECT_FALSE(S->AxisPointSelected(0));
  testing::RecordingGraphics Drawn;
  S->Draw(Drawn);
  std::vector<testing::RecordingGraphics::Item> Handles;
  // The handles come in the order of the axis points, so the second one is the selected point and
  // must carry the selection colour.
  for (const auto& Item : Drawn.Items)
    if (Item.What == testing::RecordingGraphics::kHandle) Handles.push_back(Item);
  ASSERT_EQ(Handles.size(), 2u);
  EXPECT_EQ(Handles[0].Icon, eiCircle);
  EXPECT_EQ(Handles[1].Color, S->Colors().SelectColor());
  EXPECT_EQ(Handles[0].Color, S->Colors().ControlColor());

  const TPoint To = At(1, 0, 4);
  S->MouseDown(View, mbLeft, {}, Grab.X, Grab.Y);
  // The stop half way matters. If each move added its full offset to the point already moved, X
  // would end at 0.5 + 1 = 1.5 instead of 1.
  S->MouseMove(View, {}, (Grab.X + To.X) / 2, To.Y);
  S->MouseMove(View, {}, To.X, To.Y);
  S->MouseUp(View, mbLeft, {}, To.X, To.Y);
  EXPECT_EQ(S->Options(), soPoints);
  EXPECT_NEAR(S->AxisPoint(1).X, 1, 2 * Pixel()) << "moved from where the drag began, not step by step";
  EXPECT_NEAR(S->AxisPoint(1).Z, 4, 2 * Pixel());
  EXPECT_NEAR(S->AxisPoint(0).X, 0, 1e-12) << "the unselected point stays";
  ASSERT_NE(S->SurfaceNet(), nullptr) << "rebuilt about the tilted axis";
  const std::string Block = RevBlock(*S);
  EXPECT_TRUE(RevHasLine(Block, "Options=soPoints")) << Block;
  EXPECT_TRUE(RevHasLine(Block, "Point1=(0.0000,0.0000,0.0000)")) << Block;
  // Only the start of the line is checked, because the position comes from whole pixels and its
  // decimals are not exact.
  EXPECT_NE(Block.find("Point2=("), std::string::npos) << Block;

  // One undo step brings the principal axis back.
  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  // The surface is fetched again as the last entity instead of through S, since undo may put
  // another object in its place. Both mouse moves must be undone in this one step.
  auto* Back = dynamic_cast<TGeoRevolutionSurface*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Options(), soZAxis);
}

} // namespace
} // namespace hulvane
