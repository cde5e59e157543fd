#pragma once
// Named groups of entities. A closed group owns its members (moving an entity in takes a copy
// into the group's own list and deletes the entity from the document) and acts as one entity; an
// open group only names its members, which stay in the document, and highlights them when it is
// selected. Both carry a list of "name=value" parameter lines. The old-group loader reads the
// group block of the older format and hands the group it read to the document that takes it.
#include <memory>
#include <string>
#include <vector>

#include "model/Geometry.h"

namespace hulvane {

class TGeometryList;

class TGeoGroup : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoGroup", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeoGroup();

  // The parameter lines, each a name, "=" and a value, in their order.
  std::vector<std::string>& Parameters() { return FParameters; }
  const std::vector<std::string>& Parameters() const { return FParameters; }
  // The text before the first "=" and the text after it.
  static std::string ParameterName(const std::string& ALine);
  static std::string ParameterValue(const std::string& ALine);

  virtual TGeometry* GetObjects(int Index) const;
  virtual TGeometry* GetObjectsByName(const std::string& AName) const;
  virtual int Count() const;
  virtual void Add(TGeometry* AGeometry);
  // Moves the document's selected entities (groups excepted) into the group, as one undo step.
  virtual void AddSelected();
  virtual void Delete(TGeometry* AGeometry);
  virtual void Clear();
  // The entity of that name in the owner document (any letter case); nothing when there is none.
  void Add(const std::string& AName);
  // The member of that name; nothing when there is none.
  void Delete(const std::string& AName);

  void Assign(const TGeometry& AGeometry) override;
  // Openings that name this group as a side follow the new name.
  void SetName(const std::string& Value) override;
  TObject* GetData() const override { return nullptr; }
  bool RequiresPurge() override { return Count() == 0; }
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

protected:
  void WriteParameters(std::ostream& F) const;
  // Reads a "NumParameters=" line and that many parameter lines.
  void ReadParameters(std::istream& F, const std::string& ACountLine);

  std::vector<std::string> FParameters;
};

class TGeoClosedGroup : public TGeoGroup {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoClosedGroup", &TGeoGroup::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  static constexpr int Icon = 56;

  TGeoClosedGroup();
  ~TGeoClosedGroup() override;

  // The members themselves; importers may fill it directly.
  TGeometryList& GeometryList() const { return *FGeometryList; }

  TGeometry* GetObjects(int Index) const override;
  TGeometry* GetObjectsByName(const std::string& AName) const override;
  int Count() const override;
  // Only a copyable entity is taken (its copy joins the group and the entity leaves its
  // document); any other is refused with a console line and stays where it is.
  void Add(TGeometry* AGeometry) override;
  using TGeoGroup::Add;
  void AddSelected() override;
  void Delete(TGeometry* AGeometry) override;
  using TGeoGroup::Delete;
  void Clear() override;
  // A copy of the member back in the document; the member leaves the group.
  void Extract(TGeometry* AMember);
  void Extract(const std::string& AName);
  // Copies of the members in the document, in member order, and the group gone.
  void Explode();
  // The selected copyable entities of the list (no groups) moved into a new group.
  static TGeoClosedGroup* CreateFromSelection(TGeometryList& AList);

  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  using TGeometry::Draw;
  void Draw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override { Draw(View); }
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;

protected:
  TMaxMin CalculateBoundsBox() override;
  void DoTransform(const TMMatrix& AMatrix) override;

private:
  std::unique_ptr<TGeometryList> FGeometryList;
};

class TGeoOpenGroup : public TGeoGroup {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoOpenGroup", &TGeoGroup::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  static constexpr int Icon = 57;

  TGeoOpenGroup();
  // Switches the members' highlight off.
  ~TGeoOpenGroup() override;

  TGeometryReferencesList& References() const { return *FGeometryReferences; }
  // The member names as stored, resolved or not.
  std::vector<std::string> MemberNames() const;

  TGeometry* GetObjects(int Index) const override;
  TGeometry* GetObjectsByName(const std::string& AName) const override;
  int Count() const override;
  // An unnamed entity is first named after its kind, uniquely in the document.
  void Add(TGeometry* AGeometry) override;
  using TGeoGroup::Add;
  void AddSelected() override;
  void Delete(TGeometry* AGeometry) override;
  using TGeoGroup::Delete;
  void Clear() override;
  // Every selected entity of the list that is not a group, in a new group.
  static TGeoOpenGroup* CreateFromSelection(TGeometryList& AList);

  int GetChildCount() const override { return Count(); }
  TGeometry* GetChildren(int Index) const override { return GetObjects(Index); }
  void SetSelected(bool Value) override;
  void SetVisible(TGeometryVisibility Value) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  // "ADD a b ..." and "DELETE a b ..." lines; others go to the base.
  bool ProcessMacroObject(TMacroFile& Macro) override;
  void HandleMessage(TGeoMessage& AMessage) override;

protected:
  TMaxMin CalculateBoundsBox() override;

private:
  std::unique_ptr<TGeometryReferencesList> FGeometryReferences;
};

// Reads an old "TGroup" block and passes the group to the document it joins.
class TGeoOldGroupLoader : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoOldGroupLoader", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoOldGroupLoader() = default;
  // A group still held (never handed over) is freed and the failure logged, never raised.
  ~TGeoOldGroupLoader() override;

  void Load(std::istream& F) override;
  void SetOwner(TGeometryList* Value) override;
  bool RequiresPurge() override { return true; }
  TGeoGroup* HeldGroup() const { return FGroup.get(); }

private:
  std::unique_ptr<TGeoGroup> FGroup;
};

const TGeometryClassDescriptor& GeoClosedGroupClass();
const TGeometryClassDescriptor& GeoOpenGroupClass();
const TGeometryClassDescriptor& GeoOldGroupLoaderClass();
// Open group, closed group, old-group loader, in that order.
void RegisterGroupClasses();

// The group entries of the document's context menu for its present selection.
void GroupPopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList);

} // namespace hulvane
