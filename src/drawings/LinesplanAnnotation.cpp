// The lines plan's annotation: each view's grid with its value labels, the contour labels where
// the label lines cross the contours, the label lines and the dragging of their ends, and the
// border with the title block. All of it is polylines lettered by the stroke font.
#include <cmath>
#include <optional>
#include <utility>

#include "drawings/Linesplan.h"
#include "drawings/StrokeFont.h"
#include "foundation/Formatting.h"
#include "kernel/PolylineAlgorithms.h"

namespace hulvane {

namespace {

void Translate(TPolylineList& AList, double DX, double DY, double DZ = 0) {
  for (const auto& Line : AList)
    for (TRPoint* P : *Line) {
      P->X += DX;
      P->Y += DY;
      P->Z += DZ;
    }
}

std::unique_ptr<TPolyline> Segment(double X1, double Y1, double X2, double Y2) {
  auto Line = std::make_unique<TPolyline>();
  Line->Add(X1, Y1, 0);
  Line->Add(X2, Y2, 0);
  return Line;
}

// Draws the list's polylines in one colour, whatever colours they carry.
void DrawInColor(IGraphics& View, const TPolylineList& AList, TColor AColor) {
  View.SetLineColor(AColor);
  for (const auto& Line : AList) Line->NoColorDraw(View);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Grid

void TLinesPlanGrid::SetOffset(const TMVector& Value) {
  // An unchanged value returns before the flag is set, so the cached polylines survive. A changed
  // one only marks them stale; the rebuild waits for the next call of Representation.
  if (Value.X == FOffset.X && Value.Y == FOffset.Y && Value.Z == FOffset.Z) return;
  FOffset = Value;
  FInvalidated = true;
}

void TLinesPlanGrid::SetTextSize(double Value) {
  if (Value == FTextSize) return;
  FTextSize = Value;
  FInvalidated = true;
}

void TLinesPlanGrid::SetShowText(bool Value) {
  if (Value == FShowText) return;
  FShowText = Value;
  FInvalidated = true;
}

void TLinesPlanGrid::SetFlipInY(bool Value) {
  if (Value == FFlipInY) return;
  FFlipInY = Value;
  FInvalidated = true;
}

// The extent in the grid's own coordinates, without the offset. It takes First and Last as the
// lowest and highest line, so the lists must be in ascending order. Flipping negates and swaps
// them: lines from 1 to 5 give -5 to -1. A direction without lines leaves its part of the result
// as TMaxMin sets it up.
TMaxMin TLinesPlanGrid::Size() const {
  TMaxMin Result;
  if (FVerticalLines.Count() > 0) {
    Result.MinX = FVerticalLines.First();
    Result.MaxX = FVerticalLines.Last();
  }
  if (FHorizontalLines.Count() > 0) {
    Result.MinY = FFlipInY ? -FHorizontalLines.Last() : FHorizontalLines.First();
    Result.MaxY = FFlipInY ? -FHorizontalLines.First() : FHorizontalLines.Last();
  }
  return Result;
}

// Both directions must have lines, because each line is drawn from the first to the last line of
// the other direction. The flag is cleared before that check, so a grid with nothing to show is
// not regenerated on every draw.
void TLinesPlanGrid::GenerateRepresentation() {
  FRepresentation.Clear();
  FInvalidated = false;
  if (FHorizontalLines.Count() == 0 || FVerticalLines.Count() == 0) return;
  // The flip is applied before the offset, which therefore counts in drawing coordinates: a
  // horizontal line at 2 with an offset of 10 lies at 12, or at 8 when flipped.
  const double F = FFlipInY ? -1 : 1, OX = FOffset.X, OY = FOffset.Y;
  const double HFirst = F * FHorizontalLines.First() + OY, HLast = F * FHorizontalLines.Last() + OY;
  const double VFirst = FVerticalLines.First() + OX, VLast = FVerticalLines.Last() + OX;
  // Writes the value at the origin and hands back its box, from which the callers centre and place
  // it. One font unit is a tenth of the text size, so at size 100 a capital of 6 units stands 60
  // high.
  const auto Label = [this](double Value, TMaxMin& Box) {
    std::unique_ptr<TPolylineList> Text =
        TextToPolylines(FormatFloatOptionalDecimals(Value, 4), 0, 0, FTextSize / 10, 0);
    Box = Text->MaxMin();
    return Text;
  };
  // The same label goes to both ends of its line, and Translate moves points in place. Without the
  // copy the second shift would be added to the first.
  const auto AddCopy = [this](const TPolylineList& Text, double DX, double DY) {
    std::unique_ptr<TPolylineList> Copy = Text.Copy();
    Translate(*Copy, DX, DY);
    FRepresentation.Transfer(*Copy);
  };
  // Lines closer than their labels are long (the buttocks of a narrow body plan, say) would write
  // the labels over each other: a label that would come within half a letter of the last one
  // written along its edge is left out, its line still drawn.
  const auto Apart = [](std::optional<std::pair<double, double>>& Last, double AFrom, double ATo, double AGap) {
    // With a last label from 0 to 10 and a gap of 2, one starting at 11 is refused and one
    // starting at 12 is written. Both sides are tested because flipped horizontal lines run
    // downwards. A refused label does not replace Last, so the next one is measured against the
    // label really written.
    if (Last && AFrom < Last->second + AGap && ATo > Last->first - AGap) return false;
    Last = std::pair{AFrom, ATo};
    return true;
  };
  // Labels of vertical lines compete for room along X and those of horizontal lines along Y, so
  // each direction keeps its own last span.
  std::optional<std::pair<double, double>> LastAcross, LastUp;
  for (int I = 0; I < FVerticalLines.Count(); ++I) {
    const double V = FVerticalLines.GetLine(I) + OX;
    FRepresentation.Add(Segment(V, HFirst, V, HLast));
    if (!FShowText) continue;
    TMaxMin Box;
    const std::unique_ptr<TPolylineList> Text = Label(FVerticalLines.GetLine(I), Box);
    if (Text->Count() == 0) continue;
    const double H = Box.MaxY - Box.MinY, W = Box.MaxX - Box.MinX, CX = (Box.MinX + Box.MaxX) / 2;
    if (!Apart(LastAcross, V - W / 2, V + W / 2, H / 2)) continue;
    AddCopy(*Text, V - CX, HLast + H / 2);
    AddCopy(*Text, V - CX, HFirst - 3 * H / 2);
  }
  for (int I = 0; I < FHorizontalLines.Count(); ++I) {
    const double U = F * FHorizontalLines.GetLine(I) + OY;
    FRepresentation.Add(Segment(VFirst, U, VLast, U));
    if (!FShowText) continue;
    TMaxMin Box;
    // The label shows the value as stored in the grid, not U: a flipped line at 2 is drawn at -2
    // but still reads 2.
    const std::unique_ptr<TPolylineList> Text = Label(FHorizontalLines.GetLine(I), Box);
    if (Text->Count() == 0) continue;
    const double W = Box.MaxX - Box.MinX, H = Box.MaxY - Box.MinY, CY = (Box.MinY + Box.MaxY) / 2;
    if (!Apart(LastUp, U - H / 2, U + H / 2, H / 2)) continue;
    AddCopy(*Text, VFirst - W - H / 2, U - CY);
    AddCopy(*Text, VLast + H / 2, U - CY);
  }
}

// Drawing and the DXF export both fetch the polylines here, so either one triggers a pending
// rebuild.
const TPolylineList& TLinesPlanGrid::Representation() {
  if (FInvalidated) GenerateRepresentation();
  return FRepresentation;
}

void TLinesPlanGrid::Draw(IGraphics& View) { DrawInColor(View, Representation(), FColor); }

// ---------------------------------------------------------------------------------------------
// Contour labels and label lines

TMMatrix TLinesPlanView::TextFrame() const {
  // The label lines' ends are stored as fractions of the grid's box, and this matrix turns them
  // into drawing coordinates: scale in M[0] and M[5], origin in M[3] and M[7]. With a box from 10
  // to 50 in X and an offset of 5, the fraction 0.5 becomes 0.5 * 40 + 15 = 35. The ends thus keep
  // their relative place when the box changes size.
  const TMaxMin B = PlacedGridBox(Size());
  TMMatrix M{};
  M[0] = B.MaxX - B.MinX;
  M[3] = B.MinX + FOffset.X;
  M[5] = B.MaxY - B.MinY;
  M[7] = B.MinY + FOffset.Y;
  M[10] = 1;
  M[15] = 1;
  return M;
}

// Treats the label line as an upright cutting plane and labels each contour it meets with the Z of
// the crossing. Only the first crossing of a contour gets a label. The plane has no ends, so
// contours beyond the ends of the drawn line are labelled as well.
void TLinesPlanView::AddContourLabels(const TLinesPlanTextIntersect& ALine) {
  const TMMatrix Frame = TextFrame();
  const TMVector E1 = TransformPoint(Frame, {ALine.X1, ALine.Y1, 0});
  const TMVector E2 = TransformPoint(Frame, {ALine.X2, ALine.Y2, 0});
  // The lower end becomes A, so exchanging the two ends of a sloping line gives the same normal.
  const TMVector A = E1.Y < E2.Y ? E1 : E2, B = E1.Y < E2.Y ? E2 : E1;
  const double DX = B.X - A.X, DY = B.Y - A.Y, L = std::hypot(DX, DY);
  if (L == 0) return; // ends that coincide span no cutting plane
  // The normal is the line's direction turned a quarter and brought to length 1, without a Z part,
  // so the contours' heights do not affect where they are cut. A line from (4, 0) to (4, 10) gives
  // the normal (1, 0, 0) and the offset 4, the plane x = 4.
  TMPlane Plane{{DY / L, -DX / L, 0}, 0};
  Plane.Offset = Plane.Normal.X * A.X + Plane.Normal.Y * A.Y;
  for (const auto& Contour : FContours) {
    const std::unique_ptr<TPolyline> Crossings = PolylinePlaneIntersections(Plane, *Contour);
    if (!Crossings || Crossings->Count() == 0) continue;
    const TRPoint& P = *Crossings->First();
    std::unique_ptr<TPolylineList> Text =
        TextToPolylines(FormatFloatOptionalDecimals(P.Z, 3), 0, 0, FContourTextSize / 10, 0);
    if (Text->Count() == 0) continue;
    const TMaxMin Box = Text->MaxMin();
    const double CX = (Box.MinX + Box.MaxX) / 2, CY = (Box.MinY + Box.MaxY) / 2, H = Box.MaxY - Box.MinY;
    const TMVector T = Contour->Frenet(P.T).Tangent;
    // Of the two perpendiculars to the contour this picks the one whose Y is not negative,
    // whichever way the contour runs.
    const TMVector N = T.X >= 0 ? TMVector{-T.Y, T.X, 0} : TMVector{T.Y, -T.X, 0};
    const double Theta = std::atan2(N.Y, N.X), C = std::cos(Theta), S = std::sin(Theta);
    for (const auto& Line : *Text)
      for (TRPoint* Q : *Line) {
        const double X = Q->X * C + Q->Y * S, Y = -Q->X * S + Q->Y * C;
        Q->X = X + P.X - CX + H * N.X;
        Q->Y = Y + P.Y - CY + H * N.Y;
        Q->Z = P.Z;
      }
    FContoursText.Transfer(*Text);
  }
}

// The old labels are cleared before the option is looked at, so switching the contour text off
// also empties the list that drawing and the DXF export read.
void TLinesPlanView::BuildContourText() {
  FContoursText.Clear();
  FInvalidatedText = false;
  if (!FShowContourText) return;
  AddContourLabels(FTextIntersect1);
  AddContourLabels(FTextIntersect2);
}

void TLinesPlanView::Draw(IGraphics& View) {
  if (FLinesPlan->Grid()) FGrid.Draw(View);
  Refresh();
  DrawInColor(View, FContours, FColor);
  DrawInColor(View, FContoursText, FColor);
  DrawInColor(View, FSurfaceBorders, FSurfaceBorderColor);
  DrawInColor(View, FAdditionalCurves, FSurfaceBorderColor);
  // The option covers the lines and their handles only; the labels made from them have been drawn
  // above either way.
  if (!FLinesPlan->ShowContourTextLines()) return;
  const TMMatrix Frame = TextFrame();
  for (const TLinesPlanTextIntersect* L : {&FTextIntersect1, &FTextIntersect2}) {
    const TMVector P1 = TransformPoint(Frame, {L->X1, L->Y1, 0});
    const TMVector P2 = TransformPoint(Frame, {L->X2, L->Y2, 0});
    View.SetLineColor(FLinesPlan->ContourIntersectColor());
    View.Line(P1.X, P1.Y, P2.X, P2.Y);
    // The colour is set again for each handle, so that only the selected end stands out while the
    // line and the other end keep the normal colour.
    View.SetLineColor(L->Select1 ? FLinesPlan->SelectColor() : FLinesPlan->ContourIntersectColor());
    View.EditHandle(P1.X, P1.Y, 100, eiCircle);
    View.SetLineColor(L->Select2 ? FLinesPlan->SelectColor() : FLinesPlan->ContourIntersectColor());
    View.EditHandle(P2.X, P2.Y, 100, eiCircle);
  }
}

bool TLinesPlanView::Selected() const {
  return FTextIntersect1.Select1 || FTextIntersect1.Select2 || FTextIntersect2.Select1 || FTextIntersect2.Select2;
}

void TLinesPlanView::SelectNone() {
  FTextIntersect1.Select1 = FTextIntersect1.Select2 = false;
  FTextIntersect2.Select1 = FTextIntersect2.Select2 = false;
}

// Takes the first end within reach, in the order of the table, and leaves Action alone on a miss.
// It does not clear flags set earlier, so SelectNone has to run first if the new end is to be the
// only one selected.
bool TLinesPlanView::SelectPoint(IGraphics& View, int X, int Y, TSelectAction& Action) {
  const TMMatrix Frame = TextFrame();
  struct TEnd {
    double U, V;
    bool* Flag;
  };
  const TEnd Ends[] = {{FTextIntersect1.X1, FTextIntersect1.Y1, &FTextIntersect1.Select1},
                       {FTextIntersect1.X2, FTextIntersect1.Y2, &FTextIntersect1.Select2},
                       {FTextIntersect2.X1, FTextIntersect2.Y1, &FTextIntersect2.Select1},
                       {FTextIntersect2.X2, FTextIntersect2.Y2, &FTextIntersect2.Select2}};
  for (const TEnd& E : Ends) {
    // Distances are compared on the screen, so the reach in pixels is the same at every zoom.
    const TPoint S = View.WorldToScreen(TransformPoint(Frame, {E.U, E.V, 0}));
    if (std::hypot(double(S.X - X), double(S.Y - Y)) < FLinesPlan->SelectDistance()) {
      *E.Flag = true;
      Action = saMouseDrag;
      return true;
    }
  }
  return false;
}

// Moves the selected end to the mouse position and stores it as fractions of the grid's box again.
// If several ends are flagged, only the first in the order below moves.
bool TLinesPlanView::DoEdit(int X, int Y, IGraphics& View) {
  if (!Selected()) return false;
  const TMVector W = View.ScreenToWorld(X, Y);
  const TMMatrix Frame = TextFrame();
  // The inverse of the frame, axis by axis; an axis of no extent keeps the end where it is.
  const auto Back = [](double Value, double Scale, double Origin, double Old) {
    return Scale != 0 ? (Value - Origin) / Scale : Old;
  };
  const auto Move = [&](double& U, double& V) {
    U = Back(W.X, Frame[0], Frame[3], U);
    V = Back(W.Y, Frame[5], Frame[7], V);
  };
  if (FTextIntersect1.Select1) Move(FTextIntersect1.X1, FTextIntersect1.Y1);
  else if (FTextIntersect1.Select2) Move(FTextIntersect1.X2, FTextIntersect1.Y2);
  else if (FTextIntersect2.Select1) Move(FTextIntersect2.X1, FTextIntersect2.Y1);
  else Move(FTextIntersect2.X2, FTextIntersect2.Y2);
  // Only the labels depend on the ends, so the contours themselves are not marked for rebuilding.
  FInvalidatedText = true;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Border and title block

void TLinesPlanBorder::SetSize(const TMaxMin& Value) {
  if (Value.MinX == FSize.MinX && Value.MaxX == FSize.MaxX && Value.MinY == FSize.MinY &&
      Value.MaxY == FSize.MaxY && Value.MinZ == FSize.MinZ && Value.MaxZ == FSize.MaxZ)
    return;
  FSize = Value;
  FInvalidated = true;
}

void TLinesPlanBorder::SetShowInfoBox(bool Value) {
  if (Value == FShowInfoBox) return;
  FShowInfoBox = Value;
  FInvalidated = true;
}

void TLinesPlanBorder::GenerateBorder() {
  FBorderLines.Clear();
  FInvalidated = false;
  // A size whose minimum exceeds its maximum holds nothing, and the border then stays empty.
  if (FSize.MinX > FSize.MaxX || FSize.MinY > FSize.MaxY) return;
  const TMaxMin Body = PlacedGridBox(FLinesPlan->BodyPlan().Size());
  const double D = Body.MaxX - Body.MinX;
  // The title block is as wide as the body plan. Except in the lpRight layout, the outline grows
  // by that width to make room: with MaxX at 100 and D at 16, R is 116 and the block spans 100 to
  // 116. In lpRight R stays 100 and the block spans 84 to 100, inside the given size.
  const bool Widen = FShowInfoBox && FLinesPlan->Layout() != lpRight;
  const double R = FSize.MaxX + (Widen ? D : 0);
  auto Outline = std::make_unique<TPolyline>();
  Outline->Add(FSize.MinX, FSize.MinY, 0);
  Outline->Add(R, FSize.MinY, 0);
  Outline->Add(R, FSize.MaxY, 0);
  Outline->Add(FSize.MinX, FSize.MaxY, 0);
  Outline->Add(FSize.MinX, FSize.MinY, 0);
  FBorderLines.Add(std::move(Outline));
  if (!FShowInfoBox) return;
  TMaxMin Block;
  Block.MinX = R - D;
  Block.MaxX = R;
  Block.MinY = FSize.MinY;
  // The block's height follows from its width, so its proportions stay fixed: a width of 16 gives
  // a height of 10.
  Block.MaxY = FSize.MinY + D / 1.6;
  Block.MinZ = Block.MaxZ = 0;
  std::unique_ptr<TPolylineList> Lines = BuildInformationBox(Block);
  FBorderLines.Transfer(*Lines);
}

const TPolylineList& TLinesPlanBorder::BorderLines() {
  if (FInvalidated) GenerateBorder();
  return FBorderLines;
}

void TLinesPlanBorder::Draw(IGraphics& View) { DrawInColor(View, BorderLines(), clWhite); }

// Everything is laid out in fractions of the rectangle, counted from its lower left corner, so the
// block scales with the size it is given.
std::unique_ptr<TPolylineList> BuildInformationBox(const TMaxMin& Rectangle) {
  auto Result = std::make_unique<TPolylineList>();
  const double X0 = Rectangle.MinX, Y0 = Rectangle.MinY;
  const double W = Rectangle.MaxX - Rectangle.MinX, H = Rectangle.MaxY - Rectangle.MinY;
  const auto X = [&](double U) { return X0 + U * W; };
  const auto Y = [&](double V) { return Y0 + V * H; };
  auto Outline = std::make_unique<TPolyline>();
  for (const auto& [U, V] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}})
    Outline->Add(X(U), Y(V), 0);
  Result->Add(std::move(Outline));
  for (const double V : {0.75, 0.55, 0.1, 0.2}) Result->Add(Segment(X(0), Y(V), X(1), Y(V)));
  Result->Add(Segment(X(0.75), Y(0), X(0.75), Y(0.1)));
  Result->Add(Segment(X(0.5), Y(0.1), X(0.5), Y(0.2)));
  struct TBoxText {
    const char* Text;
    double U0, U1, V0, V1;
  };
  // Each text has a box U0 to U1 by V0 to V1 that must keep clear of the rules drawn above:
  // "Sheet:" starts at 0.76, just right of the divider at 0.75.
  static const TBoxText Texts[] = {{"Hulvane", 0.05, 0.95, 0.8, 0.95}, {"Lines Plan", 0.05, 0.95, 0.6, 0.7},
                                   {"Notes:", 0.01, 0.1, 0.5, 0.53},   {"Drawn By:", 0.01, 0.1, 0.07, 0.09},
                                   {"Sheet:", 0.76, 0.85, 0.07, 0.09}, {"Scale:", 0.01, 0.1, 0.17, 0.19},
                                   {"Date:", 0.51, 0.6, 0.17, 0.19}};
  for (const TBoxText& T : Texts) {
    std::unique_ptr<TPolylineList> Text = TextToPolylines(T.Text, 0, 0, 1, 0);
    const TMaxMin TB = Text->MaxMin();
    const double TW = TB.MaxX - TB.MinX, TH = TB.MaxY - TB.MinY;
    const double BW = (T.U1 - T.U0) * W, BH = (T.V1 - T.V0) * H;
    // The smaller of the two scales wins, so the text fits its box both ways without distortion.
    // In a box of 20 by 3, a text of 30 by 6 is scaled by 0.5 for its height, one of 60 by 6 by a
    // third for its width. A text without height gets 0, which avoids the division.
    double S = TH > 0 ? BH / TH : 0;
    if (TW > 0 && BW / TW < S) S = BW / TW;
    const double CX = (TB.MinX + TB.MaxX) / 2, CY = (TB.MinY + TB.MaxY) / 2;
    const double BX = X((T.U0 + T.U1) / 2), BY = Y((T.V0 + T.V1) / 2);
    for (const auto& Line : *Text)
      for (TRPoint* P : *Line) {
        // The text's centre is moved to the origin before scaling; otherwise the scaling would
        // also shift the text away from the middle of its box.
        P->X = (P->X - CX) * S + BX;
        P->Y = (P->Y - CY) * S + BY;
      }
    Result->Transfer(*Text);
  }
  return Result;
}

} // namespace hulvane
