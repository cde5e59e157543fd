#pragma once
// Builders and independent measures shared by the space boundary tests: boundaries from point
// lists, areas by the shoelace formula over the positions of each chain, point-in-polygon by ray
// casting, and Sutherland-Hodgman clipping as the reference for the boolean operations.
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ZtMaths.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "spaces/SpaceBoundary.h"

namespace hulvane::testing {

struct P2 {
  double U = 0, V = 0;
};
using Ring = std::vector<P2>;

// A closed chain through the points (in the given order) in the boundary's plane frame.
inline void AddRing(TSpaceBoundary& B, const Ring& Points) {
  std::vector<TSpaceVertex*> Vs;
  for (const P2& P : Points) Vs.push_back(B.AddVertex(B.Transform2Dto3D({P.U, P.V})));
  for (size_t I = 0; I < Vs.size(); ++I) B.AddEdge(Vs[I], Vs[(I + 1) % Vs.size()]);
}

// An open chain through the points.
inline void AddLine(TSpaceBoundary& B, const Ring& Points) {
  TSpaceVertex* Previous = nullptr;
  for (const P2& P : Points) {
    TSpaceVertex* V = B.AddVertex(B.Transform2Dto3D({P.U, P.V}));
    if (Previous) B.AddEdge(Previous, V);
    Previous = V;
  }
}

inline std::unique_ptr<TSpaceBoundary> MakeRing(const Ring& Points, const TMPlane* Plane = nullptr) {
  auto B = Plane ? std::make_unique<TSpaceBoundary>(*Plane) : std::make_unique<TSpaceBoundary>();
  AddRing(*B, Points);
  return B;
}

inline Ring Rectangle(double U0, double V0, double U1, double V1) {
  return {{U0, V0}, {U1, V0}, {U1, V1}, {U0, V1}};
}

inline double ShoelaceArea(const Ring& R) {
  double A = 0;
  for (size_t I = 0; I < R.size(); ++I) {
    const P2& P = R[I];
    const P2& Q = R[(I + 1) % R.size()];
    A += P.U * Q.V - Q.U * P.V;
  }
  return A / 2;
}

// The signed area of a closed polyline in 3D about the unit normal N: half the sum of the cross
// products of consecutive points, measured along N.
inline double VectorArea(const TPolyline& Line, const TMVector& N) {
  double A = 0;
  for (int I = 0; I + 1 < Line.Count(); ++I) {
    const TRPoint& P = *Line.GetPoint(I);
    const TRPoint& Q = *Line.GetPoint(I + 1);
    A += N.X * (P.Y * Q.Z - P.Z * Q.Y) + N.Y * (P.Z * Q.X - P.X * Q.Z) + N.Z * (P.X * Q.Y - P.Y * Q.X);
  }
  return A / 2;
}

// The signed area of every chain of the boundary, from the 3D positions of its polylines; an open
// chain counts as closed by its end points.
inline double BoundaryArea(const TSpaceBoundary& B) {
  const auto Lines = B.AsPolylineList();
  if (!Lines) return 0;
  double A = 0;
  const TMVector N = B.Plane().Normal.Normalised();
  for (int I = 0; I < Lines->Count(); ++I) {
    TPolyline Closed;
    Closed.AddPoints(*Lines->GetPolyline(I));
    if (Closed.Count() > 0) Closed.AddPoint(Closed.GetPoint(0));
    A += VectorArea(Closed, N);
  }
  return A;
}

inline bool InsideRing(const Ring& R, const P2& P) {
  bool In = false;
  for (size_t I = 0, J = R.size() - 1; I < R.size(); J = I++) {
    if ((R[I].V > P.V) != (R[J].V > P.V) &&
        P.U < (R[J].U - R[I].U) * (P.V - R[I].V) / (R[J].V - R[I].V) + R[I].U)
      In = !In;
  }
  return In;
}

// Sutherland-Hodgman: the subject clipped to the left of each directed edge of a convex
// counter-clockwise clip ring (the area is right even where a concave subject falls apart).
inline Ring ClipLeftOf(const Ring& Subject, const P2& A, const P2& B) {
  auto Side = [&](const P2& P) { return (B.U - A.U) * (P.V - A.V) - (B.V - A.V) * (P.U - A.U); };
  Ring Out;
  for (size_t I = 0; I < Subject.size(); ++I) {
    const P2& P = Subject[I];
    const P2& Q = Subject[(I + 1) % Subject.size()];
    const double SP = Side(P), SQ = Side(Q);
    if (SP >= 0) Out.push_back(P);
    if ((SP >= 0) != (SQ >= 0)) {
      const double T = SP / (SP - SQ);
      Out.push_back({P.U + T * (Q.U - P.U), P.V + T * (Q.V - P.V)});
    }
  }
  return Out;
}

inline Ring ClipToConvex(Ring Subject, const Ring& Clip) {
  for (size_t I = 0; I < Clip.size() && !Subject.empty(); ++I)
    Subject = ClipLeftOf(Subject, Clip[I], Clip[(I + 1) % Clip.size()]);
  return Subject;
}

// A regular polygon approximating a circle, counter-clockwise.
inline Ring Circle(double CU, double CV, double R, int N) {
  Ring Points;
  for (int I = 0; I < N; ++I) {
    const double A = 2 * M_PI * I / N;
    Points.push_back({CU + R * std::cos(A), CV + R * std::sin(A)});
  }
  return Points;
}

// The message of the exception F raises, or "" when it raises none.
inline std::string MessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& E) {
    return E.what();
  }
  return "";
}

} // namespace hulvane::testing

namespace hulvane::testing {

// Every vertex lists exactly the edges that end at it, and every chain link is mutual.
inline void ExpectConsistent(const TSpaceBoundary& B, const std::string& Name = "") {
  for (int I = 0; I < B.Edges().Count(); ++I) {
    TSpaceEdge* E = B.Edges().GetEdge(I);
    ASSERT_NE(E->Vertex1(), nullptr) << Name;
    ASSERT_NE(E->Vertex2(), nullptr) << Name;
    EXPECT_TRUE(B.Vertices().Contains(E->Vertex1())) << Name;
    EXPECT_TRUE(B.Vertices().Contains(E->Vertex2())) << Name;
    EXPECT_TRUE(E->Vertex1()->Contains(E)) << Name;
    EXPECT_TRUE(E->Vertex2()->Contains(E)) << Name;
    if (E->NextEdge()) {
      EXPECT_EQ(E->NextEdge()->LastEdge(), E) << Name;
      EXPECT_EQ(E->NextEdge()->Vertex1(), E->Vertex2()) << Name;
    }
    if (E->LastEdge()) {
      EXPECT_EQ(E->LastEdge()->NextEdge(), E) << Name;
      EXPECT_EQ(E->LastEdge()->Vertex2(), E->Vertex1()) << Name;
    }
  }
  for (int I = 0; I < B.Vertices().Count(); ++I) {
    TSpaceVertex* V = B.Vertices().GetVertex(I);
    EXPECT_GT(V->Count(), 0) << "a vertex without edges was left behind" << " " << Name;
    for (int K = 0; K < V->Count(); ++K) EXPECT_TRUE(B.Edges().Contains(V->GetEdge(K))) << Name;
  }
}

// The 2D rings of the boundary's chains, each from its first vertex along the chain.
inline std::vector<Ring> RingsOf(const TSpaceBoundary& B) {
  std::vector<Ring> Rings;
  const auto S = B.Sequences();
  if (!S) return Rings;
  for (int I = 0; I < S->Count(); ++I) {
    Ring R;
    for (TSpaceEdge* E : S->GetSequence(I)->Chain()) R.push_back({E->Vertex1()->Position2D().U, E->Vertex1()->Position2D().V});
    Rings.push_back(R);
  }
  return Rings;
}

// A limit line from From to To in the line boundary's plane, oriented by OrientLimit towards Side
// (given in the plane frame); returns its ends after orienting: the kept side is their left.
inline std::pair<P2, P2> OrientedLimit(TSpaceBoundary& Line, const P2& From, const P2& To, const TMVector& Side) {
  AddLine(Line, {From, To});
  const TMVector S = Line.Transform2Dto3D({Side.X, Side.Y}), O = Line.Transform2Dto3D({0, 0});
  Line.OrientLimit({S.X - O.X, S.Y - O.Y, S.Z - O.Z});
  const TSpaceEdge* L = Line.Edges().GetEdge(0);
  return {{L->Vertex1()->Position2D().U, L->Vertex1()->Position2D().V},
          {L->Vertex2()->Position2D().U, L->Vertex2()->Position2D().V}};
}

// Point-in-polygon sampling over a box: a sample is inside the result when an odd number of its
// chains hold it (the pieces of a clipped region do not overlap); it must be inside exactly where
// Expected says. The grid is offset so that no sample falls on a straight test edge.
inline void ExpectSameInside(const TSpaceBoundary& B, const std::function<bool(const P2&)>& Expected, double U0, double V0,
                             double U1, double V1, const std::string& Name) {
  const auto Rings = RingsOf(B);
  int Wrong = 0;
  for (double U = U0 + 0.01234; U < U1; U += (U1 - U0) / 61)
    for (double V = V0 + 0.00987; V < V1; V += (V1 - V0) / 59) {
      bool In = false;
      for (const Ring& R : Rings)
        if (R.size() >= 3 && InsideRing(R, {U, V})) In = !In;
      if (In != Expected({U, V})) ++Wrong;
    }
  EXPECT_EQ(Wrong, 0) << "samples on the wrong side: " << Name;
}

} // namespace hulvane::testing
