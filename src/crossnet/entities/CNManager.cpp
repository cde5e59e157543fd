/*
 * Keeps a list of raw node pointers that it owns, and does every job that depends on a node's
 * class through one table of kinds shared by all stores. Loading looks a kind up by name; copying
 * and measuring look it up by the node's exact class. Copied and loaded nodes get this store as
 * their manager before they are filled, so that names can be looked up through FindNode. Updating
 * is a separate step: the Assign calls run it on request, while loading leaves it to the caller.
 */
#include "crossnet/entities/CNManager.h"

#include <fstream>

#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/CNSurfaceCombination.h"
#include "crossnet/entities/CNSurfaceGroup.h"
#include "crossnet/entities/CNSurfaceLoftFit.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/TextBlocks.h"
#include "model/TrackInfo.h"

namespace hulvane {

namespace {

// Builds the table entry for T, which needs a default constructor, Assign and Size. The casts in
// the callbacks are unchecked, so they may only be given nodes that really are of class T; callers
// make sure of this by taking the entry from NodeKindOf.
template <typename T>
TCNManagerNodeKind CNManagerKindOf() {
  TCNManagerNodeKind Kind;
  Kind.NodeClass = &T::ClassInfo;
  Kind.Create = [] { return std::unique_ptr<TCNNode>(std::make_unique<T>()); };
  Kind.Assign = [](TCNNode& ADestination, TCNNode& ASource) {
    static_cast<T&>(ADestination).Assign(static_cast<T&>(ASource));
  };
  Kind.Size = [](TCNNode& ANode) { return static_cast<T&>(ANode).Size(); };
  return Kind;
}

// The table is built on first use, so a library may register its kinds during static
// initialisation, whatever the order in which the modules start.
std::vector<TCNManagerNodeKind>& CNManagerKinds() {
  static std::vector<TCNManagerNodeKind> Kinds = [] {
    std::vector<TCNManagerNodeKind> K;
    K.push_back(CNManagerKindOf<TCNCurve>());
    K.push_back(CNManagerKindOf<TCNSurface>());
    K.push_back(CNManagerKindOf<TCNLofting>());
    K.push_back(CNManagerKindOf<TCNSurfaceLoftFit>());
    K.push_back(CNManagerKindOf<TCNSurfaceGroup>());
    K.push_back(CNManagerKindOf<TCNSurfaceCombination>());
    return K;
  }();
  return Kinds;
}

} // namespace

const std::vector<TCNManagerNodeKind>& TCNManager::NodeKinds() { return CNManagerKinds(); }

// An entry without a class or a factory is silently ignored, since nothing could find it or create
// from it. Assign and Size may be empty; their callers test for that. Appending can move the table
// in memory, so pointers from FindNodeKind and NodeKindOf must not be kept across a registration.
void TCNManager::RegisterNodeKind(TCNManagerNodeKind AKind) {
  if (AKind.NodeClass == nullptr || !AKind.Create) return;
  for (TCNManagerNodeKind& Kind : CNManagerKinds())
    if (Kind.NodeClass == AKind.NodeClass) {
      Kind = std::move(AKind);
      return;
    }
  CNManagerKinds().push_back(std::move(AKind));
}

const TCNManagerNodeKind* TCNManager::FindNodeKind(const std::string& AClassName) {
  for (const TCNManagerNodeKind& Kind : CNManagerKinds())
    if (AClassName == Kind.NodeClass->Name) return &Kind;
  return nullptr;
}

// Compares descriptor addresses and does not look at parents: a node of a class derived from a
// known one gives nullptr until that class is registered itself.
const TCNManagerNodeKind* TCNManager::NodeKindOf(const TCNNode& ANode) {
  for (const TCNManagerNodeKind& Kind : CNManagerKinds())
    if (&ANode.ClassType() == Kind.NodeClass) return &Kind;
  return nullptr;
}

TCNManager::TCNManager() : FInfo(std::make_unique<TTrackInfo>()) {}

// The nodes must be freed here, because the list does not free what it points to. Doing it in the
// body also keeps FInfo alive while the node destructors run.
TCNManager::~TCNManager() {
  FInfo->Clear();
  Clear();
}

TMaxMin TCNManager::Size() {
  TMaxMin Result;
  Result.Clear();
  for (TCNNode* Node : FNodes.Items())
    if (const TCNManagerNodeKind* Kind = NodeKindOf(*Node); Kind != nullptr && Kind->Size)
      Result.Add(Kind->Size(*Node));
  return Result;
}

void TCNManager::Add(std::unique_ptr<TCNNode> ANode) {
  if (ANode) FNodes.Add(ANode.release());
}

// The node is taken over first and freed on leaving the function, so it is already out of the list
// when its destructor runs.
void TCNManager::Delete(int Index) {
  std::unique_ptr<TCNNode> Node(FNodes.GetNode(Index));
  FNodes.Delete(Index);
}

void TCNManager::Delete(TCNNode* ANode) {
  const int Index = FNodes.IndexOf(ANode);
  if (Index >= 0) Delete(Index);
}

void TCNManager::Clear() {
  // Dependants go first, so that fewer references have to let go of a node being freed.
  while (FNodes.Count() > 0) Delete(FNodes.Count() - 1);
}

// The copy is managed and listed before Assign fills it, so whatever Assign looks up through the
// manager already finds this store. A kind without Assign leaves a freshly created node.
void TCNManager::AddCopy(const TCNManagerNodeKind& AKind, TCNNode& ASource) {
  std::unique_ptr<TCNNode> Copy = AKind.Create();
  Copy->SetManager(this);
  TCNNode* Node = Copy.get();
  Add(std::move(Copy));
  if (AKind.Assign) AKind.Assign(*Node, ASource);
}

void TCNManager::ApplyUpdate(TCNManagerAssignUpdate AUpdateOption) {
  if (AUpdateOption == auUpdateAll) {
    Update();
  } else if (AUpdateOption == auUpdateCurvesOnly) {
    // Walks a copy of the list, so an Update that alters the list cannot upset the loop. Classes
    // derived from the curve count here, unlike in the curves-only test of Assign.
    for (TCNNode* Node : std::vector<TCNNode*>(FNodes.Items()))
      if (Node->InheritsFrom(TCNCurve::ClassInfo)) Node->Update();
  }
}

void TCNManager::Assign(TCNManager& AManager, TCNManagerAssignUpdate AUpdateOption, bool ACurvesOnly) {
  // Without this test, Clear would free the very nodes that are to be copied.
  if (&AManager == this) return;
  Clear();
  FInfo->Clear();
  for (TCNNode* Node : AManager.FNodes.Items()) {
    const TCNManagerNodeKind* Kind = NodeKindOf(*Node);
    if (Kind == nullptr) continue;
    if (ACurvesOnly && Kind->NodeClass != &TCNCurve::ClassInfo) continue;
    AddCopy(*Kind, *Node);
  }
  ApplyUpdate(AUpdateOption);
}

// Nothing is cleared, and nothing is compared with the nodes already stored: copying the same node
// in two calls stores it twice, and FindNode then returns the first. For a node S that depends on
// A and B, the combined list gets A, B and S, each once even if A was also given by itself.
void TCNManager::Assign(TCNNodes& ANodes, TCNManagerAssignUpdate AUpdateOption) {
  TCNNodeList Combined;
  for (int I = 0; I < ANodes.Count(); ++I) {
    TCNNode* Node = ANodes.GetNode(I);
    if (Node == nullptr) continue;
    TCNNodeList Ancestors;
    Node->CollectAncestors(Ancestors);
    for (TCNNode* Ancestor : Ancestors.Items())
      if (!Combined.Contains(Ancestor)) Combined.Add(Ancestor);
    if (!Combined.Contains(Node)) Combined.Add(Node);
  }
  // Sorted before copying, so that the copies of ancestors are in the store before the copies that
  // depend on them.
  Combined.SortHierachy();
  for (TCNNode* Node : Combined.Items())
    if (const TCNManagerNodeKind* Kind = NodeKindOf(*Node)) AddCopy(*Kind, *Node);
  ApplyUpdate(AUpdateOption);
}

// The store is cleared only once the file is open, so a file that cannot be opened leaves the
// content as it was.
void TCNManager::LoadFromFile(const std::string& FileName) {
  std::ifstream F(FileName, std::ios::binary);
  if (!F) throw EInOutError(Format("Cannot open file \"%s\"", FileName));
  LoadFromStream(F);
}

void TCNManager::LoadFromStream(std::istream& F) {
  Clear();
  std::string Line;
  // The line end (LF or CR LF) is no part of the header; anything else, a trailing blank or
  // another letter case among it, makes the line an unknown one.
  while (ReadBlockLine(F, Line)) {
    // The shortest header is three characters, such as "[X]"; "[]" names nothing. From "[ABC]",
    // five characters long, the name taken is the three characters from position 1.
    if (Line.size() < 3 || Line.front() != '[' || Line.back() != ']') continue;
    const TCNManagerNodeKind* Kind = FindNodeKind(Line.substr(1, Line.size() - 2));
    // Only the header is passed over here. The lines of the unknown block then run through the
    // same loop and are dropped one by one, up to the next known header.
    if (Kind == nullptr) continue;
    std::unique_ptr<TCNNode> Node = Kind->Create();
    Node->SetManager(this);
    // Reads from the same stream, so the loop goes on where the node's block ended. If it raises,
    // this node is freed and those loaded before it stay.
    Node->ReadDataFromFile(F);
    Add(std::move(Node));
  }
}

void TCNManager::SaveToFile(const std::string& FileName) {
  std::ofstream F = CreateBlockFile(FileName);
  SaveToStream(F);
  FinishBlockFile(F, FileName);
}

void TCNManager::SaveToStream(std::ostream& F) {
  for (TCNNode* Node : FNodes.Items()) {
    F << "[" << Node->ClassName() << "]\n";
    Node->WriteDataToFile(F);
    F << "\n";
  }
}

void TCNManager::SortHierachy() {
  for (TCNNode* Node : std::vector<TCNNode*>(FNodes.Items())) Node->ValidateReferences();
  FNodes.SortHierachy();
}

void TCNManager::Draw(IGraphics& View) {
  for (TCNNode* Node : FNodes.Items()) Node->Draw(View);
}

TCNNode* TCNManager::FindNode(const std::string& Name) {
  const std::string Wanted = UpperCase(Name);
  for (TCNNode* Node : FNodes.Items())
    if (UpperCase(Node->Name()) == Wanted) return Node;
  return nullptr;
}

std::unique_ptr<TCNNodes> TCNManager::GetAllNodes() { return FNodes.Copy(); }

void TCNManager::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  FInfo->TrackInfo(AInfoMessage, std::move(AGraphic));
}

void TCNManager::ClearInfo(const TObject* AObjectReference) { FInfo->ClearInfo(AObjectReference); }

} // namespace hulvane
