/*
 * Turns points clicked in the view, or a typed position, into a new space division and adds it to
 * the geometry list. One clicked point gives a flat division, two or more give a shaped one in
 * either plane from ShapePlanes, and the context actions offer whichever fits the count. Limits
 * are gathered beforehand, typed or picked, in FTexts and FGeometries, which are indexed by limit.
 * Each creation route ends in Finish, which copies those limits to the division, hands it to the
 * list and resets the operation.
 */
#include "spaces/GeoSpaceDivisionCreator.h"

#include "controls/ZtActions.h"
#include "foundation/Formatting.h"
#include "kernel/Curve.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/operations/GeoOperation.h"

namespace hulvane {

// Opposite limits share one set, so aft and forward accept the same entities. The default branch
// serves dlLower and dlUpper, whose set admits deDeck where the other limits' sets do not.
TGeoDivisionEnumerations LimitSet(TGeoDivisionLimit ALimit) {
  switch (ALimit) {
  case dlWithin: return WithinSet;
  case dlAft:
  case dlForward: return LongitudinalLimitSet;
  case dlPort:
  case dlStarboard: return TransverseLimitSet;
  default: return VerticalLimitSet;
  }
}

// Rounds to three decimals: 12.34567 becomes "12.346".
std::string ClickedPositionText(double AValue) { return Format("%.3f", AValue); }

TGeoSpaceDivisionCreator::TGeoSpaceDivisionCreator(TGeometryList* AList) : TGeoDraggablePolylineCreator(AList) {
  FStyle.Include(gsKeyEvents);
}

void TGeoSpaceDivisionCreator::InitialiseOptions() {
  TGeoDraggablePolylineCreator::InitialiseOptions();
  // Set after the inherited call so that these values stand whatever the base chooses. ResetEntity
  // repeats the click style for the same reason.
  FClickStyle = csMultiClick;
  FMinimumPointsStyle = 1;
}

void TGeoSpaceDivisionCreator::ResetEntity() {
  TGeoDraggablePolylineCreator::ResetEntity();
  FClickStyle = csMultiClick;
}

void TGeoSpaceDivisionCreator::ResetOperation(TGeoDraggableFinishRequest FinishRequest) {
  // During a pick every request only cancels the pick (and the clicked points with it).
  TGeoDraggablePolylineCreator::ResetOperation(Picking() ? dfrReset : FinishRequest);
}

void TGeoSpaceDivisionCreator::MouseUp(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A release during a limit pick brings up no bar, since the clicked points are not being
  // finished then.
  if (Button == mbLeft && ClickedCount() > 0 && !Picking()) ShowContextBar();
  TGeoDraggablePolylineCreator::MouseUp(View, Button, Shift, X, Y);
}

void TGeoSpaceDivisionCreator::CollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions&,
                                                     bool& AExclusiveActions) {
  AExclusiveActions = true;
  if (ClickedCount() == 1) {
    AContextActions.Add(160, [this](TObject*) { CreateFlat(); });
  } else if (ClickedCount() >= 2) {
    // The init captures below copy the planes under their own names, because a structured binding
    // cannot be captured directly before C++20.
    const auto [First, Second] = ShapePlanes();
    const auto Image = [](TOrthogonalPlane P) { return P == opXY ? 89 : P == opYZ ? 90 : 91; };
    AContextActions.Add(Image(First), [this, First = First](TObject*) { CreateShaped(First); });
    AContextActions.Add(Image(Second), [this, Second = Second](TObject*) { CreateShaped(Second); });
  }
}

IGeometryEditFrame* TGeoSpaceDivisionCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateDivisionFrame", *this, AOwner);
}

double TGeoSpaceDivisionCreator::Coordinate(int AIndex, int AAxis) const {
  const TRPoint& P = *FClickedPoints->GetPoint(AIndex);
  return AAxis == 0 ? P.X : AAxis == 1 ? P.Y : P.Z;
}

// Needs exactly one clicked point and keeps only its coordinate on the position axis; the other
// two are dropped.
TGeoSpaceDivision* TGeoSpaceDivisionCreator::CreateFlat() {
  if (ClickedCount() != 1) return nullptr;
  auto Division = NewDivision();
  Division->SetPosition(ClickedPositionText(Coordinate(0, PositionAxis())));
  return Finish(std::move(Division));
}

TGeoSpaceDivision* TGeoSpaceDivisionCreator::CreateShaped(TOrthogonalPlane APlane) {
  if (ClickedCount() < 2) return nullptr;
  const auto [First, Second] = ShapePlanes();
  if (APlane != First && APlane != Second) return nullptr;
  // The running axis of the profile: the plane's axis other than the division's own.
  const int Own = PositionAxis();
  // With PositionAxis 2 in the default plane, Along is 0: clicks (10, 0, 5) and (20, 0, 6) give
  // position "5.000" and shape points 10/5 and 20/6.
  int Along = 0;
  switch (APlane) {
  case opXY: Along = Own == 0 ? 1 : 0; break;
  case opYZ: Along = Own == 1 ? 2 : 1; break;
  default: Along = Own == 2 ? 0 : 2; break;
  }
  auto Division = NewDivision();
  // Must come before the points are added, since SetPosition is ignored once the division has a
  // shape.
  Division->SetPosition(ClickedPositionText(Coordinate(0, Own)));
  Division->SetShapePlane(APlane);
  for (int I = 0; I < ClickedCount(); ++I) Division->Shape().Add(Coordinate(I, Along), Coordinate(I, Own));
  return Finish(std::move(Division));
}

TGeoSpaceDivision* TGeoSpaceDivisionCreator::CreateAtPosition(const std::string& APosition) {
  auto Division = NewDivision();
  Division->SetPosition(APosition);
  return Finish(std::move(Division));
}

// Takes ownership and passes it to the list, so the returned pointer is not the caller's to
// delete. Without a list the division is destroyed and nullptr returned.
TGeoSpaceDivision* TGeoSpaceDivisionCreator::Finish(std::unique_ptr<TGeoSpaceDivision> ADivision) {
  if (FOwner == nullptr) return nullptr;
  for (TGeoDivisionLimit L : CopyOrder()) {
    if (TGeometry* G = LimitGeometry(L)) {
      // A limit refers to its entity by name, so an unnamed one must be given a name before
      // GetName is read.
      TGeoSpaceDivision::EnsureReferenceName(*G);
      ADivision->SetLimit(L, G->GetName());
    } else if (!FTexts[L].empty()) {
      ADivision->SetLimit(L, FTexts[L]);
    }
  }
  auto* Added = static_cast<TGeoSpaceDivision*>(FOwner->Add(std::move(ADivision)));
  Added->Update(true);
  Added->Draw();
  FOwner->Redraw();
  ResetOperation(dfrReset);
  UpdateFrame();
  return Added;
}

bool TGeoSpaceDivisionCreator::ValidateParameter(TGeoSpaceParameterType AParameter, const std::string& AValue) const {
  return TGeoSpaceDivision::ValidateParameter(DivisionClass(), AParameter, AValue, FOwner);
}

// Entities are held by serial id, not pointer, so one deleted after it was picked leaves no
// dangling pointer. Zero means no entity is chosen.
TGeometry* TGeoSpaceDivisionCreator::LimitGeometry(TGeoDivisionLimit ALimit) const {
  return FGeometries[ALimit] == 0 || FOwner == nullptr ? nullptr : FOwner->FindBySerialId(FGeometries[ALimit]);
}

void TGeoSpaceDivisionCreator::SetLimitText(TGeoDivisionLimit ALimit, const std::string& AText) {
  if (AText.empty() || AText == FTexts[ALimit]) return;
  TGeometry* Named = FOwner != nullptr ? FOwner->GetObjectByName(AText) : nullptr;
  if (Named != nullptr) {
    // A name the limit accepts binds the entity; the name of an unsuitable entity clears both the
    // binding and the text.
    if (TGeoSpaceDivision::AcceptsReference(*Named, LimitSet(ALimit))) {
      FGeometries[ALimit] = Named->SerialId();
      FTexts[ALimit] = Named->GetName();
    } else {
      FGeometries[ALimit] = 0;
      FTexts[ALimit].clear();
    }
  } else {
    FTexts[ALimit] = AText;
  }
  UpdateFrame();
}

void TGeoSpaceDivisionCreator::SetLimitGeometry(TGeoDivisionLimit ALimit, TGeometry* AGeometry) {
  if (AGeometry == nullptr || AGeometry == LimitGeometry(ALimit) ||
      !TGeoSpaceDivision::AcceptsReference(*AGeometry, LimitSet(ALimit)))
    return;
  FGeometries[ALimit] = AGeometry->SerialId();
  // The "Unnamed" text is only a label for the frame: the entity itself stays unnamed until Finish
  // names it.
  FTexts[ALimit] = AGeometry->HasName() ? AGeometry->GetName() : "Unnamed " + AGeometry->EntityName();
  UpdateFrame();
}

void TGeoSpaceDivisionCreator::StartLimitSelection(TGeoDivisionEnumerations AOptions, TGeoDivisionLimit ALimit) {
  // The filter and the pick callback read these members when they run, so both must be set before
  // the selection starts.
  FSelectionOptions = AOptions;
  FSelectionLimit = ALimit;
  StartSelection({&GeometryBaseClass()},
                 [this](TGeometry& G) { return TGeoSpaceDivision::AcceptsReference(G, FSelectionOptions); },
                 [this](TGeometry* G) { AssignPickedLimit(G); });
}

void TGeoSpaceDivisionCreator::AssignPickedLimit(TGeometry* AGeometry) { SetLimitGeometry(FSelectionLimit, AGeometry); }

void TGeoSpaceDivisionCreator::EnumerateReferences(TGeoDivisionEnumerations AOptions,
                                                   std::vector<std::string>& AStrings) const {
  AStrings.clear();
  if (FOwner == nullptr) return;
  // Adds the deNamed bit to the caller's set: WithinSet, 47, becomes 559.
  const TGeoDivisionEnumerations Options = AOptions | DivisionSet({deNamed});
  for (TGeometry* G : *FOwner)
    if (G != nullptr && TGeoSpaceDivision::AcceptsReference(*G, Options)) AStrings.push_back(G->GetName());
}

} // namespace hulvane
