#pragma once
// Openings between two groups of compartments, or between a group and the sea. An opening is a
// list of sections across its area, in station order; the first and last sections span it and
// give it a normal. Its connection names the two sides ("SEA" or a group's name), the direction
// in which water may flow, the opening time and the collapse head.
#include <memory>
#include <string>
#include <vector>

#include "model/Geometry.h"

namespace hulvane {

class TPolylineList;
class TGeoGroup;

enum TConnectDirection : uint8_t { cdAtoB, cdBtoA, cdBiDirectional };

class TConnection : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TConnection", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TConnection() = default;
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  virtual std::string GroupAName() const { return FGroupAName; }
  virtual std::string GroupBName() const { return FGroupBName; }
  virtual void SetGroupAName(const std::string& Value) { FGroupAName = Value; }
  virtual void SetGroupBName(const std::string& Value) { FGroupBName = Value; }
  virtual void Assign(const TConnection& AConnection);

  // "->", "<-" or "<->".
  std::string DirectionAsString() const;
  // Side A, the direction, side B, separated by blanks.
  std::string Description() const;
  // Parses "A -> B", "A <- B", "A <-> B"; a lone "-" keeps the direction. Raises
  // "Connection argument is not one of <-, ->, <->" for a text without "-".
  void SetDescription(const std::string& AText);
  // The name is side A's or side B's, in any letter case.
  bool IsConnected(const std::string& AName) const;

  TConnectDirection FDirection = cdBiDirectional;
  double FOpeningTime = 0;
  double FHeadOfWater = 0;

protected:
  std::string FGroupAName;
  std::string FGroupBName;
};

// A connection whose sides are references to entities of the opening's document, resolved by
// name when read.
class TReferenceConnection : public TConnection {
public:
  static constexpr TClassDescriptor ClassInfo{"TReferenceConnection", &TConnection::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TReferenceConnection(TGeometry* AOwner);
  ~TReferenceConnection() override;

  std::string GroupAName() const override;
  std::string GroupBName() const override;
  void SetGroupAName(const std::string& Value) override;
  void SetGroupBName(const std::string& Value) override;
  void Assign(const TConnection& AConnection) override;
  // The resolved entities; nullptr for "SEA" or a name no entity has.
  TGeometry* GroupA() const;
  TGeometry* GroupB() const;

private:
  std::unique_ptr<TGeometryReference> FGroupA;
  std::unique_ptr<TGeometryReference> FGroupB;
};

// The rows of a pasted table of numbers; false when a cell is no number or there is no cell.
bool ReadNumberTable(const std::string& AText, std::vector<std::vector<double>>& ATable);

class TGeoOpening : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoOpening", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  static constexpr int Icon = 58;

  TGeoOpening();
  ~TGeoOpening() override;

  TPolylineList& Sections() const { return *FSections; }
  TReferenceConnection& Connection() const { return *FConnection; }
  bool IsConnected(const std::string& AName) const { return FConnection->IsConnected(AName); }

  // The unit normal from the diagonals of the first and last sections; nothing for an opening
  // whose end sections have no points.
  std::unique_ptr<TRPoint> Normal() const;
  // Reverses the order of the sections (their points stay), as one undo step.
  void FlipNormal();
  // Flips when the normal points away from the direction (more than 90 degrees).
  void AlignNormal(const TMVector& ADirection);
  // Makes neighbouring sections run the same way. Raises when the first two sections have fewer
  // than two points each.
  void UnifySections();

  bool DrawNormal() const { return FDrawNormal; }
  void SetDrawNormal(bool Value);
  int EditLine() const { return FEditLine; }
  // Ignored for an index that names no section.
  void SetEditLine(int Value);
  // Every point of the section in the frame gets the value in that coordinate, as one undo step.
  void FillSectionCoordinate(TCoordComponent ACoord, double AValue);
  // A table of numbers (tabs between cells, line breaks between rows) written into the section in
  // the frame from that point and coordinate (0 X, 1 Y, 2 Z) on, cut at its last point and at Z,
  // as one undo step. False, with nothing changed, when the text is no table of numbers or it
  // starts outside the section.
  bool PasteSectionText(const std::string& AText, int APoint, int ACoordinate);
  // A copy of the sections as a polyline list entity in place of the opening.
  void ConvertToPolylineList();

  void Assign(const TGeometry& AGeometry) override;
  TObject* GetData() const override { return nullptr; }
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  using TGeometry::Draw;
  void Draw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override { Draw(View); }
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  // The selected points of the section in the frame leave it, as one undo step.
  void DeleteSelection() override;
  // "OPENINGTIME = expr" and "COLLAPSEHEAD = expr"; others go to the base.
  bool ProcessMacroObject(TMacroFile& Macro) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;

protected:
  TMaxMin CalculateBoundsBox() override;
  void DoTransform(const TMMatrix& AMatrix) override;

private:
  void DrawNormalArrow(IGraphics& View);

  std::unique_ptr<TPolylineList> FSections;
  std::unique_ptr<TReferenceConnection> FConnection;
  bool FDrawNormal = false;
  int FEditLine = 0;
};

const TGeometryClassDescriptor& GeoOpeningClass();
void RegisterOpeningClass();
// The names of the document's openings that name the group on either side.
std::vector<std::string> ConnectedOpeningNames(const TGeoGroup& AGroup);
// The groups of the list (open or closed) in list order.
std::vector<TGeoGroup*> DocumentGroups(const TGeometryList& AList);

} // namespace hulvane
