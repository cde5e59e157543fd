#pragma once
// What the constraint-driven curve and surface entities share: the lookup of the document's nodes
// by entity name, and the registration of both entity classes.
#include <memory>
#include <string>

namespace hulvane {

class TCommand;
class TGeometryClassDescriptor;
class TGeometryList;
class TNode;
class TNodes;

// The node held by the list's entity of that name (case ignored); nullptr without a list, or when
// no entity of that name holds a node.
TNode* FindDocumentNode(TGeometryList* AList, const std::string& AName);
// Every entity's node, in list order; nullptr without a list.
std::unique_ptr<TNodes> AllDocumentNodes(TGeometryList* AList);

// A script's class query for AWord (case ignored) and "NEW <AWord>": a new entity of the class,
// kept while it is still empty, added to the list and answered as an alias. True when the command
// was one of the two, and for every other identifier query (which the class has no more to say to).
bool AnswerNewEntity(TCommand& ACommand, TGeometryList& AList, const std::string& AWord,
                     const TGeometryClassDescriptor& AClass);

// Registers the curve and surface entities (and the old curve block reader) and installs the
// B-spline entity's conversion to a constraint-driven curve.
void RegisterWiroEntityClasses();

} // namespace hulvane
