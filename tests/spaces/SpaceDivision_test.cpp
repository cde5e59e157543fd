/*
 * Checks how divisions take in, keep and write out their definition. Texts set on a limit become
 * references, which are resolved through the manager when read; references and profile points
 * together give the definition size, the mirror image and the text block. A changed definition
 * invalidates the division, and Update then rebuilds it and notifies the manager, so the tests
 * call Update before looking at areas or rebuild counts. The block tests write a division, read it
 * back past its header line and compare the two texts. Most tests use the real kinds, while area
 * and update counts use a deck with a prepared outline.
 */
#include "spaces/SpaceDivision.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entities/curves/Frames.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "spaces/SpaceDivisionFixtures.h"

namespace hulvane {
namespace {

using testing::TFakeSpaceManager;

using testing::Make;
using testing::MakeKind;

// A division whose rebuild makes a chosen outline, standing in for the real outline computation.
class TOutlinedDeck : public TSpaceDeckSurface {
public:
  // Each ring lists its corners once and must not be empty, because Rebuild repeats the front
  // corner to close it.
  std::vector<std::vector<TMVector>> Rings;
  int Rebuilds = 0;
  void Rebuild() override {
    ++Rebuilds;
    // A fresh list is made on each rebuild, so rings from an earlier one do not add to the area.
    FOutline = std::make_unique<TPolylineList>();
    for (const auto& R : Rings) {
      auto P = std::make_unique<TPolyline>();
      for (const TMVector& V : R) P->Add(V);
      P->Add(R.front());
      FOutline->Add(std::move(P));
    }
  }
};

// Formats with the separator of the machine running the tests, so expected texts hold where the
// decimal sign is a comma as well as where it is a point.
std::string UIText(double V) { return FormatFloatOptionalDecimals(V, 3, UserFormatSettings().DecimalSeparator); }

// ---------------------------------------------------------------------------------------------
// References

TEST(SpaceReference, TextsResolveToTheirKinds) {
  struct Case {
    const char* Name;
    char Kind; // d deck, l longitudinal, t transverse
    TSpaceLimit Limit;
    const char* Text;
    TSpaceReferenceType Resolved;
    double Value;
    const char* AsString;
  };
  // A text of a kind the limit does not take leaves it unset with empty text, while an accepted
  // name that is not found also reads as unset but keeps its text. The offset after a frame is a
  // length, not a part of a frame: #10+0.5 is 10 * 0.5 + 0.5 = 5.5.
  const Case Cases[] = {
      {"comma decimal", 'd', slPosition, "12,5", rtValue, 12.5, "12.5"},
      {"point decimal, four decimals kept", 'd', slPosition, "1.23456", rtValue, 1.23456, "1.2346"},
      {"negative number", 'l', slPosition, "-4", rtValue, -4, "-4"},
      {"frame on a transverse position", 't', slPosition, "#10+0.5", rtFrame, 5.5, "#10+0.5"},
      {"frame on a deck's aft limit", 'd', slAft, "#4", rtFrame, 2, "#4"},
      {"frame on a deck position is ignored", 'd', slPosition, "#10+0.5", rtUnset, 0, ""},
      {"frame on a port limit is ignored", 'd', slPort, "#3", rtUnset, 0, ""},
      {"known name", 'd', slWithin, "Hull", rtReference, 0, "Hull"},
      {"unknown name resolves unset", 'd', slForwrd, "NoSuchThing", rtUnset, 0, "NoSuchThing"},
      {"number on Within is ignored", 'd', slWithin, "3", rtUnset, 0, ""},
      {"name on a position is ignored", 't', slPosition, "Hull", rtUnset, 0, ""},
      {"blank text", 'd', slPosition, "   ", rtUnset, 0, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeSpaceManager M;
    auto D = MakeKind(C.Kind, M);
    TSpaceReference* R = D->Reference(C.Limit);
    // A kind returns null for a limit it does not have, so the pointer is checked before use.
    ASSERT_NE(R, nullptr);
    R->SetAsUIString(C.Text);
    EXPECT_EQ(R->ReferenceType(), C.Resolved);
    EXPECT_NEAR(R->Value(), C.Value, 1e-12);
    EXPECT_EQ(R->AsString(), C.AsString);
  }
}

TEST(SpaceReference, UserTextHasThreeDecimalsInTheUsersFormat) {
  TFakeSpaceManager M;
  TSpaceDeckSurface D;
  D.SetManager(&M);
  D.SetPosition("12,5");
  // Two texts come from one value: Position is for the user, with at most three decimals, and
  // AsString has a decimal point and up to four. So 1.23456 reads as 1.235 in one and 1.2346 in
  // the other.
  EXPECT_EQ(D.Position(), UIText(12.5));
  D.SetPosition("1.23456");
  EXPECT_EQ(D.Position(), UIText(1.235));
  EXPECT_EQ(D.Reference(slPosition)->AsString(), "1.2346");
}

TEST(SpaceReference, NamesAndFramesResolveOnlyWhileTheDocumentHasThem) {
  TFakeSpaceManager M;
  TSpaceTransverseSurface D;
  D.SetManager(&M);
  D.SetPosition("#10+0.5");
  D.SetUpper("Plane1");
  EXPECT_EQ(D.Reference(slPosition)->ReferenceType(), rtFrame);
  EXPECT_TRUE(D.HasFrameReference());
  // The reference was set while frames existed; its type and value still change at once, which
  // shows they are worked out on each read and not stored when the text is set.
  M.HasFrames = false;
  EXPECT_EQ(D.Reference(slPosition)->ReferenceType(), rtUnset);
  EXPECT_EQ(D.Reference(slPosition)->Value(), 0);
  EXPECT_FALSE(D.HasFrameReference());
  // The stored text survives: the frame table comes back, so does the frame.
  M.HasFrames = true;
  EXPECT_NEAR(D.Reference(slPosition)->Value(), 5.5, 1e-12);
  EXPECT_EQ(D.Reference(slUpper)->ReferenceType(), rtReference);
  EXPECT_EQ(D.Reference(slUpper)->ReferenceName(), "Plane1");
  TSpaceTransverseSurface Orphan; // no manager at all
  Orphan.SetUpper("Plane1");
  // Without a manager the name cannot be looked up, yet it is kept, so a division may be given its
  // limits before it joins a document.
  EXPECT_EQ(Orphan.Reference(slUpper)->ReferenceType(), rtUnset);
  EXPECT_EQ(Orphan.Reference(slUpper)->ReferenceName(), "Plane1");
}

TEST(SpaceReference, ChangesInvalidateAndRepeatsDoNot) {
  struct Case {
    const char* Name;
    const char* Before; // nullptr: left unset
    const char* After;
    bool Invalidates;
  };
  // What counts is whether the stored reference changes, not whether a setter was called. "10,0"
  // is the same number as "10", and a frame is refused on Port, so the old value stays and nothing
  // needs rebuilding.
  const Case Cases[] = {
      {"empty text on a set limit", "10", "", true},
      {"empty text on an unset limit", nullptr, "", false},
      {"the same number again", "10", "10,0", false},
      {"another number", "10", "11", true},
      {"the same name again", "Hull", "Hull", false},
      {"a frame on a limit that takes none", "10", "#3", false},
      {"a number replacing a name", "Hull", "3", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeSpaceManager M;
    TSpaceDeckSurface D;
    D.SetManager(&M);
    if (C.Before) D.SetPort(C.Before);
    // A new division starts invalid, so it has to be updated first; otherwise the flag would be
    // set whatever the second text did.
    D.Update();
    ASSERT_FALSE(D.IsInvalidated());
    D.SetPort(C.After);
    EXPECT_EQ(D.IsInvalidated(), C.Invalidates);
  }
  // Clearing a limit must remove the old number as well as invalidate, so both the type and the
  // user text are read back.
  TFakeSpaceManager M;
  TSpaceDeckSurface D;
  D.SetManager(&M);
  D.SetPort("10");
  D.SetPort("");
  EXPECT_EQ(D.Reference(slPort)->ReferenceType(), rtUnset);
  EXPECT_EQ(D.Port(), "");
}

TEST(SpaceReference, ValidateAndAssignFollowTheAcceptedKinds) {
  TFakeSpaceManager M;
  TSpaceDeckSurface Deck;
  TSpaceTransverseSurface Bulkhead;
  Deck.SetManager(&M);
  Bulkhead.SetManager(&M);
  struct Case {
    TSpaceReference* R;
    const char* Text;
    bool Valid;
  };
  // Validate is stricter than setting: the name "Nothing" is refused because the manager does not
  // find it, although a limit that takes names would keep such a text.
  const Case Cases[] = {
      {Deck.Reference(slPosition), "2,5", true},  {Deck.Reference(slPosition), "#3", false},
      {Bulkhead.Reference(slPosition), "#3", true}, {Deck.Reference(slAft), "#3", true},
      {Deck.Reference(slWithin), "Hull", true},   {Deck.Reference(slWithin), "Nothing", false},
      {Deck.Reference(slWithin), "4", false},     {Deck.Reference(slPosition), "Hull", false},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.R->Validate(C.Text), C.Valid) << C.Text;

  // A frame is taken only where frames are accepted; a value anywhere that takes values.
  Bulkhead.SetPosition("#6");
  // Assign follows the rules of the receiving reference: the deck position takes no frame and
  // stays unset, while Aft takes it and gives 6 * 0.5 = 3.
  Deck.Reference(slPosition)->Assign(*Bulkhead.Reference(slPosition));
  EXPECT_EQ(Deck.Reference(slPosition)->ReferenceType(), rtUnset);
  Deck.Reference(slAft)->Assign(*Bulkhead.Reference(slPosition));
  EXPECT_EQ(Deck.Reference(slAft)->ReferenceType(), rtFrame);
  EXPECT_NEAR(Deck.Reference(slAft)->Value(), 3, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Shapes

TEST(SpaceDivisionShape, PointsLieInTheKindsProfilePlane) {
  struct Case {
    char Kind;
    TOrthogonalPlane Plane;
    TMVector Expected; // for position 2, offset 7
  };
  // The plane decides which axes the two numbers fill. For a deck the offset is Z and the position
  // is Y in opYZ or X in opZX; the plane that a kind cannot use for its profile gives the origin.
  const Case Cases[] = {
      {'d', opYZ, {0, 2, 7}}, {'d', opZX, {2, 0, 7}}, {'d', opXY, {0, 0, 0}},
      {'l', opXY, {2, 7, 0}}, {'l', opYZ, {0, 7, 2}}, {'l', opZX, {0, 0, 0}},
      {'t', opXY, {7, 2, 0}}, {'t', opZX, {7, 0, 2}}, {'t', opYZ, {0, 0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(1, C.Kind) + " plane " + std::to_string(C.Plane));
    TFakeSpaceManager M;
    auto D = MakeKind(C.Kind, M);
    D->Shape().SetPlane(C.Plane);
    // The plane is chosen before the point is added, and both arguments are numbers, so no text
    // parsing is involved.
    D->Shape().Add(2.0, 7.0);
    const TMVector P = D->Shape().First()->Point();
    EXPECT_EQ(P.X, C.Expected.X);
    EXPECT_EQ(P.Y, C.Expected.Y);
    EXPECT_EQ(P.Z, C.Expected.Z);
  }
}

TEST(SpaceDivisionShape, FramePositionsOnlyWhereTheValueIsAnX) {
  TFakeSpaceManager M;
  TSpaceDeckSurface Deck; // deck profile in opZX: positions along X
  Deck.SetManager(&M);
  // Frames measure along X, and in a deck's default plane the position is an X, so the frame is
  // accepted here.
  Deck.Shape().Add("#4", "1");
  EXPECT_EQ(Deck.Shape().First()->PositionReference().ReferenceType(), rtFrame);
  EXPECT_TRUE(Deck.HasFrameReference());
  // Across the ship the position is a Y: the frame becomes the plain X it stood for.
  Deck.Shape().SetPlane(opYZ);
  EXPECT_EQ(Deck.Shape().First()->PositionReference().ReferenceType(), rtValue);
  // The number is kept when the axis changes: frame 4 stood for 4 * 0.5 = 2, which is now a Y of
  // 2.
  EXPECT_NEAR(Deck.Shape().First()->Point().Y, 2, 1e-12);
  EXPECT_FALSE(Deck.HasFrameReference());

  TSpaceTransverseSurface Bulkhead; // offsets are X values
  Bulkhead.SetManager(&M);
  // For a transverse profile the position is a Y and the offset an X, so the same text is taken as
  // an offset but left unset as a position.
  Bulkhead.Shape().Add("1", "#4");
  Bulkhead.Shape().Add("#4", "1");
  EXPECT_EQ(Bulkhead.Shape().GetPosition(0)->OffsetReference().ReferenceType(), rtFrame);
  EXPECT_EQ(Bulkhead.Shape().GetPosition(1)->PositionReference().ReferenceType(), rtUnset);
}

TEST(SpaceDivisionShape, SymmetryNeedsAOneSidedProfileAcrossTheCentrePlane) {
  struct Case {
    const char* Name;
    char Kind;
    std::vector<std::pair<double, double>> Points; // position, offset
    bool Allowed;
  };
  // Mirroring needs points on one side of the centre plane and some width in Y. A point at Y -1
  // would overlap its own mirror image, and two points at Y 2 span no width.
  const Case Cases[] = {
      {"transverse Y 0 to 5", 't', {{0, 0}, {5, 1}}, true},
      {"transverse with a point at Y -1", 't', {{-1, 0}, {5, 1}}, false},
      {"transverse at one Y", 't', {{2, 0}, {2, 1}}, false},
      {"transverse without points", 't', {}, false},
      {"longitudinal", 'l', {{0, 0}, {5, 1}}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeSpaceManager M;
    auto D = MakeKind(C.Kind, M);
    // The points go in before symmetry is asked for, since they decide whether it is allowed.
    for (auto [P, O] : C.Points) D->Shape().Add(P, O);
    D->Shape().SetSymmetrical(true);
    EXPECT_EQ(D->Shape().AllowSymmetry(), C.Allowed);
    EXPECT_EQ(D->Shape().Symmetrical(), C.Allowed);
  }
  // A deck profile along the length (opZX) is never mirrored.
  TSpaceDeckSurface Deck;
  Deck.Shape().Add(0.0, 0.0);
  Deck.Shape().Add(5.0, 1.0);
  EXPECT_FALSE(Deck.Shape().AllowSymmetry());
  // In opYZ the same numbers are Y values from 0 to 5, so the profile now lies on one side of the
  // centre plane and may be mirrored.
  Deck.Shape().SetPlane(opYZ);
  EXPECT_TRUE(Deck.Shape().AllowSymmetry());
}

TEST(SpaceDivisionShape, SymmetricalProfileIsMirroredWithoutDoublingTheCentrePoint) {
  struct Case {
    const char* Name;
    std::vector<std::pair<double, double>> Points; // Y, X
    std::vector<TMVector> Expected;
  };
  // The mirrored half comes first and in reverse, so Y rises along the whole line. Three points
  // that start at Y 0 give 5, as the centre point is shared; two that start at Y 1 give 4.
  const Case Cases[] = {
      {"starting on the centre plane",
       {{0, 0}, {2, 1}, {5, 1}},
       {{1, -5, 0}, {1, -2, 0}, {0, 0, 0}, {1, 2, 0}, {1, 5, 0}}},
      {"starting off the centre plane",
       {{1, 0}, {3, 2}},
       {{2, -3, 0}, {0, -1, 0}, {0, 1, 0}, {2, 3, 0}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeSpaceManager M;
    TSpaceTransverseSurface D;
    D.SetManager(&M);
    for (auto [P, O] : C.Points) D.Shape().Add(P, O);
    D.Shape().SetSymmetrical(true);
    auto Line = D.Shape().AsPolyline();
    // The count is asserted first because the loop below indexes the expected points by it.
    ASSERT_EQ(Line->Count(), static_cast<int>(C.Expected.size()));
    for (int i = 0; i < Line->Count(); ++i) {
      EXPECT_EQ(Line->GetPoint(i)->X, C.Expected[i].X) << i;
      EXPECT_EQ(Line->GetPoint(i)->Y, C.Expected[i].Y) << i;
      EXPECT_EQ(Line->GetPoint(i)->Z, C.Expected[i].Z) << i;
    }
    // Mirroring happens when the polyline is made, so the stored points are unchanged and
    // switching symmetry off gives just those back.
    D.Shape().SetSymmetrical(false);
    EXPECT_EQ(D.Shape().AsPolyline()->Count(), static_cast<int>(C.Points.size()));
  }
}

TEST(SpaceDivisionShape, PointsAreFoundDeletedAndCopiedByPosition) {
  TFakeSpaceManager M;
  TSpaceDeckSurface D;
  D.SetManager(&M);
  D.Shape().Add("#4", "1");
  D.Shape().Add("10", "1,5");
  D.Shape().Add("12.25", "2");
  // Lookup is by the position's text: blanks around it are ignored, a number is matched in the
  // user's format, and a position that is not there gives -1.
  EXPECT_EQ(D.Shape().IndexOf(" #4 "), 0);
  EXPECT_EQ(D.Shape().IndexOf(UIText(12.25)), 2);
  EXPECT_EQ(D.Shape().IndexOf("11"), -1);
  TSpaceDeckSurface Copy;
  Copy.SetManager(&M);
  // The copy is taken before the deletion, so its three points show that it has its own points and
  // not a share of the source's. Frame texts are copied as frames, not as numbers.
  Copy.Assign(D);
  D.Shape().Delete(UIText(10));
  EXPECT_EQ(D.Shape().Count(), 2);
  ASSERT_EQ(Copy.Shape().Count(), 3);
  EXPECT_EQ(Copy.Shape().GetPosition(0)->Position(), "#4");
  EXPECT_NEAR(Copy.Shape().GetPosition(1)->Point().Z, 1.5, 1e-12);
  // This call passes an index, not a text; 5 is past the two points left and must raise an error.
  EXPECT_THROW(D.Shape().Delete(5), std::exception);
}

// ---------------------------------------------------------------------------------------------
// Divisions

TEST(SpaceDivision, KindsStartWithTheirNamesColoursAndReferences) {
  TSpaceDeckSurface Deck;
  TSpaceLongitudinalSurface Long;
  TSpaceTransverseSurface Tran;
  EXPECT_EQ(Deck.Name(), "Deck1");
  EXPECT_EQ(Long.Name(), "LongBhd1");
  EXPECT_EQ(Tran.Name(), "TranBhd1");
  // Colours keep red in the lowest byte, so 0xFF0000 is blue and 0x0000FF is red.
  EXPECT_EQ(Deck.Color(), 0xFF0000);
  EXPECT_EQ(Long.Color(), 0x008000);
  EXPECT_EQ(Tran.Color(), 0x0000FF);
  EXPECT_EQ(Deck.Shape().Plane(), opZX);
  EXPECT_EQ(Long.Shape().Plane(), opXY);
  EXPECT_TRUE(Deck.IsInvalidated());
  // A kind without a reference reads it empty and ignores writes.
  Deck.SetLower("3");
  EXPECT_EQ(Deck.Lower(), "");
  EXPECT_EQ(Deck.Reference(slLower), nullptr);
  Tran.SetAft("3");
  EXPECT_EQ(Tran.Aft(), "");
  Long.SetPort("3");
  EXPECT_EQ(Long.Port(), "");
}

TEST(SpaceDivision, DefinitionSizeFromPositionShapeAndLimits) {
  // The largest double marks an axis that nothing has set: the minimum starts at plus this value
  // and the maximum at minus it, so the first number widens the range to itself. Such an axis has
  // its minimum above its maximum, which a caller must expect.
  const double Cleared = 1.7976931348623157e308;
  struct Case {
    const char* Name;
    std::unique_ptr<TSpaceDivision> (*Build)(TFakeSpaceManager&);
    TMaxMin Expected; // MaxX, MaxY, MaxZ, MinX, MinY, MinZ
  };
  // A lone side limit gets a width of two: Port 5 gives Y 3..5. With both set, Starboard is taken
  // first whatever the order of the setters, so 4 opens to 4..6 and Port 5 already lies inside.
  const Case Cases[] = {
      {"deck at 3 from 0 to 50",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceDeckSurface>(M);
         D->SetPosition("3");
         D->SetAft("0");
         D->SetForwrd("50");
         return D;
       },
       {50, -Cleared, 3, 0, Cleared, 3}},
      {"deck with only a port limit opens two below it",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceDeckSurface>(M);
         D->SetPosition("1");
         D->SetPort("5");
         return D;
       },
       {-Cleared, 5, 1, Cleared, 3, 1}},
      {"deck with starboard then port",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceDeckSurface>(M);
         D->SetPort("5");
         D->SetStarboard("4");
         return D;
       },
       {-Cleared, 6, -Cleared, Cleared, 4, Cleared}},
      {"names are not extents",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceDeckSurface>(M);
         D->SetPosition("2");
         // The name is found, but it has no number to give, so X stays cleared.
         D->SetAft("Plane1");
         return D;
       },
       {-Cleared, -Cleared, 2, Cleared, Cleared, 2}},
      {"transverse at frame 20 between decks",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceTransverseSurface>(M);
         D->SetPosition("#20");
         D->SetLower("-1");
         D->SetUpper("4");
         return D;
       },
       {10, -Cleared, 4, 10, Cleared, -1}},
      {"longitudinal shape widened by its limits",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceLongitudinalSurface>(M);
         D->Shape().Add(2.0, 3.0);
         D->Shape().Add(8.0, 3.5);
         // Frame 2 is X 1 and widens the profile's 2..8 to 1..8. The profile points lie at Z 0, so
         // Upper 6 makes the height 0..6.
         D->SetAft("#2");
         D->SetUpper("6");
         return D;
       },
       {8, 3.5, 6, 1, 3, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeSpaceManager M;
    auto D = C.Build(M);
    const TMaxMin S = D->DefinitionSize();
    // Exact comparison is meant here, as the cleared marks must come through unchanged and the
    // other values are simple decimals.
    EXPECT_EQ(S.MinX, C.Expected.MinX);
    EXPECT_EQ(S.MaxX, C.Expected.MaxX);
    EXPECT_EQ(S.MinY, C.Expected.MinY);
    EXPECT_EQ(S.MaxY, C.Expected.MaxY);
    EXPECT_EQ(S.MinZ, C.Expected.MinZ);
    EXPECT_EQ(S.MaxZ, C.Expected.MaxZ);
  }
}

TEST(SpaceDivision, LongitudinalBulkheadsMirrorAcrossTheCentrePlane) {
  TFakeSpaceManager M;
  TSpaceLongitudinalSurface Plain;
  Plain.SetManager(&M);
  Plain.SetPosition("4");
  Plain.SetAft("#2");
  Plain.SetUpper("Plane1");
  ASSERT_TRUE(Plain.CanMirror());
  auto Mirror = Plain.Mirrored();
  ASSERT_NE(Mirror, nullptr);
  // The sign of the position changes and the limits go across as they are, because frames and
  // names along the length mean the same on both sides. The source must keep its own position of
  // 4.
  EXPECT_EQ(Mirror->Reference(slPosition)->Value(), -4);
  EXPECT_EQ(Mirror->Name(), Plain.Name());
  EXPECT_EQ(Mirror->Aft(), "#2");
  EXPECT_EQ(Mirror->Upper(), "Plane1");
  EXPECT_EQ(Plain.Reference(slPosition)->Value(), 4);

  TSpaceLongitudinalSurface Shaped;
  Shaped.SetManager(&M);
  Shaped.Shape().Add(0.0, 2.0);
  Shaped.Shape().Add(10.0, 3.0);
  // With a profile and no position, the mirror changes the sign of each point's offset, which is a
  // Y for this kind, and leaves X and the order of the points alone.
  auto ShapedMirror = Shaped.Mirrored();
  ASSERT_NE(ShapedMirror, nullptr);
  ASSERT_EQ(ShapedMirror->Shape().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TMVector A = Shaped.Shape().GetPosition(i)->Point();
    const TMVector B = ShapedMirror->Shape().GetPosition(i)->Point();
    EXPECT_EQ(B.X, A.X);
    EXPECT_EQ(B.Y, -A.Y);
  }

  TSpaceLongitudinalSurface Unset;
  Unset.SetManager(&M);
  // With neither a position nor a profile there is nothing to mirror, so Mirrored gives null and a
  // caller has to check for it.
  EXPECT_FALSE(Unset.CanMirror());
  EXPECT_EQ(Unset.Mirrored(), nullptr);
}

TEST(SpaceDivision, AreaIsTheSumOfThePlanarOutlinePolygons) {
  struct Case {
    const char* Name;
    std::vector<std::vector<TMVector>> Rings;
    double Area;
    TMVector Centre;
  };
  // The centre is weighted by area: for 6 at X 1 and 2 at X 10.5 it is 27 / 8 = 3.375. An area of
  // 0 gives a centre of 0, where dividing by it would give no usable number.
  const Case Cases[] = {
      {"2 x 3 deck rectangle", {{{1, 1, 2}, {3, 1, 2}, {3, 4, 2}, {1, 4, 2}}}, 6, {2, 2.5, 2}},
      {"two rectangles",
       {{{0, 0, 2}, {2, 0, 2}, {2, 3, 2}, {0, 3, 2}}, {{10, 0, 2}, {11, 0, 2}, {11, 2, 2}, {10, 2, 2}}},
       8, {(6 * 1 + 2 * 10.5) / 8.0, (6 * 1.5 + 2 * 1) / 8.0, 2}},
      {"a straight line has no area", {{{0, 0, 2}, {4, 0, 2}, {8, 0, 2}}}, 0, {0, 0, 0}},
      {"no outline", {}, 0, {0, 0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeSpaceManager M;
    TOutlinedDeck D;
    D.SetManager(&M);
    D.Rings = C.Rings;
    // Update reaches the prepared outline because a new division is invalid and the overridden
    // Rebuild is then called.
    D.Update();
    const TAreaSummary A = D.Area();
    EXPECT_NEAR(A.Area, C.Area, 1e-9);
    EXPECT_NEAR(A.X, C.Centre.X, 1e-9);
    EXPECT_NEAR(A.Y, C.Centre.Y, 1e-9);
    EXPECT_NEAR(A.Z, C.Centre.Z, 1e-9);
  }
}

TEST(SpaceDivision, UpdateRebuildsOnlyWhenInvalidAndTellsTheManager) {
  TFakeSpaceManager M;
  TOutlinedDeck D;
  D.SetManager(&M);
  D.Update();
  D.Update();
  // The first call rebuilds a new division and the second finds it valid, so it neither rebuilds
  // nor notifies again.
  EXPECT_EQ(D.Rebuilds, 1);
  ASSERT_EQ(M.Updated.size(), 1u);
  EXPECT_EQ(M.Updated[0], &D);
  D.SetTranslucency(40); // drawing only
  D.Update();
  EXPECT_EQ(D.Rebuilds, 1);
  // Changing the profile through Shape invalidates the division that owns it, without a setter of
  // the division being called.
  D.Shape().Add(1.0, 2.0);
  D.Update();
  EXPECT_EQ(D.Rebuilds, 2);
  D.Shape().SetSymmetrical(true); // a deck profile along X allows no symmetry: nothing changes
  D.Update();
  EXPECT_EQ(D.Rebuilds, 2);
  D.SetDebug(true);
  // The list exists as soon as debugging is on, before any further rebuild, and is gone when it is
  // off, so a pointer to it must not be kept across SetDebug.
  EXPECT_NE(D.DebugStages(), nullptr);
  D.SetDebug(false);
  EXPECT_EQ(D.DebugStages(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The text block

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Result;
  std::istringstream In(Text);
  std::string L;
  while (std::getline(In, L)) {
    // Removing a carriage return lets the same expected lines match whichever line ending the
    // writer uses.
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Result.push_back(L);
  }
  return Result;
}

std::string Block(const TSpaceDivision& D) {
  std::ostringstream Out;
  D.WriteDataToFile(Out);
  return Out.str();
}

// Reads the block after its header line, as the document reader does.
template <class T>
std::unique_ptr<T> ReadBlock(TFakeSpaceManager& M, const std::string& Text) {
  auto D = Make<T>(M);
  std::istringstream In(Text);
  std::string Header;
  // The header has to be taken off here: ReadDataFromFile expects the stream to stand at the first
  // line after it.
  std::getline(In, Header);
  D->ReadDataFromFile(In);
  return D;
}

TEST(SpaceDivisionBlock, DeckWritesItsLinesAndReadsBackEqual) {
  TFakeSpaceManager M;
  TSpaceDeckSurface D;
  D.SetManager(&M);
  D.SetPosition("2.5");
  const std::string Text = Block(D);
  // Unset limits and default translucency are left out, and without points there is no Plane line.
  // ShapeCount is written even when 0, as it tells the reader where the block ends.
  EXPECT_EQ(Lines(Text), (std::vector<std::string>{"[TSpaceDeckSurface]", "Name=Deck1", "Position=2.5",
                                                    "Color=clBlue", "ShapeCount=0"}));
  auto Back = ReadBlock<TSpaceDeckSurface>(M, Text);
  EXPECT_EQ(Back->Reference(slPosition)->Value(), 2.5);
  EXPECT_EQ(Back->Color(), 0xFF0000);
  // Writing the copy again and comparing texts also covers lines that the checks above do not
  // name.
  EXPECT_EQ(Block(*Back), Text);
}

TEST(SpaceDivisionBlock, EveryKindRoundTrips) {
  TFakeSpaceManager M;
  struct Case {
    const char* Name;
    std::unique_ptr<TSpaceDivision> (*Build)(TFakeSpaceManager&);
    std::vector<std::string> Expected;
  };
  // Numbers are written with a point and at most four decimals, so 50.123456 becomes 50.1235. A
  // colour without a name is written as eight hex digits, an unset position still has its line,
  // and the Symmetrical line is missing for longitudinal divisions.
  const Case Cases[] = {
      {"deck with limits, translucency and a shape",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceDeckSurface>(M);
         D->SetName("Main deck");
         D->SetPosition("3");
         D->SetWithin("Hull");
         D->SetAft("#4");
         D->SetForwrd("50.123456");
         D->SetPort("Box1");
         D->SetStarboard("Nothing"); // not in the document: left out
         D->SetTranslucency(40);
         D->SetColor(0x123456);
         D->Shape().Add("0", "3");
         D->Shape().Add("#40", "3,25");
         return D;
       },
       {"[TSpaceDeckSurface]", "Name=Main deck", "Position=3", "Color=$00123456", "Translucency=40",
        "Within=Hull", "Aft=#4", "Forward=50.1235", "Port=Box1", "ShapeCount=2", "Plane=opZX",
        "Symmetrical=FALSE", "0 3", "#40 3.25"}},
      {"longitudinal with a shape writes no symmetry",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceLongitudinalSurface>(M);
         D->SetLower("-1");
         D->SetUpper("Plane1");
         D->Shape().Add("#2", "4");
         D->Shape().Add("12", "4.5");
         return D;
       },
       {"[TSpaceLongitudinalSurface]", "Name=LongBhd1", "Position=", "Color=clGreen", "Lower=-1",
        "Upper=Plane1", "ShapeCount=2", "Plane=opXY", "#2 4", "12 4.5"}},
      {"transverse symmetrical profile",
       [](TFakeSpaceManager& M) -> std::unique_ptr<TSpaceDivision> {
         auto D = Make<TSpaceTransverseSurface>(M);
         D->SetPosition("#10+0.5");
         D->SetPort("4");
         D->Shape().Add("0", "#10");
         D->Shape().Add("5", "6");
         D->Shape().SetSymmetrical(true);
         return D;
       },
       {"[TSpaceTransverseSurface]", "Name=TranBhd1", "Position=#10+0.5", "Color=clRed", "Port=4",
        "ShapeCount=2", "Plane=opXY", "Symmetrical=TRUE", "0 #10", "5 6"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto D = C.Build(M);
    const std::string Text = Block(*D);
    EXPECT_EQ(Lines(Text), C.Expected);
    std::unique_ptr<TSpaceDivision> Back;
    // The reader fills an object that already exists and does not choose its class from the
    // header, so the kind has to be picked here.
    switch (D->DivisionType()) {
    case sdDeck: Back = ReadBlock<TSpaceDeckSurface>(M, Text); break;
    case sdLongitudinalBulkhead: Back = ReadBlock<TSpaceLongitudinalSurface>(M, Text); break;
    default: Back = ReadBlock<TSpaceTransverseSurface>(M, Text); break;
    }
    // Texts are compared because the block rounds: a limit of 50.123456 comes back as 50.1235, and
    // only the second text equals the first.
    EXPECT_EQ(Block(*Back), Text);
    EXPECT_EQ(Back->Translucency(), D->Translucency());
    ASSERT_EQ(Back->Shape().Count(), D->Shape().Count());
    for (int i = 0; i < D->Shape().Count(); ++i) {
      const TMVector A = D->Shape().GetPosition(i)->Point();
      const TMVector B = Back->Shape().GetPosition(i)->Point();
      EXPECT_EQ(A.X, B.X);
      EXPECT_EQ(A.Y, B.Y);
      EXPECT_EQ(A.Z, B.Z);
    }
  }
}

TEST(SpaceDivisionBlock, ReaderAcceptsWhatUsersAndOlderFilesWrite) {
  TFakeSpaceManager M;
  struct Case {
    const char* Name;
    const char* Text;
    double Aft;
    int Points;
    const char* NextLine; // the first line the reader left in the stream
  };
  // NextLine shows how far the reader went. It stops after the last counted point, or straight
  // after a count of 0, and an empty line ends the block earlier; reading further would swallow
  // lines that belong to whatever follows in the document.
  const Case Cases[] = {
      {"comma decimal in a limit", "[TSpaceDeckSurface]\nAft=10,5\nShapeCount=0\nVisible=TRUE\n", 10.5, 0,
       "Visible=TRUE"},
      {"lower-case keys", "[TSpaceDeckSurface]\nname=Tank top\naft=7\nshapecount=0\n", 7, 0, ""},
      {"unknown keys and lines without a key are skipped",
       "[TSpaceDeckSurface]\nColour=red\n=5\nnonsense\nAft=2\nShapeCount=0\n", 2, 0, ""},
      {"an empty line ends the block", "[TSpaceDeckSurface]\nAft=3\n\nAft=9\n", 3, 0, "Aft=9"},
      {"a shape line with three words uses two",
       "[TSpaceDeckSurface]\nAft=1\nShapeCount=2\nPlane=zx\nSymmetrical=FALSE\n0 2 junk\n10 2.5 more words\nVisible=TRUE\n",
       1, 2, "Visible=TRUE"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto D = Make<TSpaceDeckSurface>(M);
    std::istringstream In(C.Text);
    std::string Header;
    std::getline(In, Header);
    D->ReadDataFromFile(In);
    EXPECT_NEAR(D->Reference(slAft)->Value(), C.Aft, 1e-12);
    EXPECT_EQ(D->Shape().Count(), C.Points);
    // At the end of the stream getline leaves this empty, which matches the cases that expect no
    // further line.
    std::string Next;
    std::getline(In, Next);
    EXPECT_EQ(Next, C.NextLine);
  }
  auto Named = ReadBlock<TSpaceDeckSurface>(M, "[TSpaceDeckSurface]\nname=Tank top\nShapeCount=0\n");
  EXPECT_EQ(Named->Name(), "Tank top");
  auto Shaped = ReadBlock<TSpaceDeckSurface>(
      M, "[TSpaceDeckSurface]\nShapeCount=2\nPlane=opZX\n0 2 junk\n10 2.5\n");
  // The Symmetrical line may be missing: the line after Plane is then read as the first point, and
  // its words are X and Z for a deck.
  ASSERT_EQ(Shaped->Shape().Count(), 2);
  EXPECT_EQ(Shaped->Shape().Last()->Point().X, 10);
  EXPECT_EQ(Shaped->Shape().Last()->Point().Z, 2.5);
}

TEST(SpaceDivisionBlock, ABlockEndingInsideItsPointsIsAnErrorNamingTheLine) {
  TFakeSpaceManager M;
  struct Case {
    const char* Name;
    const char* Text;
    const char* Message;
  };
  const Case Cases[] = {
      {"two of three points", "[TSpaceDeckSurface]\nAft=1\nShapeCount=3\n0 1\n2 1\n",
       "TSpaceDeckSurface.ReadDataFromFile - The block ends in line 4 after 2 of 3 shape points"},
      {"a huge count", "[TSpaceTransverseSurface]\nShapeCount=2000000000\n",
       "TSpaceTransverseSurface.ReadDataFromFile - The block ends in line 1 after 0 of 2000000000 shape points"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<TSpaceDivision> D;
    // The message starts with the class name, so the object has to match the header in the text.
    if (std::string(C.Text).find("Deck") != std::string::npos) D = Make<TSpaceDeckSurface>(M);
    else D = Make<TSpaceTransverseSurface>(M);
    std::istringstream In(C.Text);
    std::string Header;
    std::getline(In, Header);
    try {
      D->ReadDataFromFile(In);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
  }
  // What was read before the error is kept.
  auto D = Make<TSpaceDeckSurface>(M);
  // This text has no header line, since the reader is called on it directly.
  std::istringstream In("Aft=1\nShapeCount=3\n0 1\n");
  EXPECT_THROW(D->ReadDataFromFile(In), EReadError);
  // Values go into the division as they are read, so a caller that catches the error holds a
  // partly filled division: Aft is set and one of the three points is there.
  EXPECT_EQ(D->Reference(slAft)->Value(), 1);
  EXPECT_EQ(D->Shape().Count(), 1);
  // Bad numbers raise their conversion's messages.
  for (const char* Bad : {"Translucency=half\n", "ShapeCount=x\n", "Color=notacolour\n"}) {
    std::istringstream BadIn(Bad);
    // The conversions may raise different types, so the common base is expected here.
    EXPECT_THROW(D->ReadDataFromFile(BadIn), std::exception) << Bad;
  }
}

TEST(SpaceDivisionBlock, SaveToFileWritesTheHeaderThenTheBlock) {
  TFakeSpaceManager M;
  TSpaceTransverseSurface D;
  D.SetManager(&M);
  D.SetPosition("7");
  const std::string Path = ::testing::TempDir() + "space_division_save.txt";
  D.SaveToFile(Path);
  // Binary mode shows the bytes as written, and Lines then removes any carriage returns.
  std::ifstream In(Path, std::ios::binary);
  std::stringstream All;
  All << In.rdbuf();
  // The file is closed before it is removed, because some platforms refuse to delete an open file.
  In.close();
  std::remove(Path.c_str());
  const auto L = Lines(All.str());
  ASSERT_GE(L.size(), 4u);
  EXPECT_EQ(L[0], "[TSpaceTransverseSurface]");
  // The block begins with its own header, so the saved file has that line twice. A reader has to
  // skip both, and Position comes fourth, after the name.
  EXPECT_EQ(L[1], "[TSpaceTransverseSurface]");
  EXPECT_EQ(L[3], "Position=7");
}

} // namespace
} // namespace hulvane
