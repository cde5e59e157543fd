#pragma once
// What the constraint-driven curve and surface entities share: the lookup of the document's nodes
// by entity name, and the registration of both entity classes.
#include <memory>
#include <string>

namespace hulvane {

class TGeometryList;
class TNode;
class TNodes;

// The node held by the list's entity of that name (case ignored); nullptr without a list, or when
// no entity of that name holds a node.
TNode* FindDocumentNode(TGeometryList* AList, const std::string& AName);
// Every entity's node, in list order; nullptr without a list.
std::unique_ptr<TNodes> AllDocumentNodes(TGeometryList* AList);

// Registers the curve and surface entities (and the old curve block reader) and installs the
// B-spline entity's conversion to a constraint-driven curve.
void RegisterWiroEntityClasses();

} // namespace hulvane
