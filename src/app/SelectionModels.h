#pragma once
// The models behind the selection tool window: the flat list of the document's entities, the
// tree of entity classes with their entities (which keeps the expanded state of its nodes across
// rebuilds), the list's selection gesture that turns many row changes into one document update,
// and the window's visibility commands.
#include <memory>
#include <string>
#include <vector>

#include "model/Geometry.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"

namespace hulvane {

// Glyphs of the shared image list that show an entity's visibility.
int VisibilityGlyph(TGeometryVisibility AVisibility);
// What a double click makes of a visibility: shown and boxed entities hide, hidden and rendered
// ones show.
TGeometryVisibility ToggledVisibility(TGeometryVisibility AVisibility);

// The listed entities: every entity of the document that is not internal data, in document order.
class TGeoList {
public:
  void Update(const TGeometryList* AGeometryList);
  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr for a row without an entity.
  TGeometry* GetEntity(int Index) const;

private:
  std::vector<TGeometry*> FList;
};

class TGeoTree;

class TGeoTreeEntity {
public:
  TGeoTreeEntity(TGeoTree* ATree, TGeometry* AEntity) : FEntity(AEntity), FTree(ATree) {}
  TGeometry* Entity() const { return FEntity; }
  bool Used() const { return FUsed; }
  void SetUsed() { FUsed = true; }
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value) { FExpanded = Value; }
  void BeginUpdate() { FUsed = false; }

private:
  bool FUsed = true;
  bool FExpanded = false;
  TGeometry* FEntity;
  TGeoTree* FTree;
};

class TGeoTreeClass {
public:
  TGeoTreeClass(TGeoTree* ATree, TGeometry& AEntity);
  TGeometryClass GeometryClass() const { return FGeometryClass; }
  const std::string& Name() const { return FName; }
  int IconIndex() const { return FIconIndex; }
  // "Polyline (3)".
  std::string Caption() const;
  int Count() const { return static_cast<int>(FList.size()); }
  TGeoTreeEntity* GetItem(int Index) const;
  // The existing item of the entity is reused, else one is appended; both are marked used.
  void Add(TGeometry& AEntity);
  bool Used() const { return FUsed; }
  bool Expanded() const { return FState; }
  void SetExpanded(bool Value) { FState = Value; }
  void BeginUpdate();
  // Removes the items not added since BeginUpdate (last to first).
  void ClearUnUsed();

private:
  std::vector<std::unique_ptr<TGeoTreeEntity>> FList;
  TGeometryClass FGeometryClass;
  bool FState = false;
  bool FUsed = true;
  std::string FName;
  int FIconIndex;
  TGeoTree* FTree;
};

// The class nodes; the window copies the expanded state of its nodes into the model before a
// rebuild and back after it, so a rebuild keeps what the user opened.
class TGeoTree {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TGeoTreeClass* GetGeoClass(int Index) const;
  // Rebuilds from the document (nullptr: no class nodes); class nodes come out sorted by name
  // without regard to case.
  void UpdateTree(const TGeometryList* AList);
  // The class node of exactly that name, nullptr when none.
  TGeoTreeClass* FindByName(const std::string& AName) const;

private:
  void AddEntity(TGeometry& AEntity);

  std::vector<std::unique_ptr<TGeoTreeClass>> FList;
};

// The list's selection gesture: the control reports a gesture row by row; the first change opens
// one document update, the release of the button or key closes it, so the document sends one
// selection change.
enum TListViewOperation { lvNone, lvSelecting, lvUpdating };

class TListSelectionGesture {
public:
  TListViewOperation State = lvNone;
  // One row changed (nullptr row: the whole selection was cleared).
  void SelectItem(TGeometryList* ADocument, const TGeoList& AList, int Row, bool Selected);
  // Rows StartIndex..EndIndex changed together.
  void DataStateChange(TGeometryList* ADocument, const TGeoList& AList, int StartIndex, int EndIndex,
                       bool Selected);
  // Button or key released: closes the document update.
  void EndGesture(TGeometryList* ADocument);

private:
  void Start(TGeometryList* ADocument);
  void SelectRow(TGeometryList* ADocument, const TGeoList& AList, int Row, bool Selected);
};

// The visibility buttons. A class node current in the tree sets every entity of that class (and
// of its descendants); else the selected entities; else, without children, every entity.
// Children (GetChildren) follow when WithChildren. One document update.
void ApplyVisibilityCommand(TGeometryList* ADocument, TGeometryClass ACurrentClassNode,
                            TGeometryVisibility AVisibility, bool WithChildren);

// The document position a row dropped onto another row moves to: the target entity's own index in
// the document (rows skip internal entities, so row numbers differ); -1 for no entity.
int DropTargetIndex(const TGeometryList& ADocument, const TGeoList& AList, int TargetRow);

// The Delete key deletes entities only when no text editor of the window has the focus.
bool DeleteKeyDeletesEntities(bool AnEditorHasFocus);

} // namespace hulvane
