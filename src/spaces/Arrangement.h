#pragma once
// The compartment arrangement: a transient tree of the document's polyline-list compartments, the
// hull at the root and every other compartment under the innermost one whose box holds its centre.
// Permeabilities are kept relative to the parent; the tree adds them up along the path. Each
// window that shows the arrangement owns one and rebuilds it from the entity list when it
// refreshes; nothing of it is saved.
//
// A node names its entity by serial id and finds it through the arranged list, so a node whose
// entity has gone answers nullptr instead of reading a freed entity.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtColors.h"

namespace hulvane {

class TContours;
class TGeoPList;
class TGeometryList;
class TPolygonList;
class TPolyline;
class TPolylineList;

enum TCompartmentType : uint8_t { ctDamage, ctHull, ctAppendage };

// One entry of the plot's legend: a fill colour and what it stands for.
struct TPermeability {
  TColor Perm;
  const char* Name;
};
extern const std::array<TPermeability, 5> PermeabilityLegend;

// The fill colour of a compartment of actual permeability A: -0.85 blue, -0.95 red, -0.6 yellow,
// -0.9 or anything below -0.96 silver, 0 black (the hull), anything else fuchsia.
TColor PermeabilityFillColor(double A);

// A list entity is a compartment of the arrangement when its permeability exceeds this in size.
inline constexpr double MinimumCompartmentPermeability = 1e-4;

class TArrangement;

class TArrangementCompartment {
public:
  TArrangementCompartment(TArrangement& AArrangement, TArrangementCompartment* AParent, TGeoPList& AComp);
  ~TArrangementCompartment();
  TArrangementCompartment(const TArrangementCompartment&) = delete;
  TArrangementCompartment& operator=(const TArrangementCompartment&) = delete;

  // The entity; nullptr once it has left the arranged list.
  TGeoPList* Geometry() const;
  uint64_t GeometryId() const { return FCompId; }
  // nullptr for the root.
  TArrangementCompartment* Parent() const { return FParent; }
  bool Root() const { return FRoot; }
  TCompartmentType CompartmentType() const { return FCompartmentType; }
  std::string Name() const;
  bool Mirrored() const;
  // The entity's bounds box; a mirrored entity reaches to -MaxY.
  TMaxMin Size() const;
  // The entity's own value.
  double Permeability() const;
  // Sets the entity's value; each direct child's value first takes what keeps its actual value
  // (for the root: each child's actual value drops by the new value).
  void SetPermeability(double Value);
  // 0 for the root; otherwise the own value plus the parent's actual value.
  double ActualPermeability() const;

  int Count() const { return static_cast<int>(FChildren.size()); }
  TArrangementCompartment* Compartments(int Index) const { return FChildren.at(Index); }
  // The first child of that name in any letter case, else nullptr.
  TArrangementCompartment* CompartmentsByName(const std::string& AName) const;

  // Built on first use and kept until cleared; nullptr when the entity is gone.
  TPolylineList* CalculationSections();
  TPolygonList* Surface();
  void ClearCalculationSections();
  void ClearSurface();
  // The closed, filled outline of the node for the single station of AContours, projected onto the
  // drawing plane (Y-Z for an X cut, X-Z for a Y cut, X-Y otherwise) and filled by the actual
  // permeability; nullptr when the cut gives nothing of three points or more.
  std::unique_ptr<TPolyline> GetContour(const TContours& AContours);

private:
  friend class TArrangement;
  // Whether the box of this node holds the centre of ACandidate's extent.
  bool Contains(const TGeoPList& ACandidate) const;
  bool Insert(TGeoPList& ACandidate);

  TArrangement& FArrangement;
  TArrangementCompartment* FParent;
  uint64_t FCompId;
  bool FRoot = false;
  TCompartmentType FCompartmentType = ctDamage;
  std::vector<TArrangementCompartment*> FChildren; // not owned
  std::unique_ptr<TPolylineList> FCalculationSections;
  std::unique_ptr<TPolygonList> FSurface;
};

class TArrangement {
public:
  TArrangement();
  ~TArrangement();
  TArrangement(const TArrangement&) = delete;
  TArrangement& operator=(const TArrangement&) = delete;

  // Rebuilds the tree from the list's polyline lists (exactly of that class) in document order.
  // A list named like a hull that is no compartment is reported on the console; without a first
  // compartment named like a hull the tree stays empty.
  void CreateArrangement(TGeometryList& GList);
  void Clear();
  void ClearCalculationSections();
  void ClearSurfaces();

  TGeometryList* List() const { return FList; }
  TArrangementCompartment* RootCompartment() const { return FRootCompartment; }
  // Every node in creation order, the root first; a node always comes after its parent.
  int Count() const { return static_cast<int>(FNodes.size()); }
  TArrangementCompartment* Compartments(int Index) const { return FNodes.at(Index).get(); }
  TArrangementCompartment* CompartmentsByName(const std::string& AName) const;
  // Depth first from the root, a node before its children; nullptr when not arranged.
  TArrangementCompartment* GetTreeObject(const TGeoPList* AComp) const;
  // The union of the nodes' sizes, kept until the next Clear; cleared for an empty tree.
  TMaxMin Size();

  // Visits the tree depth first, a node before its children (what a tree view is filled from).
  void VisitTree(const std::function<void(TArrangementCompartment& ANode, int ADepth)>& AVisit) const;

  // The permeability drawing of the setup text: one row of flat sections per token, stacked
  // upward with their left edges aligned. Uncoloured when not Filled. Item values go through the
  // list's expression evaluator, whose errors pass on.
  std::unique_ptr<TPolylineList> DrawingFromSetup(const std::string& ASetup, bool Filled);

private:
  friend class TArrangementCompartment;
  TArrangementCompartment* AddNode(TArrangementCompartment* AParent, TGeoPList& AComp);

  TArrangementCompartment* FRootCompartment = nullptr;
  TMaxMin FSize;
  TGeometryList* FList = nullptr;
  std::vector<std::unique_ptr<TArrangementCompartment>> FNodes;
};

// ---------------------------------------------------------------------------------------------
// The drawing setup text

inline constexpr const char* DefaultDrawingSetup = "Z=1 Z=3 Z=5 Z=7 Z=10 Z=12 PROF";

// Reads the next token from the front of ARemaining (trimmed first): a parenthesised group up to
// its ")" (a "(" without one takes the rest and gives an empty token), else a word up to the next
// space. What remains is cut to 255 characters. False when nothing was left to read.
bool ReadSetupToken(std::string& ARemaining, std::string& AToken);

enum TSetupItemKind : uint8_t { siNone, siX, siY, siZ, siProfile };
struct TSetupItem {
  TSetupItemKind Kind = siNone;
  // The text of the value: after the first "=", or the whole item without one; empty for the
  // profile.
  std::string ValueText;
};
// X, Y or Z by the first letter (either case); else the profile when the upper-cased word holds
// "PROF"; else siNone.
TSetupItem ParseSetupItem(const std::string& AWord);
// The space-separated words of a token.
std::vector<std::string> SetupTokenWords(const std::string& AToken);

} // namespace hulvane

namespace hulvane {

// The permeabilities window's edit of a list's own value, as one undoable change of the document:
// with AAdjustChildren and a node in the arrangement the direct children keep their actual
// values (TArrangementCompartment::SetPermeability), otherwise only the list's value changes.
void EditCompartmentPermeability(TArrangement& AArrangement, TGeoPList& AComp, double AValue, bool AAdjustChildren);

} // namespace hulvane
