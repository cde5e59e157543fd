/*
 * Feeds short lists of text lines to the TNapa reader and checks the planes, points, curve
 * references and surfaces that come out, then checks the text that the writer makes from a model.
 * TRead runs a read in its constructor, and the tests then look at the model through Curve() and
 * at what the reader reported through Messages(). Several tests go round in a circle: a model
 * built in code is saved, its lines are read again, and the result is compared with the source.
 * Trouble in the text being read is expected as a message with a model still there to inspect,
 * while a plane that cannot be written is expected as an exception.
 */
#include "exchange/ship/Napa.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "entities/curves/Frames.h"
#include "foundation/Exception.h"
#include "model/TrackInfo.h"

namespace {

using namespace hulvane;

// A model read from lines, with every message it drew.
struct TRead {
  // Declared before Napa because Napa is given its address: members are destroyed in reverse
  // order, so the collector outlives the model that reports to it.
  TTrackInfo Info;
  TNapa Napa;
  explicit TRead(const std::vector<std::string>& ALines) {
    // The collector has to be in place before the load, since the messages of interest are drawn
    // while the lines are read.
    Napa.SetInfo(&Info);
    Napa.LoadFromStrings(ALines);
  }
  // Flattens two levels, the objects and the items under them, so messages come grouped by object
  // and not necessarily in the order of the lines.
  std::vector<std::string> Messages() const {
    std::vector<std::string> Result;
    for (int I = 0; I < Info.Count(); ++I)
      for (int J = 0; J < Info.GetObject(I)->Count(); ++J) Result.push_back(Info.GetObject(I)->GetItem(J)->Caption());
    return Result;
  }
  // Throws on an unknown name instead of returning null, so a test whose curve was not read fails
  // with that name rather than on a null pointer. The reference is into Napa and lasts no longer
  // than this TRead.
  const TNapaCurve& Curve(const std::string& AName) {
    const TNapaCurve* C = Napa.Curves().GetCurveByName(AName);
    if (C == nullptr) throw Exception("no curve " + AName);
    return *C;
  }
};

// Compares whole captions, so a changed word or number in a message fails the test. Further
// messages in the list are tolerated; tests that want none check for an empty list.
bool HasMessage(const std::vector<std::string>& AMessages, const std::string& AText) {
  for (const std::string& M : AMessages)
    if (M == AText) return true;
  return false;
}

// The plane position that a frame table gives, computed from the table's own spacing.
TEST(NapaModel, LocationLinesGiveTheirPlanes) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;
    TNapaLocationSurfaceKind Kind;
    double Position;
    const char* Message; // empty: none expected
  };
  // FRAMES 0 0.6 starts at frame 0 with a spacing of 0.6, so frame 12 lies at 7.2 and the offsets
  // of 0.3 give 7.5 and 6.9. A named point gives the coordinate of the axis asked for, here Z = 3
  // of (1, 2, 3). Where the value cannot be resolved, the axis letter still sets the kind, the
  // position is 0 and a message tells why.
  const TCase Cases[] = {
      {"plain X", {"CUR A", "X 10.5", "YZ * (0, 0), (1, 1)"}, skPrinciplePlaneX, 10.5, ""},
      {"Y plane", {"CUR A", "Y -2.25", "ZX * (0, 0), (1, 1)"}, skPrinciplePlaneY, -2.25, ""},
      {"frame plus offset", {"FRAMES 0 0.6", "CUR A", "X #12+0.3", "YZ * (0, 0), (1, 1)"}, skPrinciplePlaneX,
       12 * 0.6 + 0.3, ""},
      {"frame minus offset", {"FRAMES 0 0.6", "CUR A", "X #12-0.3", "YZ * (0, 0), (1, 1)"}, skPrinciplePlaneX,
       12 * 0.6 - 0.3, ""},
      {"frame without table", {"CUR A", "X #12+0.3", "YZ * (0, 0), (1, 1)"}, skPrinciplePlaneX, 0,
       "Frame reference found but no frame definition provided"},
      {"bad frame number", {"FRAMES 0 0.6", "CUR A", "X #q+0.3", "YZ * (0, 0), (1, 1)"}, skPrinciplePlaneX, 0,
       "Unable to extract frame reference from #q+0.3"},
      {"named point", {"POI, P1, (1, 2, 3)", "CUR A", "Z P1", "XY * (0, 0), (1, 1)"}, skPrinciplePlaneZ, 3, ""},
      {"unknown word", {"CUR A", "X FOO", "YZ * (0, 0), (1, 1)"}, skPrinciplePlaneX, 0,
       "Unable to extract coordinate from FOO"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRead R(C.Lines);
    const TNapaLocationSurface& L = R.Curve("A").LocationSurface();
    EXPECT_EQ(L.Kind(), C.Kind);
    EXPECT_NEAR(L.Position(), C.Position, 1e-12);
    // The streamed front() is evaluated just when the expectation fails, that is when the list has
    // an entry, so it is not called on an empty list.
    if (*C.Message == 0) { EXPECT_TRUE(R.Messages().empty()) << R.Messages().front(); }
    else { EXPECT_TRUE(HasMessage(R.Messages(), C.Message)); }
  }
}

TEST(NapaModel, PointsLineReadsPlaneTangentsAndPoints) {
  // The side of the slash decides which point owns a tangent: 30/ stands before (3, 4) and becomes
  // its last tangent, not the next tangent of (1, 2), and /- after a point is that point's next
  // tangent, relaxed. The commas after XY and after the asterisk are accepted as separators.
  TRead R({"CUR A", "Z 0", "XY, *, (1, 2), 30/, (3, 4), /-"});
  const TNapaPoints& P = R.Curve("A").Points();
  EXPECT_TRUE(R.Messages().empty());
  EXPECT_EQ(P.Plane(), opXY);
  ASSERT_EQ(P.Count(), 2);
  EXPECT_EQ(P.GetPoint(0)->U(), 1);
  EXPECT_EQ(P.GetPoint(0)->V(), 2);
  EXPECT_EQ(P.GetPoint(0)->LastTangent().Kind(), ntNone);
  EXPECT_EQ(P.GetPoint(0)->NextTangent().Kind(), ntNone);
  EXPECT_EQ(P.GetPoint(1)->U(), 3);
  EXPECT_EQ(P.GetPoint(1)->V(), 4);
  EXPECT_EQ(P.GetPoint(1)->LastTangent().Kind(), ntAngle);
  EXPECT_EQ(P.GetPoint(1)->LastTangent().Angle(), 30);
  EXPECT_EQ(P.GetPoint(1)->NextTangent().Kind(), ntRelaxed);
  // On the plane Z = 0 the points lie where their coordinates say.
  const TMVector At = P.GetPoint(1)->Position();
  EXPECT_EQ(At.X, 3);
  EXPECT_EQ(At.Y, 4);
  EXPECT_EQ(At.Z, 0);
}

TEST(NapaModel, PointItemsReferToEarlierCurves) {
  struct TCase {
    const char* Item;
    TNapaCurveReferenceType Kind;
    const char* Curve1;
    const char* Curve2;
    TOrthogonalPlane Plane;
    double Position;
  };
  // A plane is named by the two axes it spans, so X=5 is expected as opYZ at 5 and Y=-1.5 as opZX
  // at -1.5. References that name no plane, A/B and plain A, are expected with opXYZ and position
  // -1.
  const TCase Cases[] = {
      {"A/X=5", nrExplictPlane, "A", "", opYZ, 5},     {"A/Y=-1.5", nrExplictPlane, "A", "", opZX, -1.5},
      {"A/Z<2", nrLessThanPlane, "A", "", opXY, 2},    {"A/X>7", nrGreaterThanPlane, "A", "", opYZ, 7},
      {"A/B", nrCurveIntersection, "A", "B", opXYZ, -1}, {"A", nrLocationSurface, "A", "", opXYZ, -1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Item);
    // A and B stand before C because C's first point refers to them by name. The second point, (1,
    // 1), is an ordinary coordinate pair that completes the points line.
    TRead R({"CUR A", "Z 0", "XY * (0, 0), (10, 0)", "CUR B", "X 5", "YZ * (0, 0), (0, 5)", "CUR C", "Y 0",
             std::string("ZX * ") + C.Item + ", (1, 1)"});
    EXPECT_TRUE(R.Messages().empty());
    const TNapaCurveReference& Ref = R.Curve("C").Points().GetPoint(0)->Reference();
    EXPECT_EQ(Ref.Kind(), C.Kind);
    ASSERT_NE(Ref.Curve1(), nullptr);
    EXPECT_EQ(Ref.Curve1()->Name(), C.Curve1);
    // Curve2 is null unless the item names two curves; mapping null to an empty string lets one
    // comparison serve both cases.
    EXPECT_EQ(Ref.Curve2() != nullptr ? Ref.Curve2()->Name() : std::string(), C.Curve2);
    EXPECT_EQ(Ref.Plane(), C.Plane);
    EXPECT_EQ(Ref.Position(), C.Position);
  }
}

TEST(NapaModel, MissingCurvesAreMessagesAndReadingGoesOn) {
  const std::vector<std::string> Items = {"A", "A/X=5", "A/B", "Q/A"};
  for (const std::string& Item : Items) {
    SCOPED_TRACE(Item);
    TRead R({"CUR C", "Y 0", "ZX * " + Item + ", (1, 1)", "CUR D", "Y 1", "ZX * (0, 0), (1, 1)"});
    // No curve A, B or Q is in the text, so the message expected is about the first name of the
    // item: Q for Q/A, A for the others.
    const std::string Missing = Item.front() == 'Q' ? "Q" : "A";
    EXPECT_TRUE(HasMessage(R.Messages(), "Curve " + Missing + " not found"));
    // The point with the failed reference is kept in its place, with kind nrNone, so the points
    // after it keep their index. Curve D shows that the next block is still read in full.
    EXPECT_EQ(R.Curve("C").Points().GetPoint(0)->Reference().Kind(), nrNone);
    EXPECT_EQ(R.Curve("D").Points().Count(), 2);
  }
}

TEST(NapaModel, SurfaceHoldsEachCurveOnce) {
  // HULL is threaded through A, B and A again and must hold two curves in the order first met. The
  // lookup by "hull" further down also shows that surface names are found regardless of case. NONE
  // is reported as a missing curve.
  TRead R({"CUR A", "Z 0", "XY * (0, 0), (1, 0)", "CUR B", "Z 1", "XY * (0, 0), (1, 0)", "SUR   HULL, P",
           "THR A, B, A", "SUR   OTHER", "THR A, NONE"});
  const TNapaSurface* S = R.Napa.Surfaces().GetSurfaceByName("hull");
  ASSERT_NE(S, nullptr);
  ASSERT_EQ(S->SurfaceType(), stPatch);
  ASSERT_EQ(S->Curves()->Count(), 2);
  EXPECT_EQ(S->Curves()->GetCurve(0)->Name(), "A");
  EXPECT_EQ(S->Curves()->GetCurve(1)->Name(), "B");
  EXPECT_TRUE(HasMessage(R.Messages(), "Curve NONE not found"));
}

TEST(NapaModel, BlockLinesAreJoined) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;
    int Points;
  };
  // A trailing comma carries the points on to the next line, giving 1 + 2 = 3 points in the first
  // case. A semicolon separates location from points on one line, and one at the end of a line
  // must not count as an empty points line, or the real points would be missed.
  const TCase Cases[] = {
      {"trailing comma", {"CUR A", "X 1", "YZ * (0, 0),", "(1, 1), (2, 3)"}, 3},
      {"location and points on one line", {"CUR A", "X 1; YZ * (0, 0), (1, 1)"}, 2},
      {"semicolon ending in comma", {"CUR A", "X 1; YZ * (0, 0),", "(1, 1)"}, 2},
      {"semicolon at the end", {"CUR A", "X 1;", "YZ * (0, 0), (1, 1)"}, 2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRead R(C.Lines);
    EXPECT_TRUE(R.Messages().empty());
    EXPECT_EQ(R.Curve("A").LocationSurface().Position(), 1);
    EXPECT_EQ(R.Curve("A").Points().Count(), C.Points);
  }
}

// A curve block without its points line used to read past the block's end.
TEST(NapaModel, ShortCurveBlockIsAMessageOnThatCurve) {
  const std::vector<std::vector<std::string>> Blocks = {{"CUR A"}, {"CUR A", "X 5"}};
  for (const auto& Block : Blocks) {
    std::vector<std::string> Lines = Block;
    Lines.insert(Lines.end(), {"CUR B", "X 2", "YZ * (0, 0), (1, 1)"});
    TRead R(Lines);
    // One object in the collector means that just the short block drew messages. Its reference is
    // compared by address, which ties the message to curve A itself and not merely to a curve of
    // that name.
    ASSERT_EQ(R.Info.Count(), 1);
    EXPECT_EQ(R.Info.GetObject(0)->Reference(), &R.Curve("A"));
    EXPECT_EQ(R.Curve("B").Points().Count(), 2);
  }
}

TEST(NapaModel, WriterWritesPlanesPointsAndSideConditions) {
  // FREE gets two empty lines for location and points, so it exists as a curve without points and
  // the test can set its planes by hand below.
  TRead R({"CUR ST1", "X 12.5", "YZ * (0, 0), -/, (3, 1.25), /-", "SC, M", "CUR FREE", "", ""});
  std::vector<std::string> Lines;
  TNapa& N = R.Napa;
  // A curve whose points have no coordinate plane starts its points line with one blank.
  N.Curves().GetCurveByName("FREE")->Points().SetPlane(opXYZ);
  N.Curves().GetCurveByName("FREE")->LocationSurface().SetKind(skPrinciplePlaneZ);
  N.SaveToStrings(Lines);
  // The writer puts three blanks after CUR, two between the asterisk and the first item, and an
  // empty line after a curve. The side condition line comes back unchanged behind the points.
  const std::vector<std::string> Expected = {"CUR   ST1", "X 12.5", "YZ *  (0, 0), -/, (3, 1.25), /-", "SC, M", "",
                                             "CUR   FREE", "Z 0", " ", ""};
  EXPECT_EQ(Lines, Expected);
}

TEST(NapaModel, LongLinesBreakAfterTheFirstCommaBeyondColumn80) {
  std::string Text = "YZ * ";
  // The items have a comma inside their parentheses as well as one between them, so a break at the
  // wrong kind of comma would show. The last separator is cut off afterwards, so the text does not
  // end in a comma.
  for (int I = 0; Text.size() < 200; ++I) Text += "(" + std::to_string(I) + ".125, " + std::to_string(I) + ".5), ";
  Text.resize(Text.size() - 2);
  std::vector<std::string> Lines;
  TNapa::AddWrapped(Lines, Text);
  ASSERT_GE(Lines.size(), 2u);
  // Each line ends at the first comma outside parentheses beyond column 80 of its own text.
  std::string Rejoined = Lines[0];
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (I > 0) {
      EXPECT_EQ(Lines[I].substr(0, 6), "      ");
      EXPECT_NE(Lines[I][6], ' ');
      // Breaking drops the blank after the comma and adds six blanks of indent. Undoing both must
      // give the original text back, which proves that nothing was lost or doubled.
      Rejoined += " " + Lines[I].substr(6);
    }
    if (I + 1 < Lines.size()) {
      EXPECT_EQ(Lines[I].back(), ',');
      const std::string Own = I == 0 ? Lines[I] : Lines[I].substr(6);
      EXPECT_GT(Own.size(), 80u);
      int Depth = 0;
      // Stops before the last character, which is the comma where the line was broken. K counts
      // from 0, so K + 1 is the column; Depth is 0 outside parentheses.
      for (size_t K = 0; K + 1 < Own.size(); ++K) {
        Depth += Own[K] == '(' ? 1 : Own[K] == ')' ? -1 : 0;
        EXPECT_FALSE(Own[K] == ',' && Depth == 0 && K + 1 > 80) << "an earlier comma beyond column 80 at " << K;
      }
    }
  }
  EXPECT_EQ(Rejoined, Text);
  // Without a comma beyond column 80 the text stays whole.
  const std::string Whole = std::string(85, 'x') + "(1, 2)";
  // The text has a comma at column 88, but it lies inside parentheses and so offers no place to
  // break. Lines is emptied first because it still holds the wrapped text from above.
  Lines.clear();
  TNapa::AddWrapped(Lines, Whole);
  EXPECT_EQ(Lines, std::vector<std::string>{Whole});
}

// The writer used the user's decimal separator (a decimal comma splits items) and four or one
// significant digits (points moved; 45 degrees became 5E1).
TEST(NapaModel, WrittenNumbersReadBackExactly) {
  // 0.1 + 0.2 is not the double nearest to 0.3 and needs 17 significant digits to survive as text;
  // 1e-7 and 1e21 are sizes where common formats switch to an exponent. The comparisons below are
  // exact, without a tolerance.
  const double Values[] = {12.5, 0.1 + 0.2, 1234.56789012345, -3.0000000001, 1e-7, 45, 1e21};
  // With a null argument setlocale just reports the current setting. The name is copied into a
  // string because a later call may overwrite the buffer it points to.
  const std::string Saved = std::setlocale(LC_NUMERIC, nullptr);
  const bool Comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  for (double V : Values) {
    SCOPED_TRACE(V);
    TNapa Source;
    TNapaCurve* C = Source.Curves().Add(std::make_unique<TNapaCurve>());
    C->SetName("A");
    C->LocationSurface().SetKind(skPrinciplePlaneX);
    C->LocationSurface().SetPosition(V);
    C->Points().SetPlane(opYZ);
    // On the YZ plane U is the Y coordinate and V the Z coordinate, so the point gives U = V and V
    // = -V; the opposite signs would reveal a swap.
    TNapaPoint* P = C->Points().Add(TMVector{0, V, -V});
    P->LastTangent().SetKind(ntAngle);
    P->LastTangent().SetAngle(45);
    C->Points().Add(TMVector{0, 1, 2});
    std::vector<std::string> Lines;
    Source.SaveToStrings(Lines);
    EXPECT_EQ(Lines[2].find("45/"), 6u); // after "YZ * " and the blank before the items
    TRead R(Lines);
    EXPECT_TRUE(R.Messages().empty());
    const TNapaCurve& Back = R.Curve("A");
    EXPECT_EQ(Back.LocationSurface().Position(), V);
    ASSERT_EQ(Back.Points().Count(), 2);
    EXPECT_EQ(Back.Points().GetPoint(0)->U(), V);
    EXPECT_EQ(Back.Points().GetPoint(0)->V(), -V);
    EXPECT_EQ(Back.Points().GetPoint(0)->LastTangent().Angle(), 45);
  }
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_NUMERIC, Saved.c_str());
  if (!Comma) GTEST_SKIP() << "de_DE.UTF-8 locale not installed: read back under the C locale only";
}

// A tilted plane was written as an empty line, which shifted the points into the location line.
TEST(NapaModel, TiltedPlanesAreWrittenInTheTwoPointForm) {
  struct TCase {
    const char* Name;
    TMVector Normal;
    double Offset;
    const char* Prefix;
  };
  // Makes (S, S, 0) a unit normal: 0.5 + 0.5 = 1. The other two normals have length 1 as well, as
  // 0.36 + 0.64 = 1.
  const double S = std::sqrt(0.5);
  // Each normal has one zero component, so the plane runs parallel to that axis and appears as a
  // straight line in the plane of the other two. Two points in that plane then fix it, which is
  // why the location line starts with YZ, ZX or XY and a parenthesis.
  const TCase Cases[] = {{"tilted about X", {0, 0.6, 0.8}, 2.5, "YZ ("},
                         {"tilted about Y", {0.6, 0, -0.8}, -1, "ZX ("},
                         {"tilted about Z", {S, S, 0}, 3, "XY ("}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TNapa Source;
    TNapaCurve* Curve = Source.Curves().Add(std::make_unique<TNapaCurve>());
    Curve->SetName("T");
    Curve->LocationSurface().SetPlane(TMPlane{C.Normal, C.Offset});
    Curve->Points().SetPlane(NearestOrthogonalPlane(C.Normal));
    Curve->Points().Add(TMVector{1, 2, 3});
    std::vector<std::string> Lines;
    Source.SaveToStrings(Lines);
    EXPECT_EQ(Lines[1].rfind(C.Prefix, 0), 0u) << Lines[1];
    TRead R(Lines);
    EXPECT_TRUE(R.Messages().empty());
    const TNapaLocationSurface& L = R.Curve("T").LocationSurface();
    ASSERT_EQ(L.Kind(), skPlane);
    // The same plane, possibly with the normal reversed: points of the original lie on it.
    const TMPlane P = L.Plane();
    // Two points fix the plane but not the side its normal points to. A reversed normal comes with
    // a reversed offset, so one sign corrects both.
    const double Sign = DotProduct(P.Normal, C.Normal) < 0 ? -1 : 1;
    EXPECT_NEAR(DotProduct(P.Normal, C.Normal) * Sign, 1, 1e-12);
    EXPECT_NEAR(P.Offset * Sign, C.Offset, 1e-12);
    ASSERT_EQ(R.Curve("T").Points().Count(), 1);
  }
  TNapa Oblique;
  TNapaCurve* Curve = Oblique.Curves().Add(std::make_unique<TNapaCurve>());
  Curve->SetName("SKEW");
  // This normal leans towards all three axes, so the plane is parallel to none of them and the
  // two-point form cannot express it. Saving must raise an exception that names the curve.
  Curve->LocationSurface().SetPlane(TMPlane{{1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}, 1});
  std::vector<std::string> Lines;
  try {
    Oblique.SaveToStrings(Lines);
    ADD_FAILURE() << "an oblique plane was written";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("SKEW"), std::string::npos) << E.what();
  }
}

TEST(NapaModel, MalformedTextIsReportedNotRaised) {
  struct TCase {
    std::vector<std::string> Lines;
    const char* Message;
  };
  // The unclosed (1 2 3 is not recognised as a coordinate and is looked up as a curve name, hence
  // its message. A second FRAMES line is ignored, and POI needs three coordinates where a curve
  // point needs two.
  const TCase Cases[] = {
      {{"CUR A", "X 1", "YZ * (12)"}, "Coordinate \"(12)\" does not appear to be correctly formatted"},
      {{"CUR A", "X 1", "YZ * (1 2 3"}, "Curve (1 2 3 not found"},
      {{"CUR A", "X 1", "YZ * (abc, 2)"}, "Unable to obtain coordinate from abc"},
      {{"CUR A", "X 1", "YZ * (#1, 2)"}, "Frame reference found in \"(#1, 2)\" but no frame definition provided"},
      {{"CUR A", "X 1", "YZ * (1, 2), 1x/"}, "Tangent definition 1x/ not supported"},
      {{"FRAMES 0 1", "FRAMES 0 2"}, "Frames being redefined, redefinition ignored"},
      {{"POI, P, (1, 2)"}, "Coordinate \"(1, 2)\" does not appear to be correctly formatted"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Message);
    TRead R(C.Lines);
    EXPECT_TRUE(HasMessage(R.Messages(), C.Message));
  }
}

} // namespace
