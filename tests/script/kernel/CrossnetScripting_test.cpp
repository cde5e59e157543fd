// Script access to a Crossnet curve through its contract, with a stand-in curve.
#include "script/kernel/CrossnetScripting.h"

#include "kernel/BSpline.h"
#include "script/kernel/KernelScriptingFixture.h"

#include <vector>

namespace hulvane::testing {
namespace {

// A stand-in for the network's curve: its points are the B-spline's control points, and every
// move through a coordinate setter is recorded as the network would see it.
class TFakeCNCurve : public IScriptCNCurve {
public:
  // A view of one control point that holds only the curve and an index. Every call looks the point
  // up again, so it sees earlier moves, but it must not outlive the curve.
  class TPoint : public IScriptCNPoint {
  public:
    TPoint(TFakeCNCurve* ACurve, int AIndex) : FCurve(ACurve), FIndex(AIndex) {}
    TMVector Position() const override { return PointToVector(*FCurve->FBSpline.GetPoint(FIndex)); }
    // Logs a single "position" entry and assigns the three coordinates directly, without going
    // through Set, so a whole move is told apart from three axis moves.
    void SetPosition(const TMVector& APosition) override {
      FCurve->Moves.push_back("position");
      FCurve->FBSpline.GetPoint(FIndex)->Assign(APosition);
    }
    void SetX(double AValue) override { Set(0, AValue); }
    void SetY(double AValue) override { Set(1, AValue); }
    void SetZ(double AValue) override { Set(2, AValue); }

  private:
    // AAxis picks both the logged letter and the coordinate written, and has to be 0, 1 or 2: for
    // 2 it logs "z" and writes Z.
    void Set(int AAxis, double AValue) {
      FCurve->Moves.push_back(std::string(1, "xyz"[AAxis]));
      TRPoint& p = *FCurve->FBSpline.GetPoint(FIndex);
      (AAxis == 0 ? p.X : AAxis == 1 ? p.Y : p.Z) = AValue;
    }
    TFakeCNCurve* FCurve;
    int FIndex;
  };

  std::string Name() const override { return "Sheer"; }
  std::string CurveClassName() const override { return "TCNCurve"; }
  int Count() const override { return FBSpline.Count(); }
  // Each call replaces FPoint and so destroys the point handed out before; a caller may hold only
  // one reference at a time. The index is not checked here: the tests expect range errors from the
  // routine.
  IScriptCNPoint& Point(int AIndex) override {
    FPoint = std::make_unique<TPoint>(this, AIndex);
    return *FPoint;
  }
  // Changes made through this reference leave no entry in Moves; the tests use it to read points
  // back.
  TBSpline& BSpline() override { return FBSpline; }
  void Add(const TMVector& APosition) override { FBSpline.Add(APosition); }
  void Insert(int AIndex, const TMVector& APosition) override { FBSpline.Insert(AIndex, APosition); }
  void Delete(int AIndex) override { FBSpline.Delete(AIndex); }
  void Clear() override { FBSpline.Clear(); }

  // Entries stand in the order of the setter calls. Add, Insert, Delete and Clear record nothing,
  // so filling the curve leaves the log empty.
  std::vector<std::string> Moves;

private:
  TBSpline FBSpline;
  std::unique_ptr<TPoint> FPoint;
};

class CrossnetScripting : public ::testing::Test {
protected:
  CrossnetScripting() {
    // Four control points of a symmetric arch. At the middle the weights are 1/8, 3/8, 3/8, 1/8,
    // which gives x = (3 + 6 + 3) / 8 = 1.5 and y = (3 + 3) / 8 = 0.75.
    for (const TMVector& p : {TMVector{0, 0, 0}, TMVector{1, 1, 0}, TMVector{2, 1, 0},
                              TMVector{3, 0, 0}})
      Curve.Add(p);
  }
  TOutcome Run(const std::string& ALine) {
    return Commands.Run(ALine, [this](TCommand& C) { return EvaluateCNCurve(C, Curve); });
  }

  TKernelCommands Commands;
  TFakeCNCurve Curve;
};

TEST_F(CrossnetScripting, ReadsOfTheCurveAndItsBSpline) {
  static constexpr TReadCase Cases[] = {
      {"TCNCurve", ""},
      {"C.Name", "\"Sheer\""},
      {"C.type", "\"TCNCurve\""},
      {"C.Count", "4"},
      {"C.MinT", "0"},
      {"C.MaxT", "1"},
      {"C.Ft(0.5)", "[1.5,0.75,0]"},
      {"C.Ft(0.5).y", "0.75"},
      {"C.Fx(1.5).y", "0.75"},
      {"C[1]", "[1,1,0]"},
      {"C.points[2].x", "2"},
      {"C.first", "[0,0,0]"},
      {"C.last.x", "3"},
  };
  ExpectReads([this](const std::string& ALine) { return Run(ALine); }, Cases);
  // Points are also reached through Point when read, so this proves that no read goes through a
  // setter.
  EXPECT_TRUE(Curve.Moves.empty());
}

TEST_F(CrossnetScripting, PointsMoveThroughTheNetwork) {
  EXPECT_TRUE(Run("C[1] = [1,2,0]").Changed);
  EXPECT_TRUE(Run("C.points[2] = [2,2,0]").Changed);
  EXPECT_TRUE(Run("C[3].z = 1").Changed);
  EXPECT_TRUE(Run("C.points[0].y = -1").Changed);
  EXPECT_TRUE(Run("C.first.x = 0.5").Changed);
  EXPECT_TRUE(Run("C.last = [4,0,0]").Changed);
  // One entry for each command, in order: whole assignments log "position", coordinate assignments
  // just their axis.
  EXPECT_EQ(Curve.Moves,
            (std::vector<std::string>{"position", "position", "z", "y", "x", "position"}));
  // Point 0 got y = -1 and then x = 0.5, each keeping the other coordinates. Point 3 had z = 1
  // until the assignment to C.last replaced all three.
  EXPECT_EQ(VectorText(PointToVector(*Curve.BSpline().GetPoint(0))), "[0.5,-1,0]");
  EXPECT_EQ(VectorText(PointToVector(*Curve.BSpline().GetPoint(3))), "[4,0,0]");
}

TEST_F(CrossnetScripting, ComputedPointsAreReadOnlyAndErrorsStayOnTheCommand) {
  EXPECT_EQ(Run("C.Ft(0.5).x = 1").Error, "Invalid parameter or assignment");
  EXPECT_EQ(Run("C.Fx(1.5).y = 1").Error, "Invalid parameter or assignment");
  // The arch rises through y = 0.5 and falls through it again, while every point has z = 0, so z =
  // 1 is never met.
  EXPECT_EQ(Run("C.Fy(0.5)").Error, "More than one intersection found in curve");
  EXPECT_EQ(Run("C.Fz(1)").Error, "No intersection found in curve");
  EXPECT_EQ(Run("C.Ft(1.5)").Error, "C.Ft() - Parameter 1 is out of range [0, 1]");
  EXPECT_EQ(Run("C[4].x").Error, "C[] - Parameter 1 is out of range [0, 3]");
  EXPECT_EQ(Run("C.Name = \"Keel\"").Error, "C.Name is a readonly function, property or variable");
  EXPECT_TRUE(Curve.Moves.empty());
}

TEST_F(CrossnetScripting, EditingThePoints) {
  EXPECT_TRUE(Run("C.Add([4,0,0])").Changed);
  EXPECT_TRUE(Run("C.Add(5, 0, 0)").Changed);
  EXPECT_TRUE(Run("C.Insert(0, [-1,0,0])").Changed);
  EXPECT_TRUE(Run("C.Insert(1, -0.5, 0, 0)").Changed);
  EXPECT_EQ(Curve.Count(), 8);
  // Insert accepts an index equal to Count, which is 8 here, so 9 is the first one refused.
  EXPECT_EQ(Run("C.Insert(9, [0,0,0])").Error, "C.Insert() - Parameter 1 is out of range [0, 8]");
  EXPECT_TRUE(Run("C.Delete(7)").Changed);
  // The same command fails the second time: seven points are left, and Delete stops at Count - 1 =
  // 6.
  EXPECT_EQ(Run("C.Delete(7)").Error, "C.Delete() - Parameter 1 is out of range [0, 6]");
  EXPECT_EQ(VectorText(PointToVector(*Curve.BSpline().GetPoint(1))), "[-0.5,0,0]");
  EXPECT_TRUE(Run("C.Clear").Changed);
  // Clearing an empty curve is still a recognised command, but there is nothing to change.
  const TOutcome again = Run("C.Clear");
  EXPECT_TRUE(again.Processed);
  EXPECT_FALSE(again.Changed);
}

TEST_F(CrossnetScripting, AnEmptyCurveHasNoFirstOrLastPoint) {
  Curve.Clear();
  EXPECT_EQ(Run("C.first").Error, "Crossnet curve is empty");
  EXPECT_EQ(Run("C.first.x").Error, "Crossnet Curve is empty");
  EXPECT_EQ(Run("C.last").Error, "Crossnet curve is empty");
  EXPECT_EQ(Run("C.last.y").Error, "Crossnet curve is empty");
  EXPECT_EQ(Run("C.Count").Result, "0");
}

} // namespace
} // namespace hulvane::testing
