/*
 * Exercises the image plane entity: loading and saving, property writes, handle drags, picking,
 * the object menu, rescaling and creation from a bitmap. TCountingPlane counts how often a write
 * reaches ModifyUndo and ChangeHook, and GivePicture supplies the common starting state, a white
 * bitmap with its handles computed. The drag tests keep one order: plane and editing state,
 * UpdateImagePoints, selecting a handle, StartDrag, then the edit call. RecordingGraphics turns
 * world points into screen points for them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "images/planes/GImagePlane.h"

namespace hulvane::images {
namespace {

// The block stops right after the empty image data, so a caller appends the trailing keys it wants
// and the empty line that ends the entity. Lines end in a bare line feed here, although Save
// writes a carriage return as well.
std::string PlaneBlock(bool Transparent) {
  return std::string("Plane=Z\nOffset=0\nLockAspectRatio=FALSE\nLeft=0\nTop=10\nRight=20\nBottom=0\nInvert=FALSE\n"
                     "BlacknWhite=FALSE\nTransparent=") +
         (Transparent ? "TRUE" : "FALSE") +
         "\nThinned=FALSE\nRecolor=FALSE\nColor=clSkyBlue\nThreshold=128\nImageData = {\n}\n";
}

TEST(GeoImagePlane, TrailingKeysNameVisibilityAndTheEmptyLine) {
  TGeoImagePlane E;
  std::istringstream In(PlaneBlock(true) + "Name =x\n  Name=drawing  \nVisible=vmHide\n\nNext");
  E.Load(In);
  EXPECT_EQ(E.GetName(), "drawing"); // "Name =x" keeps its blank in the key and is skipped
  EXPECT_EQ(E.Visible(), vmHide);
  EXPECT_TRUE(E.Style().Contains(gsTransparent));
  // Load has to consume the empty line and stop there; reading further would take the first line
  // of whatever follows in the stream.
  std::string Rest;
  std::getline(In, Rest);
  EXPECT_EQ(Rest, "Next");
  std::ostringstream Out;
  E.Save(Out);
  const std::string Saved = Out.str();
  EXPECT_EQ(Saved.substr(0, 15), "[TImagePlane]\r\n");
  EXPECT_NE(Saved.find("}\r\nName=drawing\r\nVisible=vmHide\r\n\r\n"), std::string::npos);
  TGeoImagePlane Opaque;
  std::istringstream Second(PlaneBlock(false) + "\n");
  Opaque.Load(Second);
  EXPECT_FALSE(Opaque.Style().Contains(gsTransparent));
  EXPECT_EQ(Opaque.GetName(), "");
}

} // namespace
} // namespace hulvane::images

namespace hulvane::images {
namespace {

TEST(GeoImagePlane, PlaneFacingTheCamera) {
  // The component of largest magnitude picks the plane perpendicular to it, whatever its sign:
  // (0.1, -0.3, 0.9) is mostly Z and gives opXY. On a tie X goes before Y and Y before Z, so (1,
  // 1, 1) gives opYZ and (0.2, 0.7, -0.7) gives opZX.
  const std::pair<TMVector, TOrthogonalPlane> Cases[] = {{{0, 0, -1}, opXY}, {{1, 0, 0}, opYZ}, {{1, 1, 1}, opYZ},
                                                         {{0, -1, 0}, opZX}, {{0.2, 0.7, -0.7}, opZX},
                                                         {{0.1, -0.3, 0.9}, opXY}};
  for (auto [D, Kind] : Cases) EXPECT_EQ(PlaneFacing(D), Kind) << D.X << "," << D.Y << "," << D.Z;
}

} // namespace
} // namespace hulvane::images

#include <functional>
#include <limits>

#include "model/document/GeometryInterface.h"
#include "foundation/VectorArithmetic.h"
#include "images/planes/CountingImagePlane.h"
#include "support/RecordingGraphics.h"

namespace hulvane::images {
namespace {

using hulvane::testing::RecordingGraphics;
using vecmath::Vec;

using testing::TCountingPlane;

// A 600 x 300 picture on (0, 0)-(20, 10) in the XY plane.
void GivePicture(TGeoImagePlane& E) {
  TBitmap B(600, 300);
  B.Fill(clWhite);
  // SetRect takes left, top, right, bottom. 600 x 300 pixels on 20 x 10 units is 30 pixels a unit
  // on both axes.
  E.Image().Extents().SetRect(0, 10, 20, 0);
  E.AssignImage(B);
  E.UpdateImagePoints();
}

TEST(GeoImagePlane, EachPropertyRecordsOneUndoEntryOnlyWhenItChanges) {
  // Called with New false, a setter writes the value already there; with New true, a different
  // one. Extents and Selection are written through their rectangle objects, which must reach the
  // same undo and change hooks as the entity's own setters.
  const std::pair<const char*, std::function<void(TGeoImagePlane&, bool)>> Cases[] = {
      {"Invert", [](TGeoImagePlane& E, bool New) { E.SetInvert(New ? !E.Invert() : E.Invert()); }},
      {"BlackWhite", [](TGeoImagePlane& E, bool New) { E.SetBlackWhite(New ? !E.BlackWhite() : E.BlackWhite()); }},
      {"Thinned", [](TGeoImagePlane& E, bool New) { E.SetThinned(New ? !E.Thinned() : E.Thinned()); }},
      {"ReColor", [](TGeoImagePlane& E, bool New) { E.SetReColor(New ? !E.ReColor() : E.ReColor()); }},
      {"Transparent", [](TGeoImagePlane& E, bool New) { E.SetTransparent(New ? !E.Transparent() : E.Transparent()); }},
      {"LockAspectRatio",
       [](TGeoImagePlane& E, bool New) { E.SetLockAspectRatio(New ? !E.LockAspectRatio() : E.LockAspectRatio()); }},
      {"ImageColor", [](TGeoImagePlane& E, bool New) { E.SetImageColor(New ? clRed : E.ImageColor()); }},
      {"Plane", [](TGeoImagePlane& E, bool New) { E.SetPlane(New ? opYZ : E.Plane()); }},
      {"Offset", [](TGeoImagePlane& E, bool New) { E.SetOffset(New ? 3.5 : E.Offset()); }},
      {"Threshold", [](TGeoImagePlane& E, bool New) { E.SetThreshold(New ? 40 : E.Threshold()); }},
      {"PixelAspectRatio", [](TGeoImagePlane& E, bool New) { E.SetPixelAspectRatio(New ? 2 : E.PixelAspectRatio()); }},
      {"Extents.Left", [](TGeoImagePlane& E, bool New) { E.Extents().SetLeft(New ? -4 : E.Extents().Left()); }},
      {"Selection.Top", [](TGeoImagePlane& E, bool New) { E.Selection().SetTop(New ? 7 : E.Selection().Top()); }},
  };
  for (const auto& [Name, Set] : Cases) {
    TCountingPlane E;
    GivePicture(E);
    // Changes reported during GivePicture must not count. Undos is not reset, so the first
    // expectation also requires that the set-up records no undo entry.
    E.Changes = 0;
    Set(E, false);
    EXPECT_EQ(E.Undos, 0) << Name;
    EXPECT_EQ(E.Changes, 0) << Name;
    Set(E, true);
    EXPECT_EQ(E.Undos, 1) << Name;
    EXPECT_EQ(E.Changes, 1) << Name;
  }
  // The transparent pass follows the transparency.
  TCountingPlane E;
  E.SetTransparent(true);
  EXPECT_TRUE(E.Style().Contains(gsTransparent));
  E.SetTransparent(false);
  EXPECT_FALSE(E.Style().Contains(gsTransparent));
}

TEST(GeoImagePlane, ASpinDragRecordsOneUndoEntryAndOneChangeAtItsEnd) {
  TCountingPlane E;
  GivePicture(E);
  E.Changes = 0;
  E.BeginSpinChange();
  E.BeginSpinChange(); // a second start while one runs changes nothing
  for (double Offset : {0.01, 0.02, 0.03}) E.SetOffset(Offset);
  E.Extents().SetRight(21);
  E.SetThreshold(100);
  // Five writes to three properties have gone in by now. They share one undo entry, and the change
  // report is held back until EndSpinChange.
  EXPECT_EQ(E.Undos, 1);
  EXPECT_EQ(E.Changes, 0);
  // The handles and bounds follow the drag although no change is reported yet.
  EXPECT_DOUBLE_EQ(E.ImagePoints().GetPoint(4)->X, 21);
  EXPECT_DOUBLE_EQ(E.ImagePoints().GetPoint(4)->Z, 0.03);
  E.EndSpinChange();
  E.EndSpinChange();
  EXPECT_EQ(E.Undos, 1);
  EXPECT_EQ(E.Changes, 1);
  EXPECT_FALSE(E.SpinChanging());
}

TEST(GeoImagePlane, ShowingAndEditingTheSelectionRecordNoUndoAndChooseTheDraggedRectangle) {
  TCountingPlane E;
  GivePicture(E);
  E.SetShowSelection(true);
  E.SetEditSelection(true);
  E.SetShowSelection(true);
  EXPECT_EQ(E.Undos, 0);
  RecordingGraphics View; // straight down, 10 pixels a unit, y up on the screen from 500
  View.OriginY = 500;
  struct Case {
    bool Show, Edit, Editing;
    // True when the drag should move the selection window instead of the extents. That takes both
    // showing and editing it; either switch alone leaves the drag on the extents.
    bool SelectionMoves;
    // Only an edited entity has handles to drag.
  } Cases[] = {{true, false, true, false}, {false, true, true, false}, {true, true, true, true}};
  for (const Case& C : Cases) {
    TCountingPlane P;
    GivePicture(P);
    P.SetShowSelection(C.Show);
    P.SetEditSelection(C.Edit);
    P.SetEditing(C.Editing);
    P.UpdateImagePoints();
    // Drag the top-right handle (4) from (20, 10) to (25, 12).
    P.GetPointObject(4)->Selected = true;
    P.StartDrag(View, View.WorldToScreen({20, 10, 0}));
    const TPoint To = View.WorldToScreen({25, 12, 0});
    // The world point and the step must describe the same move: (25, 12) less the handle's start
    // (20, 10) is (5, 2).
    P.DoEdit(To, {25, 12, 0}, {5, 2, 0}, {}, View);
    const TImagePlane& M = P.Image();
    SCOPED_TRACE(::testing::Message() << C.Show << C.Edit << C.Editing);
    if (C.SelectionMoves) {
      EXPECT_DOUBLE_EQ(M.Extents().Right(), 20);
      EXPECT_DOUBLE_EQ(M.Selection().Right(), 25);
      EXPECT_DOUBLE_EQ(M.Selection().Top(), 12);
    } else {
      // The extents move and carry the selection window (equal to them) along.
      EXPECT_DOUBLE_EQ(M.Extents().Right(), 25);
      EXPECT_DOUBLE_EQ(M.Extents().Top(), 12);
      EXPECT_DOUBLE_EQ(M.Selection().Right(), 25);
    }
    // The handle ends at 25 in each case, even where the extents stay at 20, so the handles sit on
    // whichever rectangle is being dragged.
    EXPECT_DOUBLE_EQ(P.ImagePoints().GetPoint(4)->X, 25);
  }
}

TEST(GeoImagePlane, EdgeMiddleHandlesMoveAlongOneAxisOfTheirPlane) {
  // Corners 0 and 4 move freely, while the odd handles are edge middles. Handles 1 and 5 follow
  // the plane's second axis, 3 and 7 its first: handle 1 moves along Y on opXY but along Z on
  // opYZ.
  struct Case {
    TOrthogonalPlane Plane;
    int Handle;
    TEditDirection Direction;
  } Cases[] = {{opXY, 1, edY}, {opXY, 5, edY}, {opXY, 3, edX}, {opXY, 7, edX}, {opYZ, 1, edZ},
               {opYZ, 3, edY}, {opZX, 5, edZ}, {opZX, 7, edX}, {opXY, 0, edAll}, {opZX, 4, edAll}};
  RecordingGraphics View;
  for (const Case& C : Cases) {
    TCountingPlane P;
    GivePicture(P);
    P.SetPlane(C.Plane);
    P.SetEditing(true);
    // GivePicture computed the handles in the XY plane, so they are placed again after SetPlane,
    // before one of them serves as the start of the drag.
    P.UpdateImagePoints();
    P.GetPointObject(C.Handle)->Selected = true;
    TGeoEditDirections Directions;
    P.SelectEditDirections(Directions);
    EXPECT_TRUE(Directions.Directions.Contains(C.Plane == opXY ? edXY : C.Plane == opYZ ? edYZ : edZX));
    P.StartDrag(View, View.WorldToScreen(Vec(*P.GetPointObject(C.Handle))));
    P.SetMouseDown();
    TEditFrame Frame;
    P.SelectEditFrame(Frame, Directions);
    EXPECT_EQ(Frame.Direction, C.Direction) << C.Plane << " handle " << C.Handle;
  }
}

TEST(GeoImagePlane, PickingOpaqueAndRegionsByTwoTriangles) {
  TCountingPlane E;
  GivePicture(E);
  RecordingGraphics View;
  View.OriginY = 500;
  EXPECT_EQ(E.SelectByPoint(View.WorldToScreen({5, 5, 0}), View), 29);
  EXPECT_EQ(E.SelectByPoint(View.WorldToScreen({25, 5, 0}), View), std::numeric_limits<double>::max());
  // A region wholly inside the picture selects it through either triangle; one beside it not.
  const auto Region = [&](TMVector A, TMVector B) {
    // Screen y grows downwards, so B, the upper right corner in world units, supplies the top and
    // A the bottom. For (2, 1)-(4, 2) these are 480 and 490.
    const TPoint P = View.WorldToScreen(A), Q = View.WorldToScreen(B);
    return TRect{P.X, Q.Y, Q.X, P.Y};
  };
  EXPECT_TRUE(E.SelectByRegion(Region({2, 1, 0}, {4, 2, 0}), View));   // below the diagonal
  EXPECT_TRUE(E.SelectByRegion(Region({2, 7, 0}, {4, 9, 0}), View));   // above it
  EXPECT_FALSE(E.SelectByRegion(Region({22, 1, 0}, {24, 2, 0}), View));
}

TEST(GeoImagePlane, ObjectMenuChecksFollowTheEntity) {
  TCountingPlane E;
  TGMenuItem* Menu = E.ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  ASSERT_NE(E.MEditSelection, nullptr);
  EXPECT_FALSE(E.MEditSelection->Enabled);
  E.MThreshold->Click();
  EXPECT_TRUE(E.BlackWhite());
  E.SetThreshold(90);
  E.MShowSelection->Click();
  // Asking for the menu again brings its check marks and enabled states up to date with the entity
  // after the clicks.
  E.ObjectMenu();
  EXPECT_TRUE(E.MThreshold->Checked);
  EXPECT_TRUE(E.MShowSelection->Checked);
  EXPECT_TRUE(E.MEditSelection->Enabled);
  EXPECT_FALSE(E.MEditImage->Enabled); // no image editor installed
  E.MThreshold->Click();
  EXPECT_FALSE(E.BlackWhite());
  EXPECT_EQ(E.Threshold(), 90);
}

TEST(GeoImagePlane, RescalingToTheSelectionWindow) {
  struct Case {
    double Extents[4], Selection[4], Typed[4]; // left, bottom, right, top
    // The extents are scaled so that the selection window lands on the typed rectangle, each axis
    // by its own factor. In the first case a width of 10 becomes 100, factor 10: the 5 units left
    // of the window become 50, so the left edge is -50, and the width of 20 becomes 200, so the
    // right edge is 150.
    double NewExtents[4];
  } Cases[] = {
      {{0, 0, 20, 10}, {5, 2, 15, 8}, {0, 0, 100, 60}, {-50, -20, 150, 80}},
      {{0, 0, 20, 10}, {0, 0, 20, 10}, {3, 4, 7, 9}, {3, 4, 7, 9}},
      {{10, -5, 30, 5}, {15, -5, 20, 0}, {0, 0, 1, 1}, {-1, 0, 3, 2}},
  };
  for (const Case& C : Cases) {
    TImagePlane M;
    M.Extents().SetRect(C.Extents[0], C.Extents[3], C.Extents[2], C.Extents[1]);
    M.Selection().SetRect(C.Selection[0], C.Selection[3], C.Selection[2], C.Selection[1]);
    M.ScaleImageSelection(C.Typed[0], C.Typed[1], C.Typed[2], C.Typed[3]);
    const double Got[4] = {M.Extents().Left(), M.Extents().Bottom(), M.Extents().Right(), M.Extents().Top()};
    const double Sel[4] = {M.Selection().Left(), M.Selection().Bottom(), M.Selection().Right(), M.Selection().Top()};
    for (int I = 0; I < 4; ++I) {
      EXPECT_NEAR(Got[I], C.NewExtents[I], 1e-9) << I;
      EXPECT_NEAR(Sel[I], C.Typed[I], 1e-9) << I;
    }
  }
  // A selection window without width or height is refused and changes nothing.
  for (double Width : {0.0, 4.0}) {
    TImagePlane M;
    M.Extents().SetRect(0, 10, 20, 0);
    // Width 0 gives a window 6 high without width; width 4 gives one whose top and bottom are both
    // 2. Each pass thus has a single degenerate side.
    M.Selection().SetRect(5, Width == 0 ? 8 : 2, 5 + Width, 2);
    EXPECT_THROW(M.ScaleImageSelection(0, 0, 100, 60), Exception);
    EXPECT_EQ(M.Extents().Right(), 20);
    EXPECT_EQ(M.Extents().Top(), 10);
  }
}

TEST(GeoImagePlane, APictureGivesAPlaneAtThirtyPixelsAUnitNamedByTheCaller) {
  TGeometryInterface Doc;
  TBitmap B(3000, 2000);
  TGeoImagePlane* E = CreateFromImage(B, Doc, "drawing");
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(Doc.Count(), 1);
  EXPECT_EQ(E->GetName(), "drawing");
  EXPECT_EQ(E->Plane(), opXY); // no view: the plane faces down Z
  EXPECT_DOUBLE_EQ(E->Image().Extents().Right(), 100);
  EXPECT_DOUBLE_EQ(E->Image().Extents().Top(), 200.0 / 3);
  EXPECT_EQ(E->Image().Bitmap()->Width(), 3000);
}

TEST(GeoImagePlane, ClickedCornersInThePlanesOwnAxes) {
  // A view along Y draws with its second axis along -Z: the rectangle is still (2, 1)-(12, 6)
  // in the plane's own X and Z.
  struct Case {
    TOrthogonalPlane Plane;
    TMVector A, B;
    TPlaneRect R;
  } Cases[] = {{opZX, {12, 0, 1}, {2, 0, 6}, {2, 1, 12, 6}},
               {opXY, {2, 1, 0}, {12, 6, 0}, {2, 1, 12, 6}},
               {opYZ, {0, 12, 6}, {0, 2, 1}, {2, 1, 12, 6}}};
  for (const Case& C : Cases) {
    // The coordinate perpendicular to the plane is dropped, and the smaller value on each
    // remaining axis becomes left or bottom, so the corners may be clicked in any order. For opZX,
    // X is 12 and 2 and Z is 1 and 6, giving (2, 1)-(12, 6).
    const TPlaneRect R = PlaneRectangleOf(C.Plane, C.A, C.B);
    EXPECT_EQ(R.Left, C.R.Left);
    EXPECT_EQ(R.Bottom, C.R.Bottom);
    EXPECT_EQ(R.Right, C.R.Right);
    EXPECT_EQ(R.Top, C.R.Top);
  }
}

} // namespace
} // namespace hulvane::images
