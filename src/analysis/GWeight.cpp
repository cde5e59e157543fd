/*
 * Adds up weights and centres of gravity from four lists of items: point, area, volume and
 * structural loads, which can refer to entities of the document. Results are computed on demand: a
 * change marks the item and its list as out of date, and the next WeightSummary evaluates the
 * marked items, sums them per list and then sums the lists. Volume and structural items may name a
 * material whose density comes from the document's library, and a change there marks all items. An
 * item writes and parses itself as one line of text; Save and Load frame these lines with counts,
 * in the same order of lists.
 */
#include "analysis/GWeight.h"

#include <cmath>
#include <istream>
#include <optional>
#include <ostream>

#include "analysis/ZtHydroResults.h"
#include "controls/ZtGrid.h"
#include "controls/ZtGridClipboard.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoSurface.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/SectionPolylines.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryReferences.h"
#include "script/Parser.h"
#include "spaces/GeoMaterials.h"
#include "spaces/GeoSpaceDivision.h"

namespace hulvane {

namespace {

constexpr const char* WeightEstimateCommand = "cmdWeightEstimate";
// Below this distance from the centreplane an item has no mirror image of its own.
constexpr double SymmetryTolerance = 0.01;

class TGeoWeightEstimateClass : public TGeometryClassOf<TGeoWeightEstimate> {
public:
  // The header of the file block is made from this name, so it belongs to the file format.
  std::string DataClassName() const override { return "TWeightEvaluation"; }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed() || ACommand.Match(WeightEstimateCommand) != cmMatchAll) return;
    // Without an estimate a new one, owned by the list, is edited and then added (the list purges
    // it again while it has no items).
    TGeoWeightEstimate* Estimate = TGeoWeightEstimate::Find(GeoList);
    std::unique_ptr<TGeoWeightEstimate> Made;
    if (Estimate == nullptr) {
      Made = std::make_unique<TGeoWeightEstimate>();
      // Without an owner the estimate finds neither entities nor the material library, so this
      // comes before Edit.
      Made->SetOwner(&GeoList);
      Estimate = Made.get();
    }
    Estimate->Edit();
    // Added after editing, when the estimate may have received its items; added empty it would
    // qualify for purging.
    if (Made != nullptr) GeoList.Add(std::move(Made));
    ACommand.Return();
  }
};

// A comma as decimal sign would break the saved lines, because SplitWeightLine would cut such a
// number in two.
std::string FixedText(double Value) { return FormatWithDecimalPoint("%0.6f", Value); }

// A name inside double quotes, an inner quote doubled.
std::string QuotedText(const std::string& AText) {
  // The text 5" pipe becomes "5"" pipe", which SplitWeightLine turns back into the original.
  std::string Result = "\"";
  for (char C : AText) {
    if (C == '"') Result += '"';
    Result += C;
  }
  return Result + "\"";
}

// A material text is quoted since it may hold commas; a number is not. ReadDensity ignores that
// difference and judges by the content.
std::string DensityText(TWeightDensity ADensity) {
  if (const auto* Text = std::get_if<std::string>(&ADensity)) return QuotedText(*Text);
  return FixedText(std::get<double>(ADensity));
}

// The values after the kind's word: split at commas outside double quotes; a quoted value is
// taken without its quotes, a doubled quote inside it standing for one. False when the word
// before the first ":" is not AKind or the line has no ":".
bool SplitWeightLine(const std::string& AText, const char* AKind, std::vector<std::string>& AValues) {
  // Traced on AreaWeight:"Deck ""A""","Hull, aft",2.5,True with the kind AREAWEIGHT: the values
  // are Deck "A", then Hull, aft, then 2.5 and True. AKind has to be given in upper case, as the
  // word of the line is converted before the comparison.
  AValues.clear();
  const size_t Colon = AText.find(':');
  if (Colon == std::string::npos || UpperCase(Trim(AText.substr(0, Colon))) != AKind) return false;
  std::string Value;
  bool Quoted = false;
  // Remembers that the current value had quotes after Quoted has gone back to false, which decides
  // about trimming at the comma.
  bool WasQuoted = false;
  for (size_t I = Colon + 1; I < AText.size(); ++I) {
    const char C = AText[I];
    if (Quoted) {
      if (C == '"') {
        if (I + 1 < AText.size() && AText[I + 1] == '"') {
          Value += '"';
          ++I;
        } else {
          Quoted = false;
        }
      } else {
        Value += C;
      }
    } else if (C == '"') {
      Quoted = true;
      WasQuoted = true;
    } else if (C == ',') {
      // Blanks inside quotes belong to the name and are kept; those around an unquoted number are
      // removed.
      AValues.push_back(WasQuoted ? Value : Trim(Value));
      Value.clear();
      WasQuoted = false;
    } else {
      Value += C;
    }
  }
  // The last value has no comma behind it. A line that ends in a comma or in the colon therefore
  // yields one more, empty value, and callers check the number of values.
  AValues.push_back(WasQuoted ? Value : Trim(Value));
  return true;
}

bool ReadNumber(const std::string& AText, double& AValue) { return TryTextToFloat(AText, AValue); }

TWeightDensity ReadDensity(const std::string& AText) {
  double Number = 0;
  // A text that is a number as a whole becomes a number; whatever else it is stays as a material
  // text, unchanged.
  if (IsNumberString(Trim(AText)) && ReadNumber(AText, Number)) return Number;
  return AText;
}

// The kinds of entity whose area and volume are taken from a hull representation.
bool IsSurfaceLike(TGeometry* AGeometry) {
  return dynamic_cast<TGeoSurface*>(AGeometry) != nullptr || dynamic_cast<TGeoDraggableSurface*>(AGeometry) != nullptr ||
         dynamic_cast<TGeoPGonlist*>(AGeometry) != nullptr || dynamic_cast<TGeoBox*>(AGeometry) != nullptr;
}

// The area and centroid an area or structural item weighs.
TAreaSummary ReferenceArea(TGeometry* AGeometry) {
  // An entity of another kind, or one without a representation, leaves the summary empty, so the
  // item weighs nothing instead of failing.
  TAreaSummary Summary;
  if (AGeometry == nullptr) return Summary;
  if (IsSurfaceLike(AGeometry)) {
    if (THullRepresentation* Representation = AGeometry->GetHullRepresentation()) Summary = Representation->SurfaceArea();
  } else if (auto* Line = dynamic_cast<TGeoPline*>(AGeometry)) {
    PolygonAreaSummary(Line->Polyline(), Summary);
  } else if (auto* Division = dynamic_cast<TGeoSpaceDivision*>(AGeometry)) {
    Summary = Division->Area();
  }
  return Summary;
}

TVolumeSummary ReferenceVolume(TGeometry* AGeometry) {
  TVolumeSummary Summary;
  // Polylines and space divisions have no volume here, so a volume item that refers to one weighs
  // nothing.
  if (AGeometry != nullptr && IsSurfaceLike(AGeometry))
    if (THullRepresentation* Representation = AGeometry->GetHullRepresentation()) Summary = Representation->Volume();
  return Summary;
}

// Weights and their moments, summed; the centre is the moments over the weight, and all is 0 when
// the weight is 0 or less.
class TWeightSum {
public:
  void Add(const TWeightSummary& AWeight) {
    FSum.Weight += AWeight.Weight;
    // Centres cannot be averaged directly, so weight times distance is summed. A weight of 2 at X
    // = 1 and one of 6 at X = 5 give 2 + 30 = 32.
    FSum.X += AWeight.Weight * AWeight.X;
    FSum.Y += AWeight.Weight * AWeight.Y;
    FSum.Z += AWeight.Weight * AWeight.Z;
  }
  TWeightSummary Total() const {
    // Guards the divisions below. With the weights 2 and 6 and the moment 32, X becomes 32 / 8 =
    // 4.
    if (FSum.Weight <= 0) return {};
    return {FSum.Weight, FSum.X / FSum.Weight, FSum.Y / FSum.Weight, FSum.Z / FSum.Weight};
  }

private:
  // X, Y and Z hold moments here, not a centre; Total turns them into one.
  TWeightSummary FSum;
};

// Weight and centre of a weighed quantity; the mirror image doubles the weight onto Y = 0.
template <typename TSummary>
TWeightSummary WeighQuantity(double AQuantity, double ADensity, const TSummary& ACentre, bool ACopySymmetrical) {
  // Density 0.5 on a quantity of 10 centred at Y = 3 weighs 5. With the mirror image it is 10 at Y
  // = 0, while X and Z stay as they are.
  TWeightSummary Result{ADensity * AQuantity, ACentre.X, ACentre.Y, ACentre.Z};
  if (ACopySymmetrical) {
    Result.Weight *= 2;
    Result.Y = 0;
  }
  return Result;
}

} // namespace

bool WeightDensitiesEqual(const TWeightDensity& A, const TWeightDensity& B) {
  const auto* TextA = std::get_if<std::string>(&A);
  const auto* TextB = std::get_if<std::string>(&B);
  if (TextA == nullptr && TextB == nullptr) return std::get<double>(A) == std::get<double>(B);
  // Two texts have to agree letter by letter, so a change of case counts as a new density.
  if (TextA != nullptr && TextB != nullptr) return *TextA == *TextB;
  const std::string& Text = TextA != nullptr ? *TextA : *TextB;
  const double Number = TextA != nullptr ? std::get<double>(B) : std::get<double>(A);
  double Value = 0;
  // A text and a number are equal when the text reads as that number: "7.85" and 7.85 are the same
  // density, and swapping them triggers no recalculation.
  return IsNumberString(Trim(Text)) && TryTextToFloat(Text, Value) && Value == Number;
}

std::string WeightDensityMaterialName(const std::string& AText) {
  // Cuts the text at the first bracket and trims it: "Steel (7.85)" gives "Steel". This lets the
  // longer text stored by ShownDensity still find its material.
  const size_t Bracket = AText.find('(');
  return Trim(Bracket == std::string::npos ? AText : AText.substr(0, Bracket));
}

// ---------------------------------------------------------------------------------------------
// Items

TGeoWeightItem::TGeoWeightItem(TGeoWeightEstimate* AGeoWeight)
    : FOwner(AGeoWeight), FGeometryReference(std::make_unique<TGeometryReference>(AGeoWeight)) {
  // A deleted entity takes its items with it; the reference is freed with the item.
  FGeometryReference->OnDeleting = [this](TGeometry*, TGeometryReference*) {
    // The list is not set while the item is being built or taken out of it, and then there is
    // nothing to delete from.
    if (FItems != nullptr) FItems->Delete(this);
  };
  // A changed entity just marks the item. The new weight is worked out when WeightSummary is next
  // asked for.
  FGeometryReference->OnInvalidating = [this](TGeometry*, TGeometryReference*) { Invalidate(); };
  FGeometryReference->OnChanging = [this](TGeometry*, TGeometryReference*) { Invalidate(); };
}

TGeoWeightItem::~TGeoWeightItem() {
  // The item is going: no report of the reference may reach it any more.
  FGeometryReference->OnDeleting = nullptr;
  FGeometryReference->OnInvalidating = nullptr;
  FGeometryReference->OnChanging = nullptr;
}

void TGeoWeightItem::SetGeometry(TGeometry* Value) {
  if (Value == Geometry()) return;
  FGeometryReference->SetGeometry(Value);
  // Clearing the name as well keeps the reference from finding the former entity again.
  if (Value == nullptr) FGeometryReference->SetName("");
  Invalidate();
}

// The base class refuses position and weight because they follow from the geometry.
// TGeoPointWeightItem overrides all four setters.
void TGeoWeightItem::SetX(double) { throw Exception("TGeoWeightItem.SetX - X Position of weight cannot be set"); }
void TGeoWeightItem::SetY(double) { throw Exception("TGeoWeightItem.SetY - Y Position of weight cannot be set"); }
void TGeoWeightItem::SetZ(double) { throw Exception("TGeoWeightItem.SetZ - Z Position of weight cannot be set"); }
void TGeoWeightItem::SetWeight(double) { throw Exception("TGeoWeightItem.SetWeight - Weight cannot be set"); }

void TGeoWeightItem::ChangeValue(double& AField, double Value) {
  // An equal value ends here, so it neither marks the item nor sends a report through the list.
  if (Value == AField) return;
  AField = Value;
  Invalidate();
}

void TGeoWeightItem::ChangeValue(bool& AField, bool Value) {
  if (Value == AField) return;
  AField = Value;
  Invalidate();
}

void TGeoWeightItem::ChangeDensity(TWeightDensity& AField, const TWeightDensity& Value) {
  if (WeightDensitiesEqual(Value, AField)) return;
  AField = Value;
  Invalidate();
}

// Marks the item and then its list, which passes the change on to the estimate. Item kinds that
// cache an area or volume override this to drop the cache first.
void TGeoWeightItem::Invalidate() {
  FInvalidated = true;
  if (FItems != nullptr) FItems->Invalidate();
}

void TGeoWeightItem::Assign(TGeoWeightItem& AItem) {
  // Taken through Name() and not from the field, so that an entity renamed in the meantime hands
  // over its present name.
  FName = AItem.Name();
  // Matters for point items, whose weight and typed coordinates exist nowhere else. The other
  // kinds compute this value afresh.
  FWeight = AItem.FWeight;
  FGeometryReference->Assign(*AItem.FGeometryReference);
  Invalidate();
}

std::string TGeoWeightItem::Name() {
  // The name of the entity wins and is copied into the field, which then serves while no entity is
  // found.
  if (TGeometry* G = FGeometryReference->Geometry()) FName = G->GetName();
  return FName;
}

void TGeoWeightItem::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  // The name doubles as a way to pick an entity: a name that matches one in the document binds the
  // item to it.
  TGeometry* Found = FOwner != nullptr && FOwner->Owner() != nullptr ? FOwner->Owner()->GetObjectByName(Value) : nullptr;
  // An entity that cannot be weighed counts as not found, and the name remains as a plain label.
  if (!TGeoWeightEstimate::ValidWeightReference(Found)) Found = nullptr;
  if (Found != FGeometryReference->BoundGeometry()) SetGeometry(Found);
  // Also needed when nothing was bound: a name still waiting for its entity would otherwise stay
  // in the reference.
  if (Found == nullptr) FGeometryReference->SetName("");
  Invalidate();
}

TGeometry* TGeoWeightItem::Geometry() { return FGeometryReference->Geometry(); }

std::string TGeoWeightItem::ReferenceInfo() {
  TGeometry* G = Geometry();
  return G != nullptr ? G->GeometryClass().EntityName() : std::string();
}

std::string TGeoWeightItem::ReferenceName() {
  // A reference that has not found its entity yet keeps the name it was given.
  return FGeometryReference->Name();
}

TWeightSummary TGeoWeightItem::WeightSummary() {
  if (FInvalidated) {
    // The reference is brought up to date first, because Evaluate works on the entity it finds.
    FGeometryReference->ValidateReference();
    Evaluate();
    // Cleared last: binding the reference can report a change and set the flag again while the
    // item is being evaluated.
    FInvalidated = false;
  }
  return FWeight;
}

double TGeoWeightItem::MaterialDensity(const TWeightDensity& ADensity) {
  // A number is used as given; a density from the library is converted to design units below.
  if (const double* Number = std::get_if<double>(&ADensity)) return *Number;
  TGeoMaterials* Library = FOwner != nullptr ? FOwner->Materials() : nullptr;
  if (Library == nullptr) return 0;
  // A material the library does not hold weighs nothing; its text stays, so that the user's
  // choice comes back with the material.
  const TGeoMaterialItem* Material = Library->GetMaterialByName(WeightDensityMaterialName(std::get<std::string>(ADensity)));
  return Material != nullptr ? DensityToDesignUnits(Material->Density()) : 0;
}

// Replaces the stored text by the library's present name and density for that material, so that
// saved and shown texts keep up with the library. The item is not marked, as the material stays
// the same. Numbers, and texts the library does not know, come back unchanged.
TWeightDensity TGeoWeightItem::ShownDensity(TWeightDensity& ADensity) {
  auto* Text = std::get_if<std::string>(&ADensity);
  if (Text == nullptr || FOwner == nullptr) return ADensity;
  TGeoMaterials* Library = FOwner->Materials();
  if (Library == nullptr) return ADensity;
  if (const TGeoMaterialItem* Material = Library->GetMaterialByName(WeightDensityMaterialName(*Text)))
    *Text = Material->DisplayName({meName, meDensity});
  return ADensity;
}

// -- point loads

void TGeoPointWeightItem::Evaluate() {
  TGeometry* G = Geometry();
  // Without an entity the coordinates in FWeight are the typed ones and must stay.
  if (G == nullptr) return;
  const TMVector Centre = G->BoundsBox().Centre();
  // Coordinates that were not typed follow the centre of the entity's bounding box. The weight
  // itself is not touched here.
  if (!FOverrideX) FWeight.X = Centre.X;
  if (!FOverrideY) FWeight.Y = Centre.Y;
  if (!FOverrideZ) FWeight.Z = Centre.Z;
}

void TGeoPointWeightItem::SetGeometry(TGeometry* Value) {
  // Positions typed for the old entity mean nothing for the new one. The flags are reset before
  // the base method marks the item, so the next evaluation places it afresh.
  if (Value != Geometry()) FOverrideX = FOverrideY = FOverrideZ = false;
  TGeoWeightItem::SetGeometry(Value);
}

void TGeoPointWeightItem::SetCoordinate(double TWeightSummary::*ACoordinate, bool& AOverride, double Value) {
  // Evaluates first, so that the comparison sees the current position. If the entity's centre is
  // at X = 12, typing 12 changes nothing and X goes on following the entity; typing 13 fixes it.
  WeightSummary();
  if (FWeight.*ACoordinate == Value) return;
  FWeight.*ACoordinate = Value;
  AOverride = true;
  Invalidate();
}

void TGeoPointWeightItem::SetX(double Value) { SetCoordinate(&TWeightSummary::X, FOverrideX, Value); }
void TGeoPointWeightItem::SetY(double Value) { SetCoordinate(&TWeightSummary::Y, FOverrideY, Value); }
void TGeoPointWeightItem::SetZ(double Value) { SetCoordinate(&TWeightSummary::Z, FOverrideZ, Value); }

void TGeoPointWeightItem::SetWeight(double Value) {
  // Needs no evaluation beforehand, since Evaluate does not write the weight of a point item.
  if (FWeight.Weight == Value) return;
  FWeight.Weight = Value;
  Invalidate();
}

void TGeoPointWeightItem::ClearOverride(bool& AFlag, bool Value) {
  // Accepts just the way from set to cleared. A flag gets set by typing a coordinate, not through
  // here.
  if (Value || !AFlag) return;
  const bool Referenced = Geometry() != nullptr;
  AFlag = false;
  // Without an entity there is no centre to go back to, so the coordinate keeps its value and the
  // weight stays valid.
  if (Referenced) Invalidate();
}

void TGeoPointWeightItem::Assign(TGeoWeightItem& AItem) {
  TGeoWeightItem::Assign(AItem);
  // Other kinds of item have no such flags; copying from one of them leaves the flags of this item
  // as they are.
  if (auto* Point = dynamic_cast<TGeoPointWeightItem*>(&AItem)) {
    FOverrideX = Point->FOverrideX;
    FOverrideY = Point->FOverrideY;
    FOverrideZ = Point->FOverrideZ;
  }
}

std::string TGeoPointWeightItem::AsText() {
  // Brings the coordinates up to date before they are written.
  const TWeightSummary Summary = WeightSummary();
  const bool Referenced = Geometry() != nullptr;
  const auto Coordinate = [Referenced](double AValue, bool AOverride) {
    // The word "evaluate" marks a coordinate that follows the entity. Writing its number instead
    // would turn it into a typed one when the line is read back.
    return Referenced && !AOverride ? std::string("evaluate") : FixedText(AValue);
  };
  return "PointWeight:" + QuotedText(Name()) + "," + QuotedText(ReferenceName()) + "," + FixedText(Summary.Weight) +
         "," + Coordinate(Summary.X, FOverrideX) + "," + Coordinate(Summary.Y, FOverrideY) + "," +
         Coordinate(Summary.Z, FOverrideZ);
}

bool TGeoPointWeightItem::FromText(const std::string& AText) {
  std::vector<std::string> Values;
  // Six values: name, reference, weight, X, Y, Z.
  if (!SplitWeightLine(AText, "POINTWEIGHT", Values) || Values.size() != 6) return false;
  // Values are parsed into copies, so a line that fails halfway leaves the item as it was. A
  // coordinate given as "evaluate" keeps its former value until the next evaluation.
  TWeightSummary Summary = FWeight;
  bool Override[3] = {false, false, false};
  if (!ReadNumber(Values[2], Summary.Weight)) return false;
  double* Coordinates[3] = {&Summary.X, &Summary.Y, &Summary.Z};
  for (int I = 0; I < 3; ++I) {
    const std::string& Value = Values[static_cast<size_t>(3 + I)];
    if (UpperCase(Value) == "EVALUATE") continue;
    if (!ReadNumber(Value, *Coordinates[I])) return false;
    // A number overrides the entity only if a reference is named. With the name "Hull" and the
    // values 10, evaluate, 3, X and Z are fixed and Y follows the hull; with an empty reference
    // name no flag is set.
    Override[I] = !Values[1].empty();
  }
  FName = Values[0];
  FGeometryReference->SetName(Values[1]);
  FWeight = Summary;
  FOverrideX = Override[0];
  FOverrideY = Override[1];
  FOverrideZ = Override[2];
  Invalidate();
  return true;
}

// -- area loads

TAreaSummary& TGeoAreaWeightItem::GeometryArea() {
  // Measuring the entity is done once and the result kept until Invalidate drops it. Evaluate,
  // Area and CanCopySymmetrical share this value.
  if (!FAreaValid) {
    FGeometryArea = ReferenceArea(Geometry());
    FAreaValid = true;
  }
  return FGeometryArea;
}

void TGeoAreaWeightItem::Evaluate() {
  // Taken as a copy, because the reference returned points at the cache, which Invalidate clears.
  const TAreaSummary Area = GeometryArea();
  FWeight = WeighQuantity(Area.Area, FDensity, Area, CopySymmetrical());
}

void TGeoAreaWeightItem::Invalidate() {
  // The cache goes first, so whoever reacts to the report sent by the base method cannot read the
  // old area.
  FAreaValid = false;
  FGeometryArea.Clear();
  TGeoWeightItem::Invalidate();
}

void TGeoAreaWeightItem::Assign(TGeoWeightItem& AItem) {
  // The fields are copied before the base method, whose Invalidate then announces an item that is
  // complete.
  if (auto* Area = dynamic_cast<TGeoAreaWeightItem*>(&AItem)) {
    FDensity = Area->FDensity;
    FCopySymmetrical = Area->FCopySymmetrical;
  }
  TGeoWeightItem::Assign(AItem);
}

void TGeoAreaWeightItem::SetDensity(double Value) { ChangeValue(FDensity, Value); }

// A centroid at Y = 0.005 counts as lying on the centreplane, one at Y = -4 does not. The sign
// plays no part, so either side can be mirrored.
bool TGeoAreaWeightItem::CanCopySymmetrical() { return std::abs(GeometryArea().Y) > SymmetryTolerance; }

void TGeoAreaWeightItem::SetCopySymmetrical(bool Value) {
  // Without a mirror image of its own the flag cannot stay set.
  ChangeValue(FCopySymmetrical, CanCopySymmetrical() && Value);
}

double TGeoAreaWeightItem::Area() {
  // Run for its effect: an item out of date validates its reference before the area is read.
  WeightSummary();
  return GeometryArea().Area;
}

std::string TGeoAreaWeightItem::AsText() {
  return "AreaWeight:" + QuotedText(Name()) + "," + QuotedText(ReferenceName()) + "," + FixedText(FDensity) + "," +
         (FCopySymmetrical ? "True" : "False");
}

bool TGeoAreaWeightItem::FromText(const std::string& AText) {
  std::vector<std::string> Values;
  double Density = 0;
  // Four values: name, reference, density and the mirror flag. All tests come before the first
  // assignment, so a bad line changes nothing.
  if (!SplitWeightLine(AText, "AREAWEIGHT", Values) || Values.size() != 4 || !ReadNumber(Values[2], Density))
    return false;
  FName = Values[0];
  FGeometryReference->SetName(Values[1]);
  FDensity = Density;
  // Set directly, without the centroid test of SetCopySymmetrical, because the entity may not be
  // available while a file is being read. Texts other than "true", in any case, mean false.
  FCopySymmetrical = UpperCase(Values[3]) == "TRUE";
  Invalidate();
  return true;
}

// -- volume loads

TVolumeSummary& TGeoVolumeWeightItem::GeometryVolume() {
  // The same pattern as for areas: measured once, then reused until the item is marked.
  if (!FVolumeValid) {
    FGeometryVolume = ReferenceVolume(Geometry());
    FVolumeValid = true;
  }
  return FGeometryVolume;
}

void TGeoVolumeWeightItem::Evaluate() {
  // The density first: reaching the library may bind its reference, which clears the quantity.
  const double Density = MaterialDensity(FDensity);
  const TVolumeSummary Volume = GeometryVolume();
  FWeight = WeighQuantity(Volume.Volume, Density, Volume, CopySymmetrical());
}

void TGeoVolumeWeightItem::Invalidate() {
  // Dropping the volume also makes CanCopySymmetrical measure again, as it reads this cache
  // directly.
  FVolumeValid = false;
  FGeometryVolume.Clear();
  TGeoWeightItem::Invalidate();
}

void TGeoVolumeWeightItem::Assign(TGeoWeightItem& AItem) {
  // Density and mirror flag come over from another volume item; from other kinds just the name,
  // weight and reference are taken.
  if (auto* Volume = dynamic_cast<TGeoVolumeWeightItem*>(&AItem)) {
    FDensity = Volume->FDensity;
    FCopySymmetrical = Volume->FCopySymmetrical;
  }
  TGeoWeightItem::Assign(AItem);
}

void TGeoVolumeWeightItem::SetDensity(const TWeightDensity& Value) { ChangeDensity(FDensity, Value); }

bool TGeoVolumeWeightItem::CanCopySymmetrical() { return std::abs(GeometryVolume().Y) > SymmetryTolerance; }

void TGeoVolumeWeightItem::SetCopySymmetrical(bool Value) {
  // Without a mirror image of its own the flag cannot stay set.
  ChangeValue(FCopySymmetrical, CanCopySymmetrical() && Value);
}

double TGeoVolumeWeightItem::Volume() {
  WeightSummary();
  return GeometryVolume().Volume;
}

std::string TGeoVolumeWeightItem::AsText() {
  // ShownDensity refreshes the material text first, so the line carries the name and density the
  // library holds now.
  return "VolumeWeight:" + QuotedText(Name()) + "," + QuotedText(ReferenceName()) + "," + DensityText(ShownDensity(FDensity)) +
         "," + (FCopySymmetrical ? "True" : "False");
}

bool TGeoVolumeWeightItem::FromText(const std::string& AText) {
  std::vector<std::string> Values;
  // The density may be a number or a material text, so it cannot make the line fail; a wrong kind
  // or number of values does.
  if (!SplitWeightLine(AText, "VOLUMEWEIGHT", Values) || Values.size() != 4) return false;
  FName = Values[0];
  FGeometryReference->SetName(Values[1]);
  FDensity = ReadDensity(Values[2]);
  FCopySymmetrical = UpperCase(Values[3]) == "TRUE";
  Invalidate();
  return true;
}

// -- structural loads

TAreaSummary& TGeoStructuralWeightItem::GeometryArea() {
  // Holds the plain area of one side, before thickness and allowances, which is also what Area()
  // returns.
  if (!FAreaValid) {
    FGeometryArea = ReferenceArea(Geometry());
    FAreaValid = true;
  }
  return FGeometryArea;
}

void TGeoStructuralWeightItem::Evaluate() {
  // The density is fetched before the area for the same reason as with volume items: binding the
  // library can clear the cached area.
  const double Density = MaterialDensity(FDensity);
  const TAreaSummary Area = GeometryArea();
  // Both percentages refer to the bare plate and are added, not compounded: 10 and 5 give 1.15.
  const double Allowance = 1 + (FPercentageStiffeners + FPercentageBrackets) / 100;
  // Thickness 0.01, density 7.85, area 100 and the factor 1.15 give 9.0275. The centre remains
  // that of the plate, as the allowances are taken to be spread evenly.
  FWeight = {FThickness * Density * Area.Area * Allowance, Area.X, Area.Y, Area.Z};
}

void TGeoStructuralWeightItem::Invalidate() {
  FAreaValid = false;
  FGeometryArea.Clear();
  TGeoWeightItem::Invalidate();
}

void TGeoStructuralWeightItem::Assign(TGeoWeightItem& AItem) {
  // As with areas, the fields are in place before the base method marks the item.
  if (auto* Structure = dynamic_cast<TGeoStructuralWeightItem*>(&AItem)) {
    FDensity = Structure->FDensity;
    FThickness = Structure->FThickness;
    FPercentageStiffeners = Structure->FPercentageStiffeners;
    FPercentageBrackets = Structure->FPercentageBrackets;
  }
  TGeoWeightItem::Assign(AItem);
}

void TGeoStructuralWeightItem::SetDensity(const TWeightDensity& Value) { ChangeDensity(FDensity, Value); }

void TGeoStructuralWeightItem::SetThickness(double Value) { ChangeValue(FThickness, Value); }

void TGeoStructuralWeightItem::SetPercentageStiffeners(double Value) { ChangeValue(FPercentageStiffeners, Value); }

void TGeoStructuralWeightItem::SetPercentageBrackets(double Value) { ChangeValue(FPercentageBrackets, Value); }

double TGeoStructuralWeightItem::Area() {
  WeightSummary();
  return GeometryArea().Area;
}

std::string TGeoStructuralWeightItem::AsText() {
  // A material text is quoted and the three numbers after it are not. FromText expects exactly
  // this order.
  return "StructuralWeight:" + QuotedText(Name()) + "," + QuotedText(ReferenceName()) + "," + DensityText(ShownDensity(FDensity)) +
         "," + FixedText(FThickness) + "," + FixedText(FPercentageStiffeners) + "," + FixedText(FPercentageBrackets);
}

bool TGeoStructuralWeightItem::FromText(const std::string& AText) {
  std::vector<std::string> Values;
  double Thickness = 0, Stiffeners = 0, Brackets = 0;
  // The three numbers are read into locals and tested here together; the item is written to once
  // all of them have been understood.
  if (!SplitWeightLine(AText, "STRUCTURALWEIGHT", Values) || Values.size() != 6 || !ReadNumber(Values[3], Thickness) ||
      !ReadNumber(Values[4], Stiffeners) || !ReadNumber(Values[5], Brackets))
    return false;
  FName = Values[0];
  FGeometryReference->SetName(Values[1]);
  FDensity = ReadDensity(Values[2]);
  FThickness = Thickness;
  FPercentageStiffeners = Stiffeners;
  FPercentageBrackets = Brackets;
  Invalidate();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Lists

template <typename TItem>
std::unique_ptr<TGeoWeightItem> TGeoWeightItemsOf<TItem>::CreateItem() {
  // Gives the item its estimate. The link to the list is not known here and is set by Add.
  return std::make_unique<TItem>(Estimate());
}

// The template method is defined in a source file, so other sources can link to it only through
// these instantiations. A new kind of item needs a line here.
template class TGeoWeightItemsOf<TGeoPointWeightItem>;
template class TGeoWeightItemsOf<TGeoAreaWeightItem>;
template class TGeoWeightItemsOf<TGeoVolumeWeightItem>;
template class TGeoWeightItemsOf<TGeoStructuralWeightItem>;

TGeoWeightItems::~TGeoWeightItems() {
  // Items unbind their references as they go: nothing may report back into the list.
  std::vector<std::unique_ptr<TGeoWeightItem>> Items;
  // The items move into a local list, so FList is already empty while they are being freed.
  Items.swap(FList);
  // An item without a list skips both the delete and the report in its callbacks.
  for (auto& Item : Items) Item->FItems = nullptr;
}

TGeoWeightItem& TGeoWeightItems::Add() {
  std::unique_ptr<TGeoWeightItem> Item = CreateItem();
  // Set before the item is handed out, so that its first change already reaches the list.
  Item->FItems = this;
  FList.push_back(std::move(Item));
  Invalidate();
  // Items live on the heap, so this reference stays valid when the vector grows.
  return *FList.back();
}

void TGeoWeightItems::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  // The item is taken out of the vector and cut off from the list before it is freed. Freed in
  // place, it could call back into a list that is just being rearranged.
  std::unique_ptr<TGeoWeightItem> Item = std::move(FList[static_cast<size_t>(Index)]);
  FList.erase(FList.begin() + Index);
  Item->FItems = nullptr;
  Item.reset();
  Invalidate();
}

// An unknown name gives index -1, which the method above ignores.
void TGeoWeightItems::Delete(const std::string& AName) { Delete(IndexOf(AName)); }

void TGeoWeightItems::Delete(const TGeoWeightItem* AWeight) { Delete(IndexOf(AWeight)); }

void TGeoWeightItems::Clear() {
  std::vector<std::unique_ptr<TGeoWeightItem>> Items;
  Items.swap(FList);
  // The same precaution as in the destructor; here the list lives on and reports the change once,
  // after the last item is gone.
  for (auto& Item : Items) Item->FItems = nullptr;
  Items.clear();
  Invalidate();
}

TGeoWeightItem& TGeoWeightItems::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return *FList[static_cast<size_t>(Index)];
}

int TGeoWeightItems::IndexOf(const std::string& AName) {
  // Compares without regard to case and asks Name(), so a renamed entity is found under its new
  // name. With duplicates the first one wins.
  for (int I = 0; I < Count(); ++I)
    if (SameText(FList[static_cast<size_t>(I)]->Name(), AName)) return I;
  return -1;
}

int TGeoWeightItems::IndexOf(const TGeometry* AGeometry) {
  // Items without an entity also yield nullptr, so a search for null would find the first of them.
  if (AGeometry == nullptr) return -1;
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)]->Geometry() == AGeometry) return I;
  return -1;
}

int TGeoWeightItems::IndexOf(const TGeoWeightItem* AItem) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == AItem) return I;
  return -1;
}

TWeightSummary TGeoWeightItems::WeightSummary() {
  if (!FInvalidated) return FWeight;
  TWeightSum Sum;
  for (auto& Item : FList) Sum.Add(Item->WeightSummary());
  FWeight = Sum.Total();
  // Cleared after the loop, because items that bind their references while being evaluated mark
  // this list again.
  FInvalidated = false;
  return FWeight;
}

void TGeoWeightItems::ForceRecalculate() {
  // Marking the items too makes them drop their cached areas and volumes; marking the list alone
  // would sum the old weights again.
  for (auto& Item : FList) Item->Invalidate();
  Invalidate();
}

void TGeoWeightItems::Invalidate() {
  FWeight.Clear();
  FInvalidated = true;
  // Passes the change on to the estimate, the last step on the way up from an item.
  if (FOwner != nullptr) FOwner->GeometryChange(false);
}

void TGeoWeightItems::Assign(TGeoWeightItems& AItems) {
  // Assigning a list to itself would otherwise empty it in Clear before anything is copied.
  if (&AItems == this) return;
  Clear();
  // Add creates the kind of item this list holds, and Assign then copies what the two kinds have
  // in common.
  for (int I = 0; I < AItems.Count(); ++I) Add().Assign(AItems.GetItem(I));
}

// ---------------------------------------------------------------------------------------------
// The estimate

const TGeometryClassDescriptor& GeoWeightEstimateClass() {
  static const TGeoWeightEstimateClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoWeightEstimate::GeometryClass() const { return GeoWeightEstimateClass(); }

TGeoWeightEstimate::TGeoWeightEstimate()
    : FMaterialsReference(std::make_unique<TGeometryReference>(this)),
      FPointWeights(std::make_unique<TGeoPointWeightItems>(this)),
      FAreaWeights(std::make_unique<TGeoAreaWeightItems>(this)),
      FVolumeWeights(std::make_unique<TGeoVolumeWeightItems>(this)),
      FStructuralWeights(std::make_unique<TGeoStructuralWeightItems>(this)) {
  // The default name; Load replaces it with the one in the file.
  FName = "WeightEstimate";
  FVisible = vmHide;
  FStyle.Include(gsHiddenData);
  // New densities in the library change the volume and structural weights.
  FMaterialsReference->OnInvalidating = [this](TGeometry*, TGeometryReference*) { ForceRecalculate(); };
  FMaterialsReference->OnChanging = [this](TGeometry*, TGeometryReference*) { ForceRecalculate(); };
}

TGeoWeightEstimate::~TGeoWeightEstimate() {
  // The callbacks are cut first, as they run ForceRecalculate, which walks through the lists freed
  // below.
  FMaterialsReference->OnInvalidating = nullptr;
  FMaterialsReference->OnChanging = nullptr;
  // The items' references are owned by this entity: they go before it does.
  FPointWeights.reset();
  FAreaWeights.reset();
  FVolumeWeights.reset();
  FStructuralWeights.reset();
  // Goes after the items, whose evaluation reaches the library through it.
  FMaterialsReference.reset();
}

TGeoWeightEstimate* TGeoWeightEstimate::Find(const TGeometryList& AGeometryList) {
  for (int I = 0; I < AGeometryList.Count(); ++I)
    if (auto* Found = dynamic_cast<TGeoWeightEstimate*>(AGeometryList.GetObject(I))) return Found;
  return nullptr;
}

bool TGeoWeightEstimate::ValidWeightReference(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return false;
  if (IsSurfaceLike(AGeometry)) return true;
  // A polyline must be a planar polygon to have a usable area; a surface is accepted without being
  // measured.
  if (auto* Line = dynamic_cast<TGeoPline*>(AGeometry)) return IsPlanarPolygon(Line->Polyline());
  if (auto* Division = dynamic_cast<TGeoSpaceDivision*>(AGeometry)) return Division->Area().Area > 0;
  return false;
}

bool TGeoWeightEstimate::ValidWeightReference(const std::string& AName) {
  return FOwner != nullptr && ValidWeightReference(FOwner->GetObjectByName(AName));
}

TGeoMaterials* TGeoWeightEstimate::Materials() {
  if (FOwner == nullptr) return nullptr;
  // The library is reached through a reference so that its changes come back to the estimate. A
  // reference that is empty or bound to something else is renewed below.
  auto* Library = dynamic_cast<TGeoMaterials*>(FMaterialsReference->Geometry());
  if (Library == nullptr) {
    Library = TGeoMaterials::Materials(*FOwner);
    // Binding is what connects the library to the callbacks set in the constructor.
    FMaterialsReference->SetGeometry(Library);
  }
  // A library that is up to date reports its next change, which recalculates the estimate.
  if (Library->Invalidated()) Library->Update(true);
  return Library;
}

TWeightSummary TGeoWeightEstimate::WeightSummary() {
  if (Invalidated()) Update(true);
  // An estimate read while it updates (its items binding their references) still sums.
  if (Invalidated()) DoUpdate();
  return FWeight;
}

void TGeoWeightEstimate::Clear() {
  FPointWeights->Clear();
  FAreaWeights->Clear();
  FVolumeWeights->Clear();
  FStructuralWeights->Clear();
  FWeight.Clear();
}

void TGeoWeightEstimate::ForceRecalculate() {
  // Reaches down to the single items, since a new density or unit changes them although their
  // entities did not change.
  FPointWeights->ForceRecalculate();
  FAreaWeights->ForceRecalculate();
  FVolumeWeights->ForceRecalculate();
  FStructuralWeights->ForceRecalculate();
  Invalidate();
}

void TGeoWeightEstimate::DoUpdate() {
  TGeoWeightItems* Lists[] = {FPointWeights.get(), FAreaWeights.get(), FVolumeWeights.get(), FStructuralWeights.get()};
  TWeightSum Sum;
  // A list's weight times its centre gives back its moments, so lists add up in the same way as
  // items. A list whose weight is 0 or less returns an empty summary and contributes nothing.
  for (TGeoWeightItems* List : Lists) Sum.Add(List->WeightSummary());
  FWeight = Sum.Total();
}

void TGeoWeightEstimate::EnumerateReferenceEntities(std::vector<std::string>& AStrings) {
  AStrings.clear();
  if (FOwner == nullptr) return;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    // An entity without a name could be weighed but not chosen, as the selection and the saved
    // lines work with names.
    if (!G->GetName().empty() && ValidWeightReference(G)) AStrings.push_back(G->GetName());
  }
}

void TGeoWeightEstimate::EnumerateMaterials(std::vector<std::string>& AStrings) {
  AStrings.clear();
  // Fetched before the local variable below takes the name Materials and hides the method.
  TGeoMaterials* Library = Materials();
  if (Library == nullptr) return;
  TGeoMaterialList Materials;
  Library->Enumerate(Materials, {meName, meSolid, meDensity});
  for (const TGeoMaterialListItem& Item : Materials) AStrings.push_back(Item.Text);
}

TGeoWeightEstimate::TSelectGeometryHook& TGeoWeightEstimate::SelectGeometryHook() {
  // Shared by all estimates; while it is empty, SelectGeometry changes nothing.
  static TSelectGeometryHook Hook;
  return Hook;
}

void TGeoWeightEstimate::SelectGeometry(TGeoWeightItems& AWeightItems) {
  if (FOwner == nullptr) return;
  std::vector<std::string> Names;
  EnumerateReferenceEntities(Names);
  // Pairs an entity's name with its tick, set beforehand for entities already in the list. The
  // hook edits the ticks in place.
  std::vector<std::pair<std::string, bool>> Offered;
  for (const std::string& Name : Names)
    Offered.emplace_back(Name, AWeightItems.Contains(FOwner->GetObjectByName(Name)));
  // A missing hook or a false result, such as a cancelled choice, leaves the items alone.
  if (!SelectGeometryHook() || !SelectGeometryHook()(*this, AWeightItems, Offered)) return;
  for (const auto& [Name, Checked] : Offered) {
    // Looked up again by name, because the list or the document may have changed while the choice
    // was open.
    TGeometry* G = FOwner->GetObjectByName(Name);
    const bool Listed = AWeightItems.Contains(G);
    // Acts on differences alone, so an item that stays ticked keeps its density and other
    // settings.
    if (Checked && !Listed)
      AWeightItems.Add().SetName(Name);
    else if (!Checked && Listed)
      AWeightItems.Delete(AWeightItems.IndexOf(G));
  }
}

std::function<void(TGeoWeightEstimate&)>& TGeoWeightEstimate::FormHook() {
  static std::function<void(TGeoWeightEstimate&)> Hook;
  return Hook;
}

void TGeoWeightEstimate::Edit() {
  // With a form installed nothing goes to the console; the table below is the windowless
  // substitute.
  if (FormHook()) {
    FormHook()(*this);
    return;
  }
  // Without windows the estimate shows its totals table.
  TZtGridBase Grid;
  FillWeightTotalsGrid(*this, Grid);
  GlobalConsole->Writeln(Format("Weight estimate of %d point, %d area, %d volume and %d structural items:",
                                FPointWeights->Count(), FAreaWeights->Count(), FVolumeWeights->Count(),
                                FStructuralWeights->Count()));
  WriteTableTextToConsole(GridClipboardTexts(Grid, true).Text);
}

// The argument is dropped on purpose: the estimate stays hidden whatever is asked.
void TGeoWeightEstimate::SetVisible(TGeometryVisibility) { TGeometry::SetVisible(vmHide); }

bool TGeoWeightEstimate::RequiresPurge() {
  // Empty means all four lists; a single item of any kind keeps the estimate.
  return FPointWeights->Count() == 0 && FAreaWeights->Count() == 0 && FVolumeWeights->Count() == 0 &&
         FStructuralWeights->Count() == 0;
}

void TGeoWeightEstimate::HandleMessage(TGeoMessage& AMessage) {
  TGeometry::HandleMessage(AMessage);
  // New units or densities change every weight.
  if (AMessage.InheritsFrom(TGeoResetHydrostatics::ClassInfo)) ForceRecalculate();
}

void TGeoWeightEstimate::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Name=" + GetName());
  // The four counts come before the item lines and tell Load how many lines belong to which list.
  WriteGeoLine(F, Format("PointWeightCount=%d", FPointWeights->Count()));
  WriteGeoLine(F, Format("AreaWeightCount=%d", FAreaWeights->Count()));
  WriteGeoLine(F, Format("VolumeWeightCount=%d", FVolumeWeights->Count()));
  WriteGeoLine(F, Format("StructuralWeightCount=%d", FStructuralWeights->Count()));
  // The order of the lists has to match the counts above and the array in Load. The casts give the
  // four pointers one type, which the braced list needs.
  for (TGeoWeightItems* List : {static_cast<TGeoWeightItems*>(FPointWeights.get()),
                                static_cast<TGeoWeightItems*>(FAreaWeights.get()),
                                static_cast<TGeoWeightItems*>(FVolumeWeights.get()),
                                static_cast<TGeoWeightItems*>(FStructuralWeights.get())})
    for (int I = 0; I < List->Count(); ++I) WriteGeoLine(F, List->GetItem(I).AsText());
  WriteGeoLine(F, "");
}

namespace {

// The next line of the block; the block's end where a line is expected is an error naming it.
std::string WeightLine(std::istream& F, const std::string& AWhat) {
  std::string Line;
  // The bracket is looked at without being read, so a following block stays intact after the
  // error.
  if (F.peek() == '[' || !ReadGeoLine(F, Line) || Line.empty())
    throw EReadError("TWeightEvaluation: missing line \"" + AWhat + "\"");
  return Line;
}

// The count of a "Key=n" line; a line of another key or a count that is not a whole number of
// zero or more is an error naming the line.
int WeightCount(std::istream& F, const char* AKey) {
  const std::string Line = WeightLine(F, std::string(AKey) + "=");
  const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
  // The start value -1 fails the range test, so it cannot pass for a count.
  double Value = -1;
  // "3" gives 3, while "-1", "2.5" and "two" are refused. The upper limit also keeps the
  // conversion to int within range.
  if (!Key || !Key->Is(AKey) || !TryTextToFloat(Key->Value, Value) || Value < 0 || Value > 1e6 ||
      Value != std::floor(Value))
    throw EReadError("TWeightEvaluation: invalid count in line \"" + Line + "\"");
  return static_cast<int>(Value);
}

} // namespace

void TGeoWeightEstimate::Load(std::istream& F) {
  const std::string NameLine = WeightLine(F, "Name=");
  const size_t Equals = NameLine.find('=');
  // An empty name is allowed, "Name=" being enough, but a line without an equals sign is not.
  if (Equals == std::string::npos) throw EReadError("TWeightEvaluation: missing line \"Name=\"");
  SetName(Trim(NameLine.substr(Equals + 1)));
  // A braced list is evaluated from left to right, so the counts are read in the order of their
  // lines.
  const int Counts[] = {WeightCount(F, "PointWeightCount"), WeightCount(F, "AreaWeightCount"),
                        WeightCount(F, "VolumeWeightCount"), WeightCount(F, "StructuralWeightCount")};
  // Parallel to Counts: index L must stand for the same kind of item in both arrays.
  TGeoWeightItems* Lists[] = {FPointWeights.get(), FAreaWeights.get(), FVolumeWeights.get(), FStructuralWeights.get()};
  for (int L = 0; L < 4; ++L)
    for (int I = 0; I < Counts[L]; ++I) {
      std::string Line;
      // A count beyond the lines there are must not swallow the next block.
      if (F.peek() == '[' || !ReadGeoLine(F, Line) || Line.empty())
        throw EReadError(Format("TWeightEvaluation: weight item %d of %d is missing", I + 1, Counts[L]));
      // A line that cannot be read leaves a default item: the count stays as written.
      Lists[L]->Add().FromText(Line);
    }
}

// ---------------------------------------------------------------------------------------------
// The totals table

void FillWeightTotalsGrid(TGeoWeightEstimate& AEstimate, TZtGridBase& AGrid) {
  // The unit texts are fetched at each filling, so the headers follow the units now in force.
  const std::string L = DesignUnitsToString(DesignUnits());
  const std::string M = DesignMassUnitsToString(DesignMassUnits());
  const std::string Headers[] = {"Name", "Weight [" + M + "]", "X [" + L + "]", "Y [" + L + "]", "Z [" + L + "]"};
  AGrid.BeginUpdate();
  // Five columns and seven rows: the header in row 0, the four kinds in rows 1 to 4, the separator
  // in row 5 and the total in row 6.
  AGrid.SetGridSize(5, 7);
  AGrid.SetRowHeight(18);
  AGrid.SetFixedRows(1);
  AGrid.SetFixedColumns(0);
  for (int32_t Col = 0; Col < 5; ++Col) {
    AGrid.GetCell(Col, 0).SetValue(TZtGridValue{Headers[Col]});
    // The name column stays text; the numeric format below would not suit it.
    if (Col == 0) continue;
    TZtColumn& Column = AGrid.GetColumn(Col);
    Column.SetFormat(lfNumeric);
    Column.FloatFormat().SetFormat(ffFixed);
    // Weights get one decimal, coordinates three.
    Column.FloatFormat().SetDigits(Col == 1 ? 1 : 3);
  }
  struct TRow {
    const char* Name;
    TWeightSummary Weight;
  };
  // Asking the lists here evaluates whatever is out of date. The row order is the order of the
  // initialisers.
  const TRow Rows[] = {{"Point Loads", AEstimate.PointWeights().WeightSummary()},
                       {"Area Loads", AEstimate.AreaWeights().WeightSummary()},
                       {"Volume Loads", AEstimate.VolumeWeights().WeightSummary()},
                       {"Structural Loads", AEstimate.StructuralWeights().WeightSummary()}};
  for (int32_t R = 0; R < 4; ++R) {
    AGrid.GetCell(0, R + 1).SetValue(TZtGridValue{std::string(Rows[R].Name)});
    AGrid.GetCell(0, R + 1).SetAlignment(laLeftJustify);
    const TWeightSummary& W = Rows[R].Weight;
    const double Values[] = {W.Weight, W.X, W.Y, W.Z};
    // Column 0 is the name, so column Col takes Values[Col - 1]: column 2 shows X.
    for (int32_t Col = 1; Col < 5; ++Col) AGrid.GetCell(Col, R + 1).SetValue(TZtGridValue{Values[Col - 1]});
  }
  // The separator row: blank, as thin as the grid allows.
  for (int32_t Col = 0; Col < 5; ++Col) {
    AGrid.GetCell(Col, 5).SetFormat(lfText);
    AGrid.GetCell(Col, 5).SetValue(TZtGridValue{std::string()});
  }
  AGrid.GetRow(5).SetHeight(1);
  AGrid.GetCell(0, 6).SetValue(TZtGridValue{std::string("Total")});
  AGrid.GetCell(0, 6).SetAlignment(laLeftJustify);
  // The total comes from the estimate, which weights the centres of the lists by their weights;
  // the coordinates in the rows above cannot simply be added.
  const TWeightSummary Total = AEstimate.WeightSummary();
  const double Values[] = {Total.Weight, Total.X, Total.Y, Total.Z};
  for (int32_t Col = 1; Col < 5; ++Col) AGrid.GetCell(Col, 6).SetValue(TZtGridValue{Values[Col - 1]});
  AGrid.EndUpdate();
}

} // namespace hulvane
