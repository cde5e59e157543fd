/*
 * Turns the document and its arrangement into plain tree nodes and grid rows for the compartment
 * windows, and carries out the one edit a tree asks for, isolating an opening. The three tree
 * builders share EntityTreeNode for an entity's own data and attach the children themselves. Nodes
 * and rows are copies without pointers to entities, so they are snapshots that have to be built
 * again once the document changes.
 */
#include "spaces/CompartmentWindows.h"

#include <functional>

#include "entities/curves/GeoPList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "spaces/Arrangement.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"

namespace hulvane {

TTreeMode ToggleTreeMode(TTreeMode ACurrent, TTreeMode AButton) { return ACurrent == AButton ? tmDefault : AButton; }

TTreeMode TreeModeFromSetting(int AValue) {
  // The stored number is compared before it becomes a mode, so a 7 or a -1 ends as tmDefault.
  return AValue == tmExpanded ? tmExpanded : AValue == tmCollapsed ? tmCollapsed : tmDefault;
}

TEntityTreeNode EntityTreeNode(const TGeometry& AEntity) {
  TEntityTreeNode Node;
  Node.Text = AEntity.GetName().empty() ? "unnamed" : AEntity.GetName();
  Node.EntityId = AEntity.SerialId();
  Node.Icon = AEntity.GeometryClass().IconIndex();
  Node.Selected = AEntity.Selected();
  return Node;
}

std::vector<TEntityTreeNode> HierarchyTree(const TArrangement& AArrangement) {
  std::vector<TEntityTreeNode> Roots;
  std::vector<TEntityTreeNode*> Path;
  AArrangement.VisitTree([&](TArrangementCompartment& ANode, int ADepth) {
    TEntityTreeNode Node;
    if (const TGeoPList* Comp = ANode.Geometry())
      Node = EntityTreeNode(*Comp);
    else
      Node.Text = "unnamed";
    // Path holds the latest node at each depth. Cutting it to ADepth leaves the parent last and
    // drops the pointers into the vector about to grow; the ancestors' vectors do not grow while
    // their subtree is visited, so the remaining pointers stay valid. With depths 0, 1, 2, 1 the
    // fourth node becomes the root's second child.
    Path.resize(ADepth);
    std::vector<TEntityTreeNode>& Siblings = ADepth == 0 ? Roots : Path.back()->Children;
    Siblings.push_back(std::move(Node));
    Path.push_back(&Siblings.back());
  });
  return Roots;
}

namespace {

// A side counts as resolved only if its entity is a group; for null or another kind the node
// carries the name and keeps EntityId 0.
TEntityTreeNode SideNode(const std::string& AName, TGeometry* AResolved) {
  if (auto* Group = dynamic_cast<TGeoGroup*>(AResolved)) return EntityTreeNode(*Group);
  TEntityTreeNode Node;
  Node.Text = AName;
  return Node;
}

} // namespace

std::vector<TEntityTreeNode> OpeningsTree(const TGeometryList* AList) {
  std::vector<TEntityTreeNode> Nodes;
  if (AList == nullptr) return Nodes;
  for (TGeometry* G : *AList) {
    auto* Opening = dynamic_cast<TGeoOpening*>(G);
    if (Opening == nullptr) continue;
    TEntityTreeNode Node = EntityTreeNode(*Opening);
    const TReferenceConnection& C = Opening->Connection();
    Node.Children.push_back(SideNode(C.GroupAName(), C.GroupA()));
    Node.Children.push_back(SideNode(C.GroupBName(), C.GroupB()));
    Nodes.push_back(std::move(Node));
  }
  return Nodes;
}

std::vector<TEntityTreeNode> GroupsTree(const TGeometryList* AList) {
  std::vector<TEntityTreeNode> Nodes;
  if (AList == nullptr) return Nodes;
  for (TGeometry* G : *AList) {
    auto* Group = dynamic_cast<TGeoGroup*>(G);
    if (Group == nullptr) continue;
    TEntityTreeNode Node = EntityTreeNode(*Group);
    for (int I = 0; I < Group->Count(); ++I)
      if (TGeometry* Member = Group->GetObjects(I)) Node.Children.push_back(EntityTreeNode(*Member));
    Nodes.push_back(std::move(Node));
  }
  return Nodes;
}

std::vector<TPermeabilityRow> PermeabilityRows(const TGeometryList& AList, const TArrangement& AArrangement) {
  std::vector<TPermeabilityRow> Rows;
  for (TGeometry* G : AList) {
    auto* Comp = dynamic_cast<TGeoPList*>(G);
    if (Comp == nullptr) continue;
    TPermeabilityRow Row;
    Row.Name = Comp->GetName();
    Row.Permeability = Comp->Permeability();
    if (const TArrangementCompartment* Node = AArrangement.GetTreeObject(Comp)) {
      const double A = Node->ActualPermeability();
      // The root's actual value is 0, so the hull's row shows none, like the row of a list outside
      // the arrangement.
      if (A != 0) {
        Row.HasActual = true;
        Row.Actual = A;
        Row.ActualColor = A < 0 ? 0x000000 : 0x0000FF;
      }
    }
    Rows.push_back(std::move(Row));
  }
  return Rows;
}

TMaxMin IsolateOpening(TGeometryList& AList, TGeoOpening& AOpening) {
  TMaxMin Box;
  Box.Clear();
  AList.BeginUpdate({});
  try {
    for (TGeometry* G : AList)
      if (dynamic_cast<TGeoOpenGroup*>(G) != nullptr || dynamic_cast<TGeoOpening*>(G) != nullptr)
        G->SetVisible(vmHide);
    // The loop has hidden this opening along with the others, so showing it must come afterwards.
    AOpening.SetVisible(vmShow);
    AOpening.SetSelected(true);
    Box.Add(AOpening.BoundsBox());
    for (TGeometry* Side : {AOpening.Connection().GroupA(), AOpening.Connection().GroupB()})
      if (Side != nullptr) Box.Add(Side->BoundsBox());
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  return Box;
}

} // namespace hulvane
