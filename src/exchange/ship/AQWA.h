#pragma once
// A panel model for a hydrodynamic diffraction program: numbered nodes, plate elements that take
// part in the diffraction analysis, one point mass per structure with its inertias, and the water
// data, read and written as an input file of numbered decks (".dat"). Also the plain line file
// (".lin") of section polylines, one point a line and an empty line after each polyline.
//
// Every number is written with "." as the decimal separator; readers take "," or ".".
// Cards are read by their columns, so that a field filling its width still reads back.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtMaths.h"
#include "model/GeometryTypes.h"
#include "view3d/contracts/Graphics.h"
#include "view3d/contracts/ScreenTypes.h"

namespace hulvane {

class TManifold;
class TMesh;
class TPolygonList;
class TPolylineList;
class TAQWAModel;
class TAQWANodes;
class TAQWAStructure;

enum TAQWADrawOption : uint8_t {
  aqNodes,
  aqElements,
  aqNormals,
  aqDiffraction,
  aqSymmetry,
  aqWaterline,
  aqCentreOfGravity,
  aqNoColor
};
using TAQWADrawOptions = TEnumSet<TAQWADrawOption, uint8_t>;

inline constexpr TColor AQWASelectedColor = 0x00FFFF;
inline constexpr TColor AQWAElementColor = 0xFFFFFF;
inline constexpr TColor AQWADiffractionColor = 0xFF0000;
inline constexpr TColor AQWAMirrorColor = 0x808080;
inline constexpr TColor AQWACentreOfGravityColor = 0xFFFFFF;
// Picking reaches this far (pixels).
inline constexpr double AQWAPickDistance = 30.0;

class TAQWANode {
public:
  TAQWANode(TAQWANodes* AOwner, const TMVector& APosition, int AId) : FPosition(APosition), FId(AId), FOwner(AOwner) {}
  const TMVector& Position() const { return FPosition; }
  void SetPosition(const TMVector& Value);
  int Id() const { return FId; }
  void Draw(IGraphics& View) const;

private:
  friend class TAQWANodes;
  TMVector FPosition;
  int FId;
  TAQWANodes* FOwner;
  uint64_t FSequence = 0; // order of addition, for "the first node at this place"
};

class TAQWANodes {
public:
  explicit TAQWANodes(TAQWAModel* AModel) : FModel(AModel) {}
  ~TAQWANodes();
  TAQWANodes(const TAQWANodes&) = delete;
  TAQWANodes& operator=(const TAQWANodes&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  bool Nod5() const;
  // A new node at the origin numbered Count + 1.
  TAQWANode* Add();
  // The first node within 1e-4 of APoint in every coordinate, else a new one numbered Count + 1.
  TAQWANode* Add(const TMVector& APoint);
  // Appends and registers its id; an id already registered shows "Node <id> already exists" and
  // the node stays in the list unregistered.
  TAQWANode* Add(std::unique_ptr<TAQWANode> ANode);
  void Delete(TAQWANode* ANode);
  void Clear();
  TAQWANode* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TAQWANode* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  TAQWANode* GetNode(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  // nullptr when no node carries the id.
  TAQWANode* GetNodeById(int Id) const;
  void Draw(IGraphics& View) const;

private:
  friend class TAQWANode;
  using TCell = std::tuple<int64_t, int64_t, int64_t>;
  struct TCellHash {
    size_t operator()(const TCell& C) const;
  };
  void Moved(TAQWANode* ANode, const TMVector& AOld);
  void Enter(TAQWANode* ANode);
  void Leave(TAQWANode* ANode, const TMVector& APosition);
  static TCell CellOf(const TMVector& P);

  TAQWAModel* FModel;
  std::vector<std::unique_ptr<TAQWANode>> FList;
  std::unordered_map<int, TAQWANode*> FIds;
  // Nodes by 1e-4 cells, so that finding a coincident node does not walk the list.
  std::unordered_map<TCell, std::vector<TAQWANode*>, TCellHash> FCells;
  uint64_t FNextSequence = 0;
};

class TAQWAElement {
public:
  explicit TAQWAElement(TAQWAStructure* AStructure) : FStructure(AStructure) {}
  virtual ~TAQWAElement() = default;
  TAQWAElement(const TAQWAElement&) = delete;
  TAQWAElement& operator=(const TAQWAElement&) = delete;

  bool Selected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }
  TAQWAStructure* Structure() const { return FStructure; }
  TAQWAModel* Model() const;

  virtual TMaxMin Size() const { return {}; }
  // The screen distance used to pick structures; the largest double for what cannot be picked.
  virtual double DistanceToPoint(const TPoint& APoint, IGraphics& View) const;
  virtual void Draw(IGraphics&) {}
  virtual void Draw(IGraphics&, TAQWADrawOptions) {}
  virtual void DrawHighlight(IGraphics&) {}
  virtual void WriteDeck2ToFile(std::ostream&, int, bool) const {}
  virtual void WriteDeck3ToFile(std::ostream&, int, bool) const {}
  virtual void WriteDeck4ToFile(std::ostream&, int, bool) const {}
  virtual double SelectByPoint(const TPoint& APoint, IGraphics& View) const;
  virtual bool SelectByRegion(const TRect&, IGraphics&) const { return false; }
  virtual void ToggleNormalDirection() {}

protected:
  bool FSelected = false;
  TAQWAStructure* FStructure;
};

class TAQWADiffractionElement : public TAQWAElement {
public:
  explicit TAQWADiffractionElement(TAQWAStructure* AStructure) : TAQWAElement(AStructure) {}

  // The node the structure's node list gives for APoint.
  TAQWANode* Add(const TMVector& APoint);
  TAQWANode* Add(TAQWANode* ANode);
  void Clear() { FList.clear(); }
  TAQWANode* GetNode(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  int Count() const { return static_cast<int>(FList.size()); }
  // Three nodes: the cross product of A->B and A->C; four: of the diagonals A->C and B->D (unit
  // vectors); zero otherwise.
  TMVector Normal() const;
  TMVector Centre() const;
  bool Diffraction() const { return FDiffraction; }
  void SetDiffraction(bool Value) { FDiffraction = Value; }
  int GroupId() const { return FGroupId; }
  void SetGroupId(int Value) { FGroupId = Value; }
  void ToggleDiffractionElement() { FDiffraction = !FDiffraction; }
  void ToggleNormalDirection() override;
  // From the last node down, drops a node that is the same as the one after it (cyclically).
  void CheckDuplicateNodes();
  // A triangle or quadrilateral of the node positions; nullptr for other counts.
  std::unique_ptr<TPolygon> Polygon() const;

  TMaxMin Size() const override;
  double DistanceToPoint(const TPoint& APoint, IGraphics& View) const override;
  void Draw(IGraphics& View) override;
  void Draw(IGraphics& View, TAQWADrawOptions Options) override;
  void DrawHighlight(IGraphics& View) override;
  void WriteDeck2ToFile(std::ostream& F, int ANumber, bool ALast) const override;
  double SelectByPoint(const TPoint& APoint, IGraphics& View) const override;
  bool SelectByRegion(const TRect& ARegion, IGraphics& View) const override;

private:
  void DrawWith(IGraphics& View, TAQWADrawOptions Options, bool AHighlight);
  std::vector<TAQWANode*> FList;
  bool FDiffraction = false;
  int FGroupId = 0;
};

class TAQWAPointMass : public TAQWAElement {
public:
  // Appended to the model's material and geometry lists.
  explicit TAQWAPointMass(TAQWAStructure* AStructure);
  // Leaves those lists and deletes its node.
  ~TAQWAPointMass() override;

  TAQWANode* Node() const { return FNode; }
  void SetNode(TAQWANode* ANode) { FNode = ANode; }
  // The node's position, the origin without a node.
  TMVector Position() const;
  // Creates the node on first use in the structure's node list.
  void SetPosition(const TMVector& Value);

  double FMassDensity = 0;
  double FIxx = 0, FIxy = 0, FIxz = 0, FIyy = 0, FIyz = 0, FIzz = 0;

  void WriteDeck2ToFile(std::ostream& F, int ANumber, bool ALast) const override;
  void WriteDeck3ToFile(std::ostream& F, int ANumber, bool ALast) const override;
  void WriteDeck4ToFile(std::ostream& F, int ANumber, bool ALast) const override;

private:
  TAQWANode* FNode = nullptr;
};

// Elements referenced only.
class TAQWAElements {
public:
  virtual ~TAQWAElements() = default;
  int Count() const { return static_cast<int>(FList.size()); }
  TAQWAElement* GetElement(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  int IndexOf(const TAQWAElement* AElement) const;
  void Add(TAQWAElement* AElement) { FList.push_back(AElement); }
  void Remove(const TAQWAElement* AElement);
  virtual void Clear() { FList.clear(); }

protected:
  std::vector<TAQWAElement*> FList;
};

// Owns its elements.
class TAQWAElementList : public TAQWAElements {
public:
  ~TAQWAElementList() override { Clear(); }
  TAQWAElement* Add(std::unique_ptr<TAQWAElement> AElement);
  void Clear() override;
};

class TAQWAStructure {
public:
  explicit TAQWAStructure(TAQWAModel* AModel, int AId);
  ~TAQWAStructure();
  TAQWAStructure(const TAQWAStructure&) = delete;
  TAQWAStructure& operator=(const TAQWAStructure&) = delete;

  TAQWAModel* Model() const { return FModel; }
  // Its own list, else the model's.
  TAQWANodes& Nodes() const;
  bool HasNodes() const { return FNodes != nullptr && FNodes->Count() > 0; }
  bool HasOwnNodeList() const { return FNodes != nullptr; }
  TAQWAElementList& Elements() { return FElements; }
  const TAQWAElementList& Elements() const { return FElements; }
  // The first point mass among the elements.
  TAQWAPointMass* PointMass() const;
  // The box of the diffraction elements' nodes, widened to the mirror images.
  TMaxMin Size();
  // The waterline draught, else the centre of gravity's Z minus the translation's X.
  double Draught() const;
  // Kept only with a waterline draught.
  void SetDraught(double Value);
  bool HasZLWL() const { return FHasZLWL; }
  void SetZLWL(double ADraught) {
    FHasZLWL = true;
    FDraught = ADraught;
  }
  bool HasDeck7() const { return !FHasZLWL; }
  bool SymmetricalX() const { return FSymmetricalX; }
  void SetSymmetricalX(bool Value);
  bool SymmetricalY() const { return FSymmetricalY; }
  void SetSymmetricalY(bool Value);
  const TMVector& Translation() const { return FTranslation; }
  void SetTranslation(const TMVector& Value) { FTranslation = Value; }
  int Id() const { return FId; }
  void SetId(int Value) { FId = Value; }

  void AddLocalNodes();
  TAQWADiffractionElement* AddDiffraction();
  TAQWAPointMass* AddPointMass();
  void Clear();
  void Add(TMesh& AMesh);
  void Add(TManifold& AManifold);
  // One element per polygon; coincident corners share a node.
  void Add(const TPolygonList& APolygons);
  std::unique_ptr<TPolygonList> Polygons() const;
  void SetDiffractionElementsDraught(double ADraught);
  void ToggleNormalDirection();
  void ToggleSelectedNormalDirection();
  void ToggleSelectedDiffractionElement();
  int SelectionCount() const;
  TMaxMin SelectionSize() const;
  void SelectNone();
  void Check();

  void WriteDeck2ToFile(std::ostream& F) const;
  void WriteDeck7ToFile(std::ostream& F, bool ALast) const;

  void Draw(IGraphics& View);
  void Draw(IGraphics& View, TAQWADrawOptions Options);
  // The element nearest to the point within 30 pixels inverts its selection; without Ctrl the
  // elements passed over are deselected.
  bool SelectByPoint(const TPoint& APoint, IGraphics& View, TShiftState Shift);
  void SelectByRegion(const TRect& ARegion, IGraphics& View, TShiftState Shift);
  // The smallest element distance, the largest double without elements.
  double DistanceToPoint(const TPoint& APoint, IGraphics& View) const;

private:
  friend class TAQWAModel;
  TAQWAModel* FModel;
  std::unique_ptr<TAQWANodes> FNodes;
  TAQWAElementList FElements;
  TMaxMin FSize;
  bool FSymmetricalX = false;
  bool FSymmetricalY = false;
  bool FHasSize = false;
  bool FHasZLWL = false;
  double FDraught = 0;
  TMVector FTranslation;
  int FId;
};

class TAQWAStructures {
public:
  explicit TAQWAStructures(TAQWAModel* AModel) : FModel(AModel) {}
  int Count() const { return static_cast<int>(FList.size()); }
  // A new structure numbered Count + 1.
  TAQWAStructure* Add();
  // Adds structures until there are AIndex of them and answers the AIndex-th (from 1).
  TAQWAStructure* Add(int AIndex);
  void Clear() { FList.clear(); }
  int IndexOf(const TAQWAStructure* AStructure) const;
  TAQWAStructure* GetStructure(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  void WriteDeck2ToFile(std::ostream& F) const;
  void Draw(IGraphics& View);

private:
  TAQWAModel* FModel;
  std::vector<std::unique_ptr<TAQWAStructure>> FList;
};

// Structures numbered beyond this in a deck file are refused (a card is not a reason to make
// millions of them).
inline constexpr int AQWAMaxStructures = 10000;

class TAQWAModel {
public:
  TAQWAModel();
  ~TAQWAModel();
  TAQWAModel(const TAQWAModel&) = delete;
  TAQWAModel& operator=(const TAQWAModel&) = delete;

  bool Nod5() const { return FNod5; }
  void SetNod5(bool Value) { FNod5 = Value; }
  TAQWANodes& Nodes() { return FNodes; }
  TAQWAStructures& Structures() { return FStructures; }
  TAQWAElements& Materials() { return FMaterials; }
  TAQWAElements& Geometry() { return FGeometry; }
  double Depth() const { return FDepth; }
  void SetDepth(double Value) { FDepth = Value; }
  double Density() const { return FDensity; }
  void SetDensity(double Value) { FDensity = Value; }
  double Acceleration() const { return FAcceleration; }
  void SetAcceleration(double Value) { FAcceleration = Value; }
  TMaxMin Size();

  void Clear();
  // True while Clear frees the structures: their point masses then leave lists and nodes that go
  // as a whole anyway.
  bool Clearing() const { return FClearing; }
  // Raises the file's error when it cannot be opened; a bad card ends the load naming its line,
  // the model keeping what was read.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(std::istream& S);
  void SaveToFile(const std::string& FileName) const;
  void SaveToStream(std::ostream& F) const;
  // Five-digit node numbers from 9999 nodes in the largest list.
  void AutoSettings();
  // The structure nearest to the point within 30 pixels becomes AStructure; true when it changed.
  bool SelectByPoint(const TPoint& APoint, IGraphics& View, TShiftState Shift, TAQWAStructure*& AStructure);
  void SelectByRegion(const TRect&, IGraphics&, TShiftState) {}
  void SelectNone();
  void Draw(IGraphics& View);

private:
  void ReadDeck1(std::istream& S, int& ALine);
  void ReadDeck2(std::istream& S, const std::string& AFirst, int& ALine);
  void ReadDeck3(std::istream& S, int& ALine);
  void ReadDeck4(std::istream& S, int& ALine);
  void ReadDeck5(std::istream& S, int& ALine);
  void ReadDeck7(std::istream& S, int& ALine);

  bool FNod5 = false;
  bool FClearing = false;
  TAQWANodes FNodes;
  TAQWAElements FMaterials;
  TAQWAElements FGeometry;
  TAQWAStructures FStructures; // last: its point masses leave the lists and nodes above
  double FDepth = 1000.0;
  double FDensity = 1025.4;
  double FAcceleration = 9.806;
};

// --- the line file

// Reads the file into AList (cleared first). A line that is neither empty nor three numbers shows
// "Error on line n, expected 3 coordinates or empty line. Import Cancelled." and answers false;
// the polylines read before it stay in AList.
bool ReadAqwaLIN(TPolylineList& AList, const std::string& FileName);
bool ReadAqwaLIN(TPolylineList& AList, std::istream& S);
// Points nearer than 0.01 in every coordinate to their predecessor are written once; the caller's
// list is not changed.
void WriteAqwaLIN(const TPolylineList& AList, const std::string& FileName);
void WriteAqwaLIN(const TPolylineList& AList, std::ostream& F);

// --- what the model window computes, kept apart from the window

// The structure's panels as triangles with their mirror images: Y negated when symmetrical in X,
// then the whole of it with X negated when symmetrical in Y (normals flipped).
std::unique_ptr<TPolygonList> AQWAStructureBody(const TAQWAStructure& AStructure);
// The displacement (tonnes) below the structure's draught; the point mass takes it (in kg).
double AQWADisplacementFromDraught(TAQWAStructure& AStructure);
// Floats the body at the point mass's mass and gives the structure that draught (kept only with a
// waterline draught); answers the floating draught.
double AQWADraughtFromDisplacement(TAQWAStructure& AStructure);
// Ixx = m (Cxx B)^2, Iyy = m (Cyy L)^2, Izz = m (Czz L)^2. A mass below 1e-4 shows "Displacement
// is not yet set, cannot estimate inertia", changes nothing and answers false.
bool AQWAEstimateInertia(TAQWAPointMass& AMass, double ALength, double ABreadth, double Cxx, double Cyy,
                         double Czz);
// The centre of gravity moves to APosition and the structure's draught reads back as ADraught.
void AQWASetCentreOfGravity(TAQWAStructure& AStructure, const TMVector& APosition, double ADraught);

} // namespace hulvane
