/*
 * Wraps a ship's decks, transverse bulkheads and longitudinal bulkheads as document entities: each
 * entity owns a division object that holds the texts of position, limits and shape, and computes
 * the cut outline. Edits go through the entity, which records undo, writes the text into the
 * division and, if that invalidated it, announces the change; the rebuild itself waits until
 * UpdateData is called for drawing, bounds or area. Limits exist twice, as text in the division
 * and as a bound reference to another entity, and FReferencesRequireConnection says which of the
 * two is in force. During a rebuild the entity also answers the division's questions about names,
 * extents and frames from its owner list. The rest serves script commands, mouse picking of a
 * limit, file storage and the rules of the edit frame.
 */
#include "spaces/GeoSpaceDivision.h"

#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>

#include "entities/curves/GeoFrames.h"
#include "entities/curves/GeoPlane.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/PolylineList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryReferences.h"
#include "model/GeometryRename.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "script/Parser.h"
#include "spaces/GeoSpaceDivisionCreator.h"
#include "view3d/OpenGLView.h"
#include "view3d/OpenGLViewCore.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

// Whether the object's class or one of its ancestors has that name. The surfaces and the curve
// network live in libraries this one does not link; their classes are known by name.
bool IsOfClassNamed(const TObject& AObject, const char* AName) {
  for (const TClassDescriptor* C = &AObject.ClassType(); C != nullptr; C = C->Parent)
    if (std::strcmp(C->Name, AName) == 0) return true;
  return false;
}

bool IsAnyOf(const TObject& AObject, std::initializer_list<const char*> ANames) {
  for (const char* N : ANames)
    if (IsOfClassNamed(AObject, N)) return true;
  return false;
}

// The two enumerations are separate types, so the mapping is spelled out. dlUpper is served by the
// default branch, which means that a new limit added without its own case would silently read and
// write the upper limit.
TSpaceLimit DataLimit(TGeoDivisionLimit ALimit) {
  switch (ALimit) {
  case dlWithin: return slWithin;
  case dlForward: return slForwrd;
  case dlAft: return slAft;
  case dlPort: return slPort;
  case dlStarboard: return slStarboard;
  case dlLower: return slLower;
  default: return slUpper;
  }
}

// A set is a bit mask with one bit per enumeration element: the element with value 3 is tested
// with 1 << 3 = 8.
bool Has(TGeoDivisionEnumerations ASet, TGeoDivisionEnumeration AElement) { return (ASet & (1u << AElement)) != 0; }

// The text of an assigned or passed value: a string as it is, a number in the language's text.
std::string VariableText(const TVariable& AValue) {
  return AValue.VarType() == vtString || AValue.VarType() == vtText ? AValue.StringValue() : AValue.AsString();
}

// The entity an alias refers to; nullptr after an error on the command.
TGeometry* AliasedGeometry(TCommand& ACommand, const TVariable& AValue) {
  const TAlias Alias = AValue.AliasValue();
  if (Alias.Instance == nullptr) {
    ACommand.Error("Geometry expected but a null value was passed as a parameter");
    return nullptr;
  }
  auto* G = dynamic_cast<TGeometry*>(Alias.Instance);
  if (G == nullptr)
    ACommand.Error("Geometry expected but a " + std::string(Alias.Instance->ClassName()) + " was passed as a parameter");
  return G;
}

// Class descriptor shared by the three kinds: TEntity is the document entity to create, TData the
// division class whose name identifies it. FWord is the script constructor and FCommand the
// interactive creation command. The strings are kept as bare pointers, so they must outlive the
// descriptor, as the literals passed below do.
template <class TEntity, class TData>
class TDivisionClass : public TGeometryClassOf<TEntity> {
public:
  TDivisionClass(const char* AEntityName, int AIcon, const char* AWord, const char* ACommand)
      : FEntityName(AEntityName), FIcon(AIcon), FWord(AWord), FCommand(ACommand) {}
  std::string DataClassName() const override { return TData::ClassInfo.Name; }
  std::string EntityName() const override { return FEntityName; }
  int IconIndex() const override { return FIcon; }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    // An identifier query only asks whether the word is known, so it is answered without creating
    // anything. The comparison ignores case.
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && UpperCase(ACommand.First()->Name()) == UpperCase(FWord)) ACommand.Return(iqClass);
      return;
    }
    if (ACommand.Match(FCommand) == cmMatchAll) {
      // The interactive creator needs a document with a view; a list without one (a batch run)
      // leaves the command to others, and so unmatched.
      if (DivisionCreatorHook() && DivisionCreatorHook()(TEntity::ClassInfo, GeoList)) ACommand.Return();
      return;
    }
    // The script forms are tried from the shortest: the word alone puts the division at "0", then
    // a position as (f) or (s), then a position with the entity it lies within. A failed match may
    // still have processed the command, hence the Processed checks between the attempts.
    const std::string Word = FWord;
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew(Word, Created, false)) {
      ACommand.Return(MakeAlias(&GeoList, Add(GeoList, "0", nullptr)));
      return;
    }
    if (ACommand.Processed()) return;
    for (const char* Form : {"(f)", "(s)"}) {
      if (ACommand.MatchNew(Word + Form, Created, false)) {
        const std::string Position = VariableText(*Created->First()->Parameters().GetVariable(0));
        ACommand.Return(MakeAlias(&GeoList, Add(GeoList, Position, nullptr)));
        return;
      }
      if (ACommand.Processed()) return;
    }
    if (ACommand.MatchNew(Word + "(fa)", Created, false)) {
      const TVariables& P = Created->First()->Parameters();
      // The alias is checked before Add runs, so a null or a wrong object ends with the error and
      // leaves no half-made division in the list.
      TGeometry* Within = AliasedGeometry(ACommand, *P.GetVariable(1));
      if (Within == nullptr) return;
      ACommand.Return(MakeAlias(&GeoList, Add(GeoList, VariableText(*P.GetVariable(0)), Within)));
    }
  }

private:
  // Creates the entity, puts it in the list and returns the list's pointer; ownership passes to
  // the list. The style and the position are set before the list sees the entity.
  static TGeometry* Add(TGeometryList& AList, const std::string& APosition, TGeometry* AWithin) {
    auto Entity = std::make_unique<TEntity>();
    TGeomStyles Styles = Entity->Style();
    Styles.Include(gsDoNotPurge);
    Entity->SetStyle(Styles);
    Entity->SetPosition(APosition);
    auto* Added = static_cast<TEntity*>(AList.Add(std::move(Entity)));
    // The limit is passed on as a name, so an entity that has none must be given one first. This
    // is done after the list has taken the division, because names are looked up in the owner.
    if (AWithin != nullptr) {
      TGeoSpaceDivision::EnsureReferenceName(*AWithin);
      Added->SetWithin(AWithin->GetName());
    }
    return Added;
  }

  const char* FEntityName;
  int FIcon;
  const char* FWord;
  const char* FCommand;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Shape point accessors

TSpaceDivisionOffset& TGeoSpaceShapePoint::Data() const { return *FDivision->Division().Shape().GetPosition(FIndex); }
// A shape point stores no values, only the index that Data looks up again in the division's shape
// at each call. It must therefore be used only while that index exists.
std::string TGeoSpaceShapePoint::Position() const { return Data().Position(); }
std::string TGeoSpaceShapePoint::Offset() const { return Data().Offset(); }
// Only marks the division for rebuilding. Undo and the change notice are left to the caller, which
// calls ModifyUndo before and DataChanged after, as ApplyDivisionShapeRows does.
void TGeoSpaceShapePoint::SetPosition(const std::string& AValue) {
  Data().SetPosition(AValue);
  FDivision->Division().Invalidate();
}
void TGeoSpaceShapePoint::SetOffset(const std::string& AValue) {
  Data().SetOffset(AValue);
  FDivision->Division().Invalidate();
}
bool TGeoSpaceShapePoint::ValidatePosition(const std::string& AValue) const { return Data().ValidatePosition(AValue); }
bool TGeoSpaceShapePoint::ValidateOffset(const std::string& AValue) const { return Data().ValidateOffset(AValue); }

int TGeoSpaceShapePoints::Count() const { return FDivision->Division().Shape().Count(); }

// Hands out the one FPoint member moved to the asked index, not a separate object per point. After
// GetPoint(0) and GetPoint(1) both pointers address point 1, so finish with one point before
// asking for the next. An index out of range gives nullptr.
TGeoSpaceShapePoint* TGeoSpaceShapePoints::GetPoint(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  FPoint.FIndex = Index;
  return &FPoint;
}

// Points are held as text, so numbers are formatted first, with '.' as the decimal sign so that
// the text does not depend on regional settings.
void TGeoSpaceShapePoints::Add(double APosition, double AOffset) {
  Add(FormatFloatOptionalDecimals(APosition, 4, '.'), FormatFloatOptionalDecimals(AOffset, 4, '.'));
}

void TGeoSpaceShapePoints::Add(const std::string& APosition, const std::string& AOffset) {
  FDivision->Division().Shape().Add(APosition, AOffset);
}

// An index out of range is ignored and does not invalidate the division.
void TGeoSpaceShapePoints::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FDivision->Division().Shape().Delete(Index);
  FDivision->Division().Invalidate();
}

void TGeoSpaceShapePoints::Clear() {
  FDivision->Division().Shape().Clear();
  FDivision->Division().Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Life

TGeoSpaceDivision::TGeoSpaceDivision() : FShape(std::make_unique<TGeoSpaceShapePoints>(this)) {
  // FDivision is still null here: the constructor of the concrete kind supplies it through
  // Initialise. Members that can run before that, such as GetName and SetColor, test for it.
  FStyle.Include(gsCopy);
  FStyle.Include(gsMouseEvents);
}

// The order matters: the shape list reaches the division through this entity, and the reference
// callbacks write into the division, so both go before FDivision does.
TGeoSpaceDivision::~TGeoSpaceDivision() {
  FShape.reset();
  for (int L = dlUpper; L >= dlWithin; --L) FReferences[L].reset();
  FDivision.reset();
}

// Called once from the constructor of each kind, with the division that fits it. A reference is
// made for Within and for each limit the kind has; the other slots of FReferences stay null, and
// that null is how Reference, Limit and SetLimit recognise a limit that does not apply.
void TGeoSpaceDivision::Initialise(std::unique_ptr<TSpaceDivision> ADivision) {
  FDivision = std::move(ADivision);
  FDivision->SetManager(this);
  FDivision->SetTranslucency(100);
  std::vector<TGeoDivisionLimit> Limits{dlWithin};
  for (TGeoDivisionLimit L : KindLimits()) Limits.push_back(L);
  for (TGeoDivisionLimit L : Limits) {
    auto R = std::make_unique<TGeometryReference>(this);
    R->OnInvalidating = [this](TGeometry* G, TGeometryReference* Ref) { ReferenceInvalidating(G, Ref); };
    R->OnDeleting = [this](TGeometry* G, TGeometryReference* Ref) { ReferenceDeleting(G, Ref); };
    FReferences[L] = std::move(R);
  }
  // The base setter is called by its qualified name because the colour comes from the division:
  // the override would write it straight back and ask for a redraw.
  TGeoDraggableCurve::SetColor(FDivision->Color());
}

TGeoDeckDivision::TGeoDeckDivision() { Initialise(std::make_unique<TSpaceDeckSurface>()); }
TGeoTransverseDivision::TGeoTransverseDivision() { Initialise(std::make_unique<TSpaceTransverseSurface>()); }
TGeoLongitudinalDivision::TGeoLongitudinalDivision() { Initialise(std::make_unique<TSpaceLongitudinalSurface>()); }

void TGeoSpaceDivision::Assign(const TGeometry& AGeometry) {
  TGeoDraggableCurve::Assign(AGeometry);
  const auto* Other = dynamic_cast<const TGeoSpaceDivision*>(&AGeometry);
  // The classes must be identical, not merely related, for the static casts below to be valid.
  // With a different kind only the base part is copied.
  if (Other == nullptr || &Other->ClassType() != &ClassType()) return;
  if (auto* D = dynamic_cast<TSpaceDeckSurface*>(FDivision.get()))
    D->Assign(static_cast<const TSpaceDeckSurface&>(*Other->FDivision));
  else if (auto* T = dynamic_cast<TSpaceTransverseSurface*>(FDivision.get()))
    T->Assign(static_cast<const TSpaceTransverseSurface&>(*Other->FDivision));
  else if (auto* Lg = dynamic_cast<TSpaceLongitudinalSurface*>(FDivision.get()))
    Lg->Assign(static_cast<const TSpaceLongitudinalSurface&>(*Other->FDivision));
  // The texts now come from the other division while the references are still bound to this one's
  // former limits, so they must be bound again by name before they are trusted.
  FReferencesRequireConnection = true;
}

// ---------------------------------------------------------------------------------------------
// Properties

std::string TGeoSpaceDivision::GetName() const { return FDivision ? FDivision->Name() : TGeoDraggableCurve::GetName(); }

// The name is held by the base and by the division, and GetName reads the division's. The callback
// writes that second copy as part of the rename, so the two do not drift apart.
void TGeoSpaceDivision::SetName(const std::string& Value) {
  RenameWithWrappedData(*this, Value, [this, &Value] { FDivision->SetName(Value); });
}

std::string TGeoSpaceDivision::GetTreeName() const {
  const std::string Base = TGeoDraggableCurve::GetTreeName();
  const std::string P = Position();
  // A numeric position is shown as its value with three decimals and the axis letter: a base name
  // "D1" at 2.5 with the letter Z gives "D1 (2.500Z)". Other text, such as a frame position, is
  // shown as typed.
  if (IsNumberString(P)) {
    // The format string is put together by character because the axis letter is part of it; the
    // closing '\0' is required, as the array is not a string literal.
    const char Format3[] = {'%', 's', ' ', '(', '%', '0', '.', '3', 'f', AxisLetter(), ')', '\0'};
    return Format(Format3, Base, FDivision->Reference(slPosition)->Value());
  }
  return Format("%s (%s)", Base, P);
}

void TGeoSpaceDivision::SetColor(TColor Value) {
  TGeoDraggableCurve::SetColor(Value);
  // The base constructor can set a colour before Initialise has supplied the division.
  if (FDivision) FDivision->SetColor(Value);
  Redraw();
}

// Ignored while the shape has points, since their offsets then place the division. The comparison
// is on text, so changing "2.5" to "2.50" counts as an edit and records an undo step.
void TGeoSpaceDivision::SetPosition(const std::string& AValue) {
  if (FDivision->Shape().Count() > 0) return;
  if (AValue == FDivision->Position()) return;
  ModifyUndo();
  FDivision->SetPosition(AValue);
  DataChanged();
}

// Returns nullptr for a limit this kind does not have; the array keeps ownership.
TGeometryReference* TGeoSpaceDivision::Reference(TGeoDivisionLimit ALimit) const { return FReferences[ALimit].get(); }

// A bound entity's current name wins over the stored text, so a limit follows a renamed entity
// even before the next rebuild.
std::string TGeoSpaceDivision::Limit(TGeoDivisionLimit ALimit) const {
  TGeometryReference* R = Reference(ALimit);
  if (R == nullptr) return {};
  // Until the references are bound again (after a load, an assign or an undo) the texts are
  // what the division holds; a binding left from before would read a limit it no longer has.
  if (!FReferencesRequireConnection)
    if (TGeometry* G = R->BoundGeometry()) return G->GetName();
  return FDivision->ReferenceText(DataLimit(ALimit));
}

// Stores the text and binds the reference in one step, so that both agree. Text that names no
// entity, such as "3.2", binds nothing and remains as text. A limit the kind lacks is ignored, and
// an unchanged text records no undo.
void TGeoSpaceDivision::SetLimit(TGeoDivisionLimit ALimit, const std::string& AValue) {
  TGeometryReference* R = Reference(ALimit);
  if (R == nullptr) return;
  if (AValue != FDivision->ReferenceText(DataLimit(ALimit))) {
    ModifyUndo();
    // The lookup needs an owner. An entity not yet in a list keeps just the text, and the flag set
    // at the end has it bound later.
    TGeometry* Target = Owner() != nullptr && !AValue.empty() ? Owner()->GetObjectByName(AValue) : nullptr;
    R->SetGeometry(Target);
    FDivision->SetReferenceText(DataLimit(ALimit), AValue);
    DataChanged();
  }
  if (Owner() == nullptr) FReferencesRequireConnection = true;
}

void TGeoSpaceDivision::SetShapePlane(TOrthogonalPlane AValue) {
  if (AValue == ShapePlane()) return;
  ModifyUndo();
  FDivision->Shape().SetPlane(AValue);
  DataChanged();
}

void TGeoSpaceDivision::SetShapeSymmetrical(bool AValue) {
  // A kind that does not allow a symmetrical shape ignores the request without an undo step or an
  // error.
  if (!AllowShapeSymmetry() || AValue == ShapeSymmetrical()) return;
  ModifyUndo();
  FDivision->Shape().SetSymmetrical(AValue);
  DataChanged();
}

// Rebuilds on demand, and costs nothing when the division is valid. A failed rebuild does not
// throw to the caller for an Exception; the division stays invalidated, so callers test
// IsInvalidated before they use its results.
void TGeoSpaceDivision::UpdateData() {
  // FRebuilding stops endless recursion. If deck A is limited by bulkhead B and B by A, A's
  // rebuild asks for B, B's asks for A again, and that last call returns here.
  if (!FDivision->IsInvalidated() || FRebuilding) return;
  FRebuilding = true;
  try {
    // Must come before Update, which resolves the limits by their texts: this step brings the
    // names of renamed entities into them. False keeps names that cannot be found.
    ConnectReferences(false);
    FDivision->Update();
    FUpdateError.clear();
  } catch (const Exception& E) {
    // A limit the division cannot be cut by (a plane parallel to it) leaves it invalid: it is
    // said once on the console, and the division shows nothing until its limits change.
    if (E.Message() != FUpdateError) {
      FUpdateError = E.Message();
      GlobalConsole->Writeln("Error: " + GetName() + ": " + FUpdateError);
    }
  } catch (...) {
    // Other exceptions pass on, but the guard is lowered first; left raised, it would block every
    // later rebuild of this entity.
    FRebuilding = false;
    throw;
  }
  FRebuilding = false;
}

TAreaSummary TGeoSpaceDivision::Area() {
  UpdateData();
  // A division that could not be rebuilt has no area, whatever it had before.
  return FDivision->IsInvalidated() ? TAreaSummary{} : FDivision->Area();
}

// Relies on the division's setters to invalidate it when something really changed: if it is still
// valid there is nothing to announce. Call it after writing, not before.
void TGeoSpaceDivision::DataChanged() {
  if (!FDivision->IsInvalidated()) return;
  GeometryChange(true);
  Redraw();
}

// ---------------------------------------------------------------------------------------------
// References

void TGeoSpaceDivision::ConnectReferences(bool AClearMissing) {
  // A valid division is left alone, so a caller that needs the limits bound must invalidate first,
  // as the paste handler does.
  if (!FDivision->IsInvalidated()) return;
  std::vector<TGeoDivisionLimit> Limits{dlWithin};
  for (TGeoDivisionLimit L : KindLimits()) Limits.push_back(L);
  // The flag decides the direction. When it is set, the texts are the truth and the references are
  // bound from them; otherwise the bound entities are the truth and their present names are
  // written back into the texts.
  if (FReferencesRequireConnection) {
    for (TGeoDivisionLimit L : Limits) {
      TGeometryReference* R = Reference(L);
      const TSpaceReference* Data = FDivision->Reference(DataLimit(L));
      const std::string Text = FDivision->ReferenceText(DataLimit(L));
      // A name resolving to this entity itself is refused below, as a division cannot be its own
      // limit.
      TGeometry* Target = Owner() != nullptr && !Text.empty() ? Owner()->GetObjectByName(Text) : nullptr;
      if (Target != nullptr && Target != this) {
        R->SetGeometry(Target);
        continue;
      }
      // A text that names no entity (empty, a number, a frame position, a name not in the
      // document) leaves the limit bound to nothing: an undo that restores an empty limit must
      // not keep the entity the undone write had bound.
      R->SetGeometry(nullptr);
      // Only names are cleared: a number or a frame position names no entity and stays.
      if (AClearMissing && Data != nullptr && Data->StoredType() == rtReference) FDivision->SetReferenceText(DataLimit(L), "");
    }
    FReferencesRequireConnection = false;
    return;
  }
  for (TGeoDivisionLimit L : Limits)
    if (TGeometry* G = Reference(L)->BoundGeometry()) FDivision->SetReferenceText(DataLimit(L), G->GetName());
}

// Runs when a bound entity is about to change. The same entity may serve several limits, so all
// slots are searched, and its name is copied now in case the change is a rename.
void TGeoSpaceDivision::ReferenceInvalidating(TGeometry* AGeometry, TGeometryReference*) {
  bool Any = false;
  for (int L = dlWithin; L <= dlUpper; ++L) {
    TGeometryReference* R = FReferences[L].get();
    if (R == nullptr || AGeometry == nullptr || R->BoundGeometry() != AGeometry) continue;
    FDivision->SetReferenceText(DataLimit(static_cast<TGeoDivisionLimit>(L)), AGeometry->GetName());
    Any = true;
  }
  if (!Any) return;
  // The division is invalidated before the entity, so that whoever reacts to the entity's change
  // already finds the division due for a rebuild.
  FDivision->Invalidate();
  Invalidate();
}

// The limit of a deleted entity becomes empty, meaning no limit. Undo is recorded before the text
// is cleared, so that it can restore the name.
void TGeoSpaceDivision::ReferenceDeleting(TGeometry*, TGeometryReference* AReference) {
  for (int L = dlWithin; L <= dlUpper; ++L) {
    if (FReferences[L].get() != AReference || AReference == nullptr) continue;
    ModifyUndo();
    FDivision->SetReferenceText(DataLimit(static_cast<TGeoDivisionLimit>(L)), "");
  }
  GeometryChange(false);
}

// The options are alternatives, and one that fits is enough. The exception is deNamed, which is a
// condition on top: without it unnamed entities qualify too, and picking then names them through
// EnsureReferenceName.
bool TGeoSpaceDivision::AcceptsReference(const TGeometry& AGeometry, TGeoDivisionEnumerations AOptions) {
  if (Has(AOptions, deNamed) && AGeometry.GetName().empty()) return false;
  if (Has(AOptions, deSurface) && IsAnyOf(AGeometry, {"TGeoSurface", "TGeoDraggableSurface", "TGeoCompositeSurface"}))
    return true;
  if (Has(AOptions, deDevelopableSurface) && IsOfClassNamed(AGeometry, "TGeoDevelopableSurface")) return true;
  if (Has(AOptions, dePolygons) && IsOfClassNamed(AGeometry, "TGeoPGonlist")) return true;
  if (Has(AOptions, dePolylist) && IsOfClassNamed(AGeometry, "TGeoPList")) return true;
  if (Has(AOptions, dePlane) && AGeometry.InheritsFrom(TGeoPlane::ClassInfo)) return true;
  if (Has(AOptions, deDeck) && AGeometry.InheritsFrom(TGeoDeckDivision::ClassInfo)) return true;
  if (Has(AOptions, deBulkhead) && AGeometry.InheritsFrom(TGeoTransverseDivision::ClassInfo)) return true;
  if (Has(AOptions, deLongitudinal) && AGeometry.InheritsFrom(TGeoLongitudinalDivision::ClassInfo)) return true;
  if (Has(AOptions, deBox) && IsAnyOf(AGeometry, {"TGeoBox", "TGeoOutlineDimensions"})) return true;
  return Has(AOptions, deSurface) && IsOfClassNamed(AGeometry, "TGeoCNLoftSurface");
}

void TGeoSpaceDivision::EnumerateReferences(TGeoDivisionEnumerations AOptions, std::vector<std::string>& AStrings) const {
  AStrings.clear();
  if (Owner() == nullptr) return;
  // The list is offered as names, so deNamed is added whatever the caller asked; an unnamed entity
  // could not be chosen from it.
  const TGeoDivisionEnumerations Options = AOptions | DivisionSet({deNamed});
  for (TGeometry* G : *Owner())
    if (G != nullptr && AcceptsReference(*G, Options)) AStrings.push_back(G->GetName());
}

// Checks a typed text without changing anything. Empty is accepted for every parameter. Within
// takes only the name of an entity in the list, so "5" is refused unless something bears that
// name, while the other limits also take numbers.
bool TGeoSpaceDivision::ValidateParameter(const TClassDescriptor& AClass, TGeoSpaceParameterType AParameter,
                                          const std::string& AValue, const TGeometryList* Geometry) {
  if (AValue.empty()) return true;
  bool Frames = false;
  // Frame positions make sense only if the list holds a frames entity. Without one they are
  // refused, however well formed.
  if (Geometry != nullptr)
    for (TGeometry* G : *Geometry)
      if (G != nullptr && G->InheritsFrom(TGeoFrames::ClassInfo)) Frames = true;
  const bool Number = IsNumberString(AValue);
  const bool Named = Geometry != nullptr && Geometry->Contains(AValue);
  switch (AParameter) {
  case ptPosition:
    // Frames are accepted as a position for transverse divisions only; a deck or a longitudinal
    // bulkhead takes a plain number.
    return Number || (&AClass == &TGeoTransverseDivision::ClassInfo && Frames && TFrameOffset::Validate(AValue));
  case ptWithin:
    return Named;
  case ptForward:
  case ptAft:
    return Number || (Frames && TFrameOffset::Validate(AValue)) || Named;
  default:
    return Number || Named;
  }
}

// ---------------------------------------------------------------------------------------------
// Space manager

void TGeoSpaceDivision::ResolveText(const std::string& AName, std::string& AText, uint8_t& AKind) {
  AText.clear();
  AKind = 0;
  const std::string Name = Trim(AName);
  if (Name.empty()) {
    AKind = 3;
  } else if (IsNumberString(Name)) {
    AText = AName;
    AKind = 2;
  } else if (Owner() != nullptr && Owner()->Contains(Name)) {
    AText = AName;
    AKind = 1;
  } else if (Owner() != nullptr) {
    AText = FloatToStr(Owner()->Evaluate(Name));
    AKind = 2;
  }
}

// Finds the object that does the cutting for a named entity: its hull representation, its plane or
// its own division. The pointer is borrowed from that entity. False means no usable limit, and
// AObject is then left untouched.
bool TGeoSpaceDivision::FindReference(const std::string& AName, TObject*& AObject) {
  if (Owner() == nullptr || AName.empty()) return false;
  TGeometry* G = Owner()->GetObjectByName(AName);
  if (G == nullptr || G == this) return false;
  if (G->Style().Contains(gsHasRepresentation)) {
    THullRepresentation* Hull = G->GetHullRepresentation();
    // An entity with the representation style whose representation is missing is not tried as a
    // plane or a division.
    if (Hull == nullptr) return false;
    AObject = Hull;
    return true;
  }
  if (auto* Plane = dynamic_cast<TGeoPlane*>(G)) {
    AObject = &Plane->Plane();
    return true;
  }
  if (auto* Division = dynamic_cast<TGeoSpaceDivision*>(G)) {
    // A division cuts with the strips of its last rebuild: bring it up to date first (unless it
    // is the one being rebuilt, through a chain of limits that leads back to it).
    Division->UpdateData();
    AObject = &Division->Division();
    return true;
  }
  return false;
}

// Gives the box of everything in the list, from which a division takes its size where nothing
// limits it.
void TGeoSpaceDivision::GetExtents(TMaxMin& AExtents) {
  ClearMaxMin(AExtents);
  if (Owner() != nullptr) {
    for (TGeometry* G : *Owner()) {
      if (G == nullptr) continue;
      TMaxMin Box;
      if (auto* D = dynamic_cast<TGeoSpaceDivision*>(G)) {
        // The definition size is used for divisions, this one included, because their bounds box
        // is computed from a rebuild (see CalculateBoundsBox), which would lead back into the one
        // under way.
        Box = D->DefinitionSize();
      } else {
        Box = G->BoundsBox();
        if (IsAnyOf(*G, {"TGeoSurface", "TGeoDraggableSurface", "TGeoPList", "TGeoPGonlist", "TGeoCNLoftSurface"}) &&
            Box.MaxX >= Box.MinX) {
          const int Side = ClassifyCentrelineExtents(Box);
          // A surface modelled on one side is widened to both sides of the centreline by mirroring
          // its farther Y: 0..8 becomes -8..8, and -8..-2 becomes -8..8 as well. Equal distances
          // need no change.
          if (G->Mirrored() || Side == 0 || Side == 1) {
            if (std::abs(Box.MinY) < std::abs(Box.MaxY))
              Box.MinY = -Box.MaxY;
            else if (std::abs(Box.MinY) > std::abs(Box.MaxY))
              Box.MaxY = -Box.MinY;
          }
        }
      }
      AExtents = MaxMinUnion(AExtents, Box);
    }
  }
  // Every axis must have extent: nothing gives -1..1, a flat contribution v gives v - 1..v.
  auto Fix = [](double& Min, double& Max) {
    if (Max < Min) {
      Min = -1;
      Max = 1;
    } else if (Min == Max) {
      Min = Min - 1;
      Max = Min + 1;
    }
  };
  Fix(AExtents.MinX, AExtents.MaxX);
  Fix(AExtents.MinY, AExtents.MaxY);
  Fix(AExtents.MinZ, AExtents.MaxZ);
}

// The first frames entity in list order is used; others are ignored. Null means that there are no
// frames to measure from.
TFrames* TGeoSpaceDivision::GetFrames() {
  if (Owner() == nullptr) return nullptr;
  for (TGeometry* G : *Owner())
    if (auto* F = dynamic_cast<TGeoFrames*>(G)) return &F->Frames();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// File

void TGeoSpaceDivision::Save(std::ostream& F) {
  // The division's data come first, then optional keys, then a blank line that ends the entity.
  // Visibility is written only when it differs from vmShow, so its absence means shown.
  FDivision->WriteDataToFile(F);
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  WriteGeoLine(F, "");
}

void TGeoSpaceDivision::Load(std::istream& F) {
  FDivision->ReadDataFromFile(F);
  std::string Line;
  // Reads keys up to the first line without one, normally the blank line written by Save. Unknown
  // keys are skipped, so further keys do not stop the reading.
  while (ReadGeoLine(F, Line)) {
    const size_t Eq = Line.find('=');
    const std::string Key = Eq == std::string::npos ? std::string() : UpperCase(Trim(std::string_view(Line).substr(0, Eq)));
    if (Key.empty()) break;
    if (Key == "VISIBLE") SetVisible(TextToVisibility(Line));
  }
  // The name and colour are copied to the base through qualified calls, because the overrides are
  // meant for edits and would write them back into the division.
  TGeometry::SetName(FDivision->Name());
  TGeoDraggableCurve::SetColor(FDivision->Color());
  // The entities named as limits may stand later in the file, so binding waits until it is needed.
  FReferencesRequireConnection = true;
}

// ---------------------------------------------------------------------------------------------
// Document events

void TGeoSpaceDivision::DoUpdate() {
  if (FReferencesRequireConnection) ConnectReferences(false);
}

void TGeoSpaceDivision::HandleMessage(TGeoMessage& AMessage) {
  TGeoDraggableCurve::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoGeometryInvalidated::ClassInfo)) {
    // Frames are used by position text, not through a bound reference, so ReferenceInvalidating
    // never reports them. A division with a frame position learns of their change here.
    if (AMessage.Sender != nullptr && AMessage.Sender->InheritsFrom(TGeoFrames::ClassInfo) &&
        FDivision->HasFrameReference()) {
      FDivision->Invalidate();
      GeometryChange(true);
    }
  } else if (AMessage.InheritsFrom(TGeoPostPasteMessage::ClassInfo)) {
    FReferencesRequireConnection = true;
    // Invalidating comes first because ConnectReferences does nothing on a valid division. True
    // drops names that do not exist in the document pasted into; numbers and frame positions
    // survive.
    FDivision->Invalidate();
    ConnectReferences(true);
  }
}

TMaxMin TGeoSpaceDivision::CalculateBoundsBox() {
  // Bounds depend on the cut outline, so it is brought up to date first. If the rebuild failed, a
  // cleared box keeps the division from adding old extents.
  UpdateData();
  if (FDivision->IsInvalidated()) {
    TMaxMin Empty;
    Empty.Clear();
    return Empty;
  }
  return FDivision->Size();
}

IGeometryEditFrame* TGeoSpaceDivision::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TDivisionFrame", *this, AOwner);
}

// ---------------------------------------------------------------------------------------------
// Drawing and picking

void TGeoSpaceDivision::Draw(IGraphics& View) {
  UpdateData();
  if (!FDivision->IsInvalidated()) FDivision->Draw(View);
  // While a limit is being picked, this entity also draws the highlight of the candidate under the
  // cursor, which belongs to another entity.
  if (FSelecting)
    if (TGeometry* H = HighlightObject()) H->DrawHighlight(View);
}

void TGeoSpaceDivision::DrawRaw(IGraphics& View) { FDivision->DrawOutline(View); }
void TGeoSpaceDivision::PreviewDraw(IGraphics& View) { FDivision->DrawOutline(View); }
double TGeoSpaceDivision::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  return FDivision->SelectByPoint(ScreenPoint, View);
}
bool TGeoSpaceDivision::SelectByRegion(const TRect& Region, IGraphics& View) {
  return FDivision->SelectByRegion(Region, View);
}

void TGeoSpaceDivision::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // While it is edited the division offers no snap points, so it cannot snap to its own outline.
  // Without an outline there is nothing to offer.
  if (Editing() || FDivision->Outline() == nullptr) return;
  ASnapInfo.AddSnapPointPolyList(*FDivision->Outline(), this);
}

// ---------------------------------------------------------------------------------------------
// Limit picking

TGeometry* TGeoSpaceDivision::HighlightObject() const {
  // The candidate is remembered by serial number, with 0 for none, and looked up at each use. A
  // kept pointer would dangle if the entity were deleted between two mouse events.
  if (FHighlightSerial == 0 || Owner() == nullptr) return nullptr;
  return Owner()->FindBySerialId(FHighlightSerial);
}

void TGeoSpaceDivision::StartLimitSelection(TGeoDivisionEnumerations AOptions, TGeoDivisionLimit ALimit) {
  // Must be read before SetEditing below, so that EndLimitSelection can tell whether picking
  // itself switched editing on.
  FWasEditing = Editing();
  FHighlightSerial = 0;
  FSelectionOptions = AOptions;
  FSelectionLimit = ALimit;
  FSelecting = true;
  // Ordinary selection, dimming of the other entities and the context menu would get in the way:
  // the candidates are those other entities, and the right button cancels picking.
  for (TGeomStyle S : {gsSelectPoint, gsSelectRect, gsDimNonEditGeometry, gsContextMenu}) FStyle.Exclude(S);
  if (!Editing() && Owner() != nullptr) SetEditing(true);
  if (Viewer() != nullptr) Viewer()->SetInteractionMode(imUser);
  UpdateFrame();
  SetCursor();
}

void TGeoSpaceDivision::EndLimitSelection() {
  // Cleared before SetCursor, which chooses the ordinary cursor only once picking is over.
  FSelecting = false;
  for (TGeomStyle S : {gsSelectPoint, gsSelectRect, gsDimNonEditGeometry, gsContextMenu}) FStyle.Include(S);
  FHighlightSerial = 0;
  FSelectionOptions = 0;
  UpdateFrame();
  SetCursor();
  // Editing ends only if picking had started it; a user who was already editing stays in the
  // editor.
  if (!FWasEditing && Editing()) SetEditing(false);
}

TGeometry* TGeoSpaceDivision::FindHighlightObject(const TPoint& Point, IGraphics& View, double DistanceThreshold) const {
  if (Owner() == nullptr) return nullptr;
  return FindLimitCandidate(*Owner(), FSelectionOptions, Point, View, DistanceThreshold);
}

// Returns the best entity under the point, or nullptr. Hidden entities, those that cannot be
// selected by point and those not accepted as this limit are passed over.
TGeometry* TGeoSpaceDivision::FindLimitCandidate(const TGeometryList& AList, TGeoDivisionEnumerations AOptions,
                                                 const TPoint& Point, IGraphics& View, double DistanceThreshold) {
  TGeometry* Answer = nullptr;
  double Threshold = DistanceThreshold;
  for (TGeometry* G : AList) {
    if (G == nullptr || !G->Style().Contains(gsSelectPoint) || G->Visible() == vmHide || !AcceptsReference(*G, AOptions))
      continue;
    const double D = G->SelectByPoint(Point, View);
    // A positive distance must be smaller than the best so far, and a negative one beats any
    // positive; among negatives the one nearest zero wins. From a threshold of 30, distances 12,
    // 5, -8, -3, 2 are taken up to -3, and the 2 is refused. A distance of exactly 0 ends the
    // contest, as neither condition can hold afterwards.
    if ((Threshold > 0 && D < Threshold) || (Threshold < 0 && D < 0 && D > Threshold)) {
      Answer = G;
      Threshold = D;
    }
  }
  return Answer;
}

// Limits are stored by name, so an unnamed entity must get one before it can serve. An existing
// name is kept. The base depends on the class, and the owner, if there is one, makes it unique.
void TGeoSpaceDivision::EnsureReferenceName(TGeometry& AGeometry) {
  if (AGeometry.HasName()) return;
  const char* Base = "Geometry1";
  if (IsAnyOf(AGeometry, {"TGeoDraggableSurface", "TGeoSurface", "TGeoCompositeSurface", "TGeoDevelopableSurface"}))
    Base = "Surface1";
  else if (IsOfClassNamed(AGeometry, "TGeoPList"))
    Base = "Polylines1";
  else if (IsOfClassNamed(AGeometry, "TGeoPGonlist"))
    Base = "Polygons1";
  else if (IsOfClassNamed(AGeometry, "TGeoBox"))
    Base = "Box1";
  else if (AGeometry.InheritsFrom(TGeoPlane::ClassInfo))
    Base = "Plane1";
  AGeometry.SetName(AGeometry.Owner() != nullptr ? AGeometry.Owner()->UniqueName(Base, &AGeometry) : Base);
}

void TGeoSpaceDivision::AssignPickedLimit(TGeometry& AGeometry) {
  EnsureReferenceName(AGeometry);
  // The limit is set before picking ends, and SetLimit records the undo step.
  SetLimit(FSelectionLimit, AGeometry.GetName());
  EndLimitSelection();
}

void TGeoSpaceDivision::MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) {
  if (!FSelecting) {
    TGeoDraggableCurve::MouseMove(View, Shift, X, Y);
    return;
  }
  TGeometry* Found = FindHighlightObject(TPoint{X, Y}, View, 30);
  const uint64_t Serial = Found != nullptr ? Found->SerialId() : 0;
  // The list is redrawn only when the candidate changes, not at every mouse move.
  if (Serial != FHighlightSerial) {
    FHighlightSerial = Serial;
    if (Owner() != nullptr) Owner()->Redraw();
  }
}

void TGeoSpaceDivision::MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FSelecting) {
    TGeoDraggableCurve::MouseDown(View, Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft) {
    // A left click with nothing highlighted is ignored and picking goes on; a right click ends it
    // with the limit unchanged.
    if (TGeometry* H = HighlightObject()) AssignPickedLimit(*H);
  } else if (Button == mbRight) {
    EndLimitSelection();
  }
}

void TGeoSpaceDivision::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Escape is consumed here, so it ends the picking and does not reach the base handler as well.
  if (FSelecting && Key == VK_ESCAPE) {
    EndLimitSelection();
    return;
  }
  TGeoDraggableCurve::KeyDown(Key, Shift);
}

void TGeoSpaceDivision::SetCursor() {
  if (!FSelecting) {
    TGeoDraggableCurve::SetCursor();
    return;
  }
  if (Viewer() != nullptr && Viewer()->Cursor() != crDefault) Viewer()->SetCursor(crDefault);
}

// ---------------------------------------------------------------------------------------------
// The longitudinal bulkhead's reflection

void TGeoLongitudinalDivision::Reflect(TObject*) {
  // The copy needs a list to go into. Mirrored may also return nothing, and then no entity is
  // made.
  if (Owner() == nullptr) return;
  std::unique_ptr<TSpaceLongitudinalSurface> Copy = LongitudinalSurface().Mirrored();
  if (!Copy) return;
  auto Entity = std::make_unique<TGeoLongitudinalDivision>();
  Entity->LongitudinalSurface().Assign(*Copy);
  Entity->TGeometry::SetName(Copy->Name());
  Entity->TGeoDraggableCurve::SetColor(Copy->Color());
  // The mirrored division brings limits as texts only, so the new entity's references have still
  // to be bound.
  Entity->FReferencesRequireConnection = true;
  TGeometryList* List = Owner();
  TGeometry* Added = List->Add(std::move(Entity));
  // The copy arrives with its own name, which may already be taken. It is made unique only after
  // adding, through SetName, so that the base and the division both receive the final name.
  if (Added != nullptr) Added->SetName(List->UniqueName(Added->GetName(), Added));
  List->Redraw();
}

void TGeoLongitudinalDivision::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoSpaceDivision::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddMenuItem("Reflect Longitudial", [this](TObject* S) { Reflect(S); });
}

void TGeoLongitudinalDivision::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoSpaceDivision::UpdateObjectMenu(AObjectMenu);
  for (int I = 0; I < AObjectMenu.Count(); ++I) {
    TGMenuItem* Item = AObjectMenu.Items(I);
    // The item is recognised by its caption, so this text must stay identical to the one in
    // PopulateObjectMenu; otherwise it would no longer be enabled and disabled.
    if (Item != nullptr && Item->Caption == "Reflect Longitudial") Item->Enabled = LongitudinalSurface().CanMirror();
  }
}

// ---------------------------------------------------------------------------------------------
// Script members

std::function<bool(const TClassDescriptor&, TGeometryList&)>& DivisionCreatorHook() {
  // A static inside the function is created at first use, so registration does not depend on the
  // initialisation order of other source files. It stays empty until RegisterSpaceDivisionClasses
  // fills it, and callers test for that.
  static std::function<bool(const TClassDescriptor&, TGeometryList&)> Hook;
  return Hook;
}

// The base class gets the command first; only what it leaves unprocessed is matched here. Reading
// and assigning share the same key matching and part on Assignment.
void TGeoSpaceDivision::Evaluate(TCommand& ACommand) {
  TGeoDraggableCurve::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  const bool Assignment = ACommand.IsAssignment();
  const TSpaceDivisionType Kind = FDivision->DivisionType();
  // Keys the kind does not have fail at once, for a query as for an assignment.
  const struct {
    TSpaceDivisionType Kind;
    const char* Key;
    const char* Message;
  } Absent[] = {{sdTransverseBulkhead, "*.Aft", "Aft is not avaliable on Transverse Bulkheads"},
                {sdTransverseBulkhead, "*.Forward", "Forward is not avaliable on Transverse Bulkheads"},
                {sdLongitudinalBulkhead, "*.Starboard", "Startboard is not avaliable on Longitudinal Bulkheads"},
                {sdLongitudinalBulkhead, "*.Port", "Port is not avaliable on Longitudinal Bulkheads"},
                {sdDeck, "*.Lower", "Lower is not avaliable on Decks"},
                {sdDeck, "*.Upper", "Upper is not avaliable on Decks"}};
  for (const auto& A : Absent)
    if (A.Kind == Kind && ACommand.Match(A.Key) == cmMatchAll) {
      ACommand.Error(A.Message);
      return;
    }
  const auto Quoted = [](const std::string& AText) { return "\"" + AText + "\""; };
  // Position: a number or a string.
  for (TVariableType Type : {vtFloat, vtString}) {
    if (ACommand.Match("*.Position", Type, Type == vtString)) {
      if (Assignment) {
        SetPosition(VariableText(*ACommand.AssignedValue()));
        ACommand.Return();
      } else {
        // Values are returned as quoted text even when they hold a number, because a position may
        // equally be a frame position.
        ACommand.Return(Quoted(Position()));
      }
      return;
    }
    if (ACommand.Processed()) return;
  }
  const struct {
    const char* Key;
    TGeoDivisionLimit Limit;
    bool Numbers;
  } Keys[] = {{"*.Within", dlWithin, false}, {"*.Aft", dlAft, true},         {"*.Forward", dlForward, true},
              {"*.Starboard", dlStarboard, true}, {"*.Port", dlPort, true}, {"*.Lower", dlLower, true},
              {"*.Upper", dlUpper, true}};
  for (const auto& K : Keys) {
    for (TVariableType Type : {vtString, vtFloat, vtAlias}) {
      // Within has no numeric form, so the float attempt is skipped for it. The alias, tried last,
      // is the only attempt made with the last argument true.
      if (Type == vtFloat && !K.Numbers) continue;
      if (!ACommand.Match(K.Key, Type, Type == vtAlias)) {
        if (ACommand.Processed()) return;
        continue;
      }
      if (!Assignment) {
        ACommand.Return(Quoted(Limit(K.Limit)));
        return;
      }
      const TVariable& Value = *ACommand.AssignedValue();
      if (Value.VarType() == vtAlias) {
        TGeometry* G = AliasedGeometry(ACommand, Value);
        if (G == nullptr) return;
        // An alias may point to an unnamed entity, while the limit is stored by name.
        EnsureReferenceName(*G);
        SetLimit(K.Limit, G->GetName());
      } else {
        SetLimit(K.Limit, VariableText(Value));
      }
      ACommand.Return();
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Classes

const TGeometryClassDescriptor& GeoDeckDivisionClass() {
  // Built at first use and kept for the rest of the run, so the returned reference stays valid for
  // registration and for each GeometryClass call.
  static const TDivisionClass<TGeoDeckDivision, TSpaceDeckSurface> C("Deck", 137, "deck", "cmdCreateTGeoDeckDivision");
  return C;
}
const TGeometryClassDescriptor& GeoTransverseDivisionClass() {
  static const TDivisionClass<TGeoTransverseDivision, TSpaceTransverseSurface> C("Transverse Bulkhead", 135, "Tbulkhead",
                                                                                 "cmdCreateTGeoTransverseDivision");
  return C;
}
const TGeometryClassDescriptor& GeoLongitudinalDivisionClass() {
  static const TDivisionClass<TGeoLongitudinalDivision, TSpaceLongitudinalSurface> C(
      "Longitudinal Bulkhead", 136, "Lbulkhead", "cmdCreateTGeoLongitudinalDivision");
  return C;
}
// The base needs some descriptor to return and uses the deck's; every concrete kind overrides it
// with its own.
const TGeometryClassDescriptor& TGeoSpaceDivision::GeometryClass() const { return GeoDeckDivisionClass(); }
const TGeometryClassDescriptor& TGeoDeckDivision::GeometryClass() const { return GeoDeckDivisionClass(); }
const TGeometryClassDescriptor& TGeoTransverseDivision::GeometryClass() const { return GeoTransverseDivisionClass(); }
const TGeometryClassDescriptor& TGeoLongitudinalDivision::GeometryClass() const { return GeoLongitudinalDivisionClass(); }

// Must run before scripts or menus create divisions: it fills the creator hook, without which the
// interactive commands stay unmatched, and makes the three classes known.
void RegisterSpaceDivisionClasses() {
  // The creation commands install the kind's creator in the document's view; a list that is no
  // document leaves them unprocessed. A document without a view (a batch run) keeps the creator
  // waiting, and the run reports that it needs the view.
  DivisionCreatorHook() = [](const TClassDescriptor& AClass, TGeometryList& AList) -> bool {
    if (dynamic_cast<TGeometryInterface*>(&AList) == nullptr) return false;
    TGeoOperation* Creator = nullptr;
    if (&AClass == &TGeoDeckDivision::ClassInfo)
      Creator = CreateOperation<TGeoSpaceDeckCreator>(&AList);
    else if (&AClass == &TGeoTransverseDivision::ClassInfo)
      Creator = CreateOperation<TGeoSpaceTransverseCreator>(&AList);
    else
      Creator = CreateOperation<TGeoSpaceLongitudinalCreator>(&AList);
    InstallOperationInView(AList, Creator);
    return true;
  };
  RegisterGeometryClass(GeoDeckDivisionClass());
  RegisterGeometryClass(GeoTransverseDivisionClass());
  RegisterGeometryClass(GeoLongitudinalDivisionClass());
}

// ---------------------------------------------------------------------------------------------
// Edit frame rules

std::vector<TDivisionLimitRow> DivisionLimitRows(const TGeoSpaceDivision& AEntity) {
  std::vector<TDivisionLimitRow> Rows{{dlWithin, ptWithin, WithinSet, "Within:"}};
  switch (AEntity.Division().DivisionType()) {
  case sdTransverseBulkhead:
    Rows.push_back({dlPort, ptPort, TransverseLimitSet, "Port:"});
    Rows.push_back({dlStarboard, ptStarboard, TransverseLimitSet, "Starboard:"});
    Rows.push_back({dlUpper, ptUpper, VerticalLimitSet, "Upper:"});
    Rows.push_back({dlLower, ptLower, VerticalLimitSet, "Lower:"});
    break;
  case sdLongitudinalBulkhead:
    Rows.push_back({dlAft, ptAft, LongitudinalLimitSet, "Aft:"});
    Rows.push_back({dlForward, ptForward, LongitudinalLimitSet, "Forward:"});
    Rows.push_back({dlUpper, ptUpper, VerticalLimitSet, "Upper:"});
    Rows.push_back({dlLower, ptLower, VerticalLimitSet, "Lower:"});
    break;
  default:
    Rows.push_back({dlAft, ptAft, LongitudinalLimitSet, "Aft:"});
    Rows.push_back({dlForward, ptForward, LongitudinalLimitSet, "Forward:"});
    Rows.push_back({dlPort, ptPort, TransverseLimitSet, "Port:"});
    Rows.push_back({dlStarboard, ptStarboard, TransverseLimitSet, "Starboard:"});
    break;
  }
  return Rows;
}

const char* DivisionPositionCaption(const TGeoSpaceDivision& AEntity) {
  switch (AEntity.Division().DivisionType()) {
  case sdTransverseBulkhead: return "X =";
  case sdLongitudinalBulkhead: return "Y =";
  default: return "Z =";
  }
}

// Gives the two planes in which the shape can be drawn, the primary one first. Both contain the
// axis along which the kind is offset: X for a transverse bulkhead, Y for a longitudinal one and Z
// for a deck.
std::pair<TOrthogonalPlane, TOrthogonalPlane> DivisionShapePlanes(const TGeoSpaceDivision& AEntity) {
  switch (AEntity.Division().DivisionType()) {
  case sdTransverseBulkhead: return {opXY, opZX};
  case sdLongitudinalBulkhead: return {opYZ, opXY};
  default: return {opZX, opYZ};
  }
}

std::vector<std::string> DivisionShapeHeadings(const TGeoSpaceDivision& AEntity, TOrthogonalPlane APlane) {
  const auto [Primary, Secondary] = DivisionShapePlanes(AEntity);
  const bool IsPrimary = APlane == Primary;
  // A plane that is neither of the two, such as opYZ for a transverse bulkhead, has no headings.
  // Otherwise the position runs along the plane's axis that is not the offset axis: XY with offset
  // X leaves Y.
  if (!IsPrimary && APlane != Secondary) return {};
  switch (AEntity.Division().DivisionType()) {
  case sdTransverseBulkhead:
    return {IsPrimary ? "Position (Y)" : "Position (Z)", "Offset (X)"};
  case sdLongitudinalBulkhead:
    return {IsPrimary ? "Position (Z)" : "Position (X)", "Offset (Y)"};
  default:
    return {IsPrimary ? "Position (X)" : "Position (Y)", "Offset (Z)"};
  }
}

bool DivisionHasSymmetryButton(const TGeoSpaceDivision& AEntity) {
  // The positions of a longitudinal bulkhead's shape run along Z or X, never across the ship, so
  // there is no port and starboard half to mirror.
  return AEntity.Division().DivisionType() != sdLongitudinalBulkhead;
}

void AddDivisionShape(TGeoSpaceDivision& AEntity) {
  AEntity.ModifyUndo();
  // The position is read before the shape changes and becomes the offset of the first point, so
  // the division stays where it was: a deck at "2.5" gets the point ("0", "2.5").
  const std::string Position = AEntity.Position();
  AEntity.Shape().Clear();
  AEntity.Shape().Add("0", Position);
  AEntity.DataChanged();
  AEntity.UpdateFrame();
}

void RemoveDivisionShape(TGeoSpaceDivision& AEntity) {
  if (AEntity.Shape().Count() == 0) return;
  AEntity.ModifyUndo();
  // The reverse of AddDivisionShape: the first point's offset becomes the position, read before
  // Clear removes it. It is written to the division directly, because the entity's SetPosition
  // ignores calls while the shape has points.
  AEntity.Division().SetPosition(AEntity.Shape().First()->Offset());
  AEntity.Shape().Clear();
  AEntity.DataChanged();
}

void ApplyDivisionShapeRows(TGeoSpaceDivision& AEntity, const std::vector<std::pair<std::string, std::string>>& ARows) {
  if (AEntity.Shape().Count() == 0) return;
  AEntity.ModifyUndo();
  // Counts the rows up to the first one with an empty cell; that row and all after it are dropped.
  // With ("0","1"), ("5","2"), ("",""), ("9","3") N is 2. The shape is then cut or padded to N
  // points and each is rewritten.
  int N = 0;
  while (N < static_cast<int>(ARows.size()) && !ARows[N].first.empty() && !ARows[N].second.empty()) ++N;
  while (AEntity.Shape().Count() > N) AEntity.Shape().Delete(AEntity.Shape().Count() - 1);
  while (AEntity.Shape().Count() < N) AEntity.Shape().Add("", "");
  for (int I = 0; I < N; ++I) {
    TGeoSpaceShapePoint* P = AEntity.Shape().GetPoint(I);
    P->SetPosition(ARows[I].first);
    P->SetOffset(ARows[I].second);
  }
  AEntity.DataChanged();
}

bool EditDivisionShapeCell(TGeoSpaceDivision& AEntity, int AIndex, int AColumn, const std::string& AText) {
  TGeoSpaceShapePoint* P = AEntity.Shape().GetPoint(AIndex);
  if (P == nullptr) return false;
  // Validated before ModifyUndo, so a refused text changes nothing and leaves no undo step. Column
  // 0 is the position, any other the offset.
  const bool Valid = AColumn == 0 ? P->ValidatePosition(AText) : P->ValidateOffset(AText);
  if (!Valid) return false;
  AEntity.ModifyUndo();
  P = AEntity.Shape().GetPoint(AIndex);
  if (AColumn == 0)
    P->SetPosition(AText);
  else
    P->SetOffset(AText);
  AEntity.DataChanged();
  return true;
}

void ApplyDivisionLimitTexts(TGeoSpaceDivision& AEntity, const std::vector<std::string>& ATexts) {
  const std::vector<TDivisionLimitRow> Rows = DivisionLimitRows(AEntity);
  // Surplus texts or rows are ignored. Unchanged texts pass through SetLimit without effect, while
  // each changed one records its own undo.
  for (size_t I = 0; I < Rows.size() && I < ATexts.size(); ++I) AEntity.SetLimit(Rows[I].Limit, ATexts[I]);
  AEntity.Redraw();
}

} // namespace hulvane
