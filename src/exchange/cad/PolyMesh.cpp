/*
 * Keeps a polygon mesh whose faces share vertices, and converts it from and to polygon lists and a
 * text form. The mesh owns its vertices, sorted by id, and its faces, which hold plain pointers to
 * those vertices; therefore faces have to go before the vertices they use. A second index, sorted
 * by location, is built at the first lookup by place and then kept in step with added, moved and
 * removed vertices. Assigning polygons uses it to merge corners at the same place into one vertex.
 */
#include "exchange/cad/PolyMesh.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// Location order: X, then Y, then Z, compared exactly.
bool LocationBefore(const TMVector& A, const TMVector& B) {
  // The comparison is exact on purpose of the sorting: with a tolerance, A could equal B and B
  // equal C while A came before C, and the binary searches need a consistent order.
  if (A.X != B.X) return A.X < B.X;
  if (A.Y != B.Y) return A.Y < B.Y;
  return A.Z < B.Z;
}

bool SameLocation(const TMVector& A, const TMVector& B) { return A.X == B.X && A.Y == B.Y && A.Z == B.Z; }

[[noreturn]] void IndexError(int AIndex) { throw EListError(Format("List index out of bounds (%d)", AIndex)); }

std::string ReadTextLine(std::istream& F) {
  std::string Line;
  // A missing line is an error, so a file with fewer lines than its counts promise is refused.
  if (!std::getline(F, Line)) throw EInOutError("Read beyond end of file");
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return Line;
}

// The name before the sign is not compared: "NumVertices=8" gives 8, and a line without the sign
// hands an empty text to StrToInt.
int CountAfterEquals(const std::string& ALine) {
  const size_t At = ALine.find('=');
  return StrToInt(Trim(At == std::string::npos ? std::string() : ALine.substr(At + 1)));
}

} // namespace

// --- vertices

void TPolyMeshVertex::SetX(double Value) { SetPosition({Value, FPosition.Y, FPosition.Z}); }
void TPolyMeshVertex::SetY(double Value) { SetPosition({FPosition.X, Value, FPosition.Z}); }
void TPolyMeshVertex::SetZ(double Value) { SetPosition({FPosition.X, FPosition.Y, Value}); }

// The position is the sort key of the location index, so a vertex with an owner must be moved by
// the owner, which files it anew. Without an owner there is no index to keep.
void TPolyMeshVertex::SetPosition(const TMVector& Value) {
  if (FOwner)
    FOwner->Moved(this, Value);
  else
    FPosition = Value;
}

TPolyMeshVertex* TPolyMeshVertices::GetVertex(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FIndexList[static_cast<size_t>(Index)].get();
}

// The place of the first vertex whose id is not below AId, which is also where a new one belongs.
// With the ids 1, 3, 7, id 4 gives place 2 and id 9 gives 3, the end.
size_t TPolyMeshVertices::LowerBound(int AId) const {
  return static_cast<size_t>(
      std::lower_bound(FIndexList.begin(), FIndexList.end(), AId, [](const auto& V, int Id) { return V->FId < Id; }) -
      FIndexList.begin());
}

int TPolyMeshVertices::IndexOf(int AId) const {
  const size_t At = LowerBound(AId);
  return At < FIndexList.size() && FIndexList[At]->FId == AId ? static_cast<int>(At) : -1;
}

int TPolyMeshVertices::IndexOf(const TPolyMeshVertex* AVertex) const {
  if (AVertex == nullptr) return -1;
  const int At = IndexOf(AVertex->FId);
  // The pointer is compared too, because a vertex of another mesh can carry the same id.
  return At >= 0 && FIndexList[static_cast<size_t>(At)].get() == AVertex ? At : -1;
}

TPolyMeshVertex* TPolyMeshVertices::GetVertexById(int AId) const {
  const int At = IndexOf(AId);
  return At < 0 ? nullptr : FIndexList[static_cast<size_t>(At)].get();
}

// Searches from the largest id down for a gap and takes the id just below its upper end: 0, 1, 5
// gives 4, then 3, then 2. Without a gap the count is the next id, so an empty mesh starts at 0.
// The difference is taken in long long, since two distant ids can overflow an int.
int TPolyMeshVertices::AutomaticId() const {
  for (size_t I = FIndexList.size(); I-- > 1;)
    if (static_cast<long long>(FIndexList[I]->FId) - FIndexList[I - 1]->FId > 1) return FIndexList[I]->FId - 1;
  const int Id = Count();
  // Ids that start above 0 without a gap (1, 2, 3) hold the count already: the next id above the
  // largest is free.
  if (IndexOf(Id) >= 0) return FIndexList.back()->FId + 1;
  return Id;
}

// Inserting at the found place keeps the list sorted by id. Only the owning pointers shift, so the
// vertex pointers held by faces stay valid.
TPolyMeshVertex* TPolyMeshVertices::Add(int AId, const TMVector& APosition) {
  const size_t At = LowerBound(AId);
  if (At < FIndexList.size() && FIndexList[At]->FId == AId)
    throw Exception("TPolyMeshVertices.Add - Vertex Id already exists");
  auto Vertex = std::unique_ptr<TPolyMeshVertex>(new TPolyMeshVertex(this, AId));
  // Set directly, not through SetPosition, which would try to take a vertex out of the location
  // index that has not been entered yet.
  Vertex->FPosition = APosition;
  TPolyMeshVertex* Result = Vertex.get();
  FIndexList.insert(FIndexList.begin() + static_cast<std::ptrdiff_t>(At), std::move(Vertex));
  EnterLocation(Result);
  return Result;
}

void TPolyMeshVertices::EnterLocation(TPolyMeshVertex* AVertex) {
  // Without an index there is nothing to keep up; the next lookup by place builds it from all
  // vertices.
  if (!FLocationList) return;
  auto& L = *FLocationList;
  const auto At = std::lower_bound(L.begin(), L.end(), AVertex->FPosition,
                                   [](const TPolyMeshVertex* V, const TMVector& P) { return LocationBefore(V->FPosition, P); });
  // A second vertex at a listed place stays out of the index: lookups find the first.
  if (At != L.end() && SameLocation((*At)->FPosition, AVertex->FPosition)) return;
  L.insert(At, AVertex);
}

// Finds the entry by the position the vertex still has, so it must run before that position
// changes.
void TPolyMeshVertices::LeaveLocation(TPolyMeshVertex* AVertex) {
  if (!FLocationList) return;
  auto& L = *FLocationList;
  const auto At = std::lower_bound(L.begin(), L.end(), AVertex->FPosition,
                                   [](const TPolyMeshVertex* V, const TMVector& P) { return LocationBefore(V->FPosition, P); });
  // The place may be listed under another vertex, whose entry must stay.
  if (At != L.end() && *At == AVertex) L.erase(At);
}

// The order matters: leave under the old position, change it, then enter under the new one.
void TPolyMeshVertices::Moved(TPolyMeshVertex* AVertex, const TMVector& APosition) {
  LeaveLocation(AVertex);
  AVertex->FPosition = APosition;
  EnterLocation(AVertex);
}

// Does not look at the faces; TPolyMesh::DeleteVertex removes those that use the vertex before it
// calls this.
void TPolyMeshVertices::Remove(TPolyMeshVertex* AVertex) {
  const int At = IndexOf(AVertex);
  if (At < 0) return;
  // Must come before the erase, which destroys the vertex and would leave its pointer in the
  // index.
  LeaveLocation(AVertex);
  FIndexList.erase(FIndexList.begin() + At);
}

void TPolyMeshVertices::Clear() {
  FLocationList.reset();
  FIndexList.clear();
}

void TPolyMeshVertices::Transform(const TMMatrix& AMatrix) {
  // Positions change without Moved here, so the sorted index no longer holds. It is dropped as a
  // whole and rebuilt at the next lookup.
  FLocationList.reset();
  for (const auto& V : FIndexList) V->FPosition = TransformPoint(AMatrix, V->FPosition);
}

void TPolyMeshVertices::BuildLocationIndex() {
  // The empty index must exist first, as EnterLocation does nothing without one. Vertices enter in
  // id order, so of several at one place the smallest id is listed.
  FLocationList.emplace();
  for (const auto& V : FIndexList) EnterLocation(V.get());
}

TPolyMeshVertex* TPolyMeshVertices::GetVertexByLocation(const TMVector& ALocation) {
  if (!FLocationList) BuildLocationIndex();
  const auto& L = *FLocationList;
  // The empty test comes first: front and back need an entry, and the size less 1 below would wrap
  // around.
  if (L.empty() || LocationBefore(ALocation, L.front()->FPosition) || LocationBefore(L.back()->FPosition, ALocation))
    return nullptr;
  size_t Low = 0, High = L.size() - 1;
  // Halves the range until Low and High are neighbours, or the same entry in an index of one. With
  // four entries it starts at 0 and 3 and looks at 1 first. The ends are not compared in the loop,
  // so both are tested after it.
  while (High - Low > 1) {
    const size_t Mid = (Low + High) / 2;
    if (SameLocation(L[Mid]->FPosition, ALocation)) return L[Mid];
    if (LocationBefore(ALocation, L[Mid]->FPosition))
      High = Mid;
    else
      Low = Mid;
  }
  if (IdenticalVectors(L[High]->FPosition, ALocation)) return L[High];
  if (IdenticalVectors(L[Low]->FPosition, ALocation)) return L[Low];
  return nullptr;
}

// --- faces

TPolyMeshVertex* TPolyMeshFace::GetVertex(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FList[static_cast<size_t>(Index)];
}

// The vertex has to be in the mesh already. The face keeps its pointer, so a later move of the
// vertex moves the corner of every face that uses it.
void TPolyMeshFace::Add(int AId) {
  TPolyMeshVertex* Vertex = FMesh->Vertices().GetVertexById(AId);
  if (Vertex == nullptr) throw Exception(Format("TPolyMeshFace.Add - PolyMesh does not contain Vertex Id %d", AId));
  FList.push_back(Vertex);
}

// Removes the first corner with this id; a further one with the same id stays, and an unknown id
// changes nothing.
void TPolyMeshFace::Delete(int AId) {
  const auto At = std::find_if(FList.begin(), FList.end(), [AId](const TPolyMeshVertex* V) { return V->Id() == AId; });
  if (At != FList.end()) FList.erase(At);
}

bool TPolyMeshFace::Contains(const TPolyMeshVertex* AVertex) const {
  return std::find(FList.begin(), FList.end(), AVertex) != FList.end();
}

bool TPolyMeshFace::Contains(int AId) const {
  return std::any_of(FList.begin(), FList.end(), [AId](const TPolyMeshVertex* V) { return V->Id() == AId; });
}

TPolyMeshFace* TPolyMeshFaces::GetFace(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FList[static_cast<size_t>(Index)].get();
}

int TPolyMeshFaces::IndexOf(const TPolyMeshFace* AFace) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I].get() == AFace) return static_cast<int>(I);
  return -1;
}

// --- the mesh

TPolyMesh::~TPolyMesh() { Clear(); }

void TPolyMesh::Clear() {
  // Faces go first, since they point to vertices that the next step destroys.
  FFaces.FList.clear();
  FVertices.Clear();
}

std::unique_ptr<TPolyMesh> TPolyMesh::Copy() const {
  auto Result = std::make_unique<TPolyMesh>();
  Result->Assign(*this);
  return Result;
}

void TPolyMesh::Assign(const TPolyMesh& APolyMesh) {
  // Clearing first would empty the source when a mesh is assigned to itself.
  if (&APolyMesh == this) return;
  Clear();
  for (const auto& V : APolyMesh.FVertices.FIndexList) AddVertex(V->Id(), V->Position());
  for (const auto& F : APolyMesh.FFaces.FList) {
    TPolyMeshFace* Face = AddFace();
    // The source's pointers belong to the other mesh, so corners are linked anew by id. That is
    // why all vertices are copied before the faces.
    for (const TPolyMeshVertex* V : F->FList) Face->Add(V->Id());
  }
}

// Corners at one place become one vertex: two triangles with a common edge give four vertices
// instead of six. The first lookup builds the index, and each vertex added afterwards is entered
// into it, so the next corner can find it.
void TPolyMesh::Assign(const TPolygons& APolygons) {
  Clear();
  for (int I = 0; I < APolygons.Count(); ++I) {
    const TPolygon& P = *APolygons.GetPolygon(I);
    TPolyMeshFace* Face = AddFace();
    for (int C = 0; C < P.Count(); ++C) {
      const TRPoint& Corner = *P.GetPoint(C);
      const TMVector At{Corner.X, Corner.Y, Corner.Z};
      TPolyMeshVertex* Vertex = FVertices.GetVertexByLocation(At);
      if (Vertex == nullptr) Vertex = AddVertex(At);
      Face->Add(Vertex->Id());
    }
  }
}

// Only faces of three or four corners become polygons; others are left out. Corner order is kept,
// and with it the orientation.
void TPolyMesh::AssignTo(TPolygons& APolygons) const {
  APolygons.Clear();
  for (const auto& F : FFaces.FList) {
    const auto& C = F->FList;
    if (C.size() == 3)
      APolygons.Add(MakeTriangle(C[0]->Position(), C[1]->Position(), C[2]->Position()).release());
    else if (C.size() == 4)
      APolygons.Add(MakeQuad(C[0]->Position(), C[1]->Position(), C[2]->Position(), C[3]->Position()).release());
  }
}

void TPolyMesh::Transform(const TMMatrix& AMatrix) { FVertices.Transform(AMatrix); }

TPolyMeshVertex* TPolyMesh::AddVertex() { return AddVertex(TMVector{0, 0, 0}); }

TPolyMeshVertex* TPolyMesh::AddVertex(double X, double Y, double Z) { return AddVertex(TMVector{X, Y, Z}); }

// Makes a new vertex even when one lies at the same place; a caller that wants to share vertices
// looks it up first, as Assign does.
TPolyMeshVertex* TPolyMesh::AddVertex(const TMVector& ALocation) {
  return FVertices.Add(FVertices.AutomaticId(), ALocation);
}

TPolyMeshVertex* TPolyMesh::AddVertex(int AId) { return AddVertex(AId, TMVector{0, 0, 0}); }

TPolyMeshVertex* TPolyMesh::AddVertex(int AId, double X, double Y, double Z) {
  return AddVertex(AId, TMVector{X, Y, Z});
}

TPolyMeshVertex* TPolyMesh::AddVertex(int AId, const TMVector& ALocation) {
  // Tested before the list's own check so that the message names the id.
  if (FVertices.Contains(AId))
    throw Exception(Format("TPolyMesh.AddVertex - PolyMesh already contains Vertex Id %d", AId));
  return FVertices.Add(AId, ALocation);
}

void TPolyMesh::DeleteVertex(int AId) { DeleteVertex(FVertices.GetVertexById(AId)); }

void TPolyMesh::DeleteVertex(TPolyMeshVertex* AVertex) {
  if (!FVertices.Contains(AVertex)) return;
  auto& Faces = FFaces.FList;
  // Faces that use the vertex are removed whole, not shortened by a corner, and before the vertex
  // itself, or they would keep a pointer to a destroyed object.
  Faces.erase(std::remove_if(Faces.begin(), Faces.end(), [AVertex](const auto& F) { return F->Contains(AVertex); }),
              Faces.end());
  FVertices.Remove(AVertex);
}

// The new face is empty and stays owned by the mesh. Its address holds when more faces are added,
// because the list stores pointers.
TPolyMeshFace* TPolyMesh::AddFace() {
  FFaces.FList.push_back(std::unique_ptr<TPolyMeshFace>(new TPolyMeshFace(this)));
  return FFaces.FList.back().get();
}

void TPolyMesh::DeleteFace(TPolyMeshFace* AFace) {
  const int At = FFaces.IndexOf(AFace);
  if (At >= 0) FFaces.FList.erase(FFaces.FList.begin() + At);
}

// Faces are written as vertex ids, one line each. Coordinates keep six decimals, so 0.12345678 is
// written as 0.123457. A face without corners gives a blank line, which is read back as an empty
// face.
void TPolyMesh::WriteDataToFile(std::ostream& F) const {
  F << "NumVertices=" << FVertices.Count() << "\n";
  F << "NumPolygons=" << FFaces.Count() << "\n";
  for (const auto& V : FVertices.FIndexList) F << Format("%d %0.6f %0.6f %0.6f", V->Id(), V->X(), V->Y(), V->Z()) << "\n";
  for (const auto& Face : FFaces.FList) {
    for (const TPolyMeshVertex* V : Face->FList) F << V->Id() << ' ';
    F << "\n";
  }
}

// Expects the stream at the vertex count, behind the title line that SaveToFile writes. The old
// content is cleared first, so an error midway leaves the part read so far.
void TPolyMesh::ReadDataFromFile(std::istream& F) {
  Clear();
  const int NumVertices = CountAfterEquals(ReadTextLine(F));
  const int NumPolygons = CountAfterEquals(ReadTextLine(F));
  for (int I = 0; I < NumVertices; ++I) {
    std::string Line = ReadTextLine(F);
    for (char& C : Line)
      if (C == '\t') C = ' ';
    std::istringstream Words(Line);
    std::string Id, X, Y, Z;
    Words >> Id >> X >> Y >> Z;
    const int VertexId = StrToInt(Id);
    AddVertex(VertexId, TextToFloat(X), TextToFloat(Y), TextToFloat(Z));
  }
  for (int I = 0; I < NumPolygons; ++I) {
    std::string Line = ReadTextLine(F);
    for (char& C : Line)
      if (C == '\t') C = ' ';
    std::istringstream Words(Line);
    TPolyMeshFace* Face = AddFace();
    // Each id must belong to a vertex read above, otherwise Add raises an error.
    for (std::string W; Words >> W;) Face->Add(StrToInt(W));
  }
}

void TPolyMesh::SaveToFile(const std::string& AFileName) const {
  // Binary mode keeps the line ends as written on every platform.
  std::ofstream F(AFileName, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!F) throw EInOutError(LastIOResultMessage() + " " + AFileName);
  F << "[TPolyMesh]\n";
  WriteDataToFile(F);
  // One test after the writing is enough for the writes before it, since a stream that has failed
  // stays in that state.
  if (!F) throw EInOutError(LastIOResultMessage() + " " + AFileName);
}

} // namespace hulvane
