/*
 * Passes messages and draw calls on to the subscribed clients and remembers which list is active.
 * Clients enter the server's list in their constructor and leave it in their destructor, and
 * either side may go first because each clears its link to the other. The list remembered from
 * messages is separate from the one clients obtain through Objects, which is asked of the callback
 * each time.
 */
#include "model/document/GeometryServer.h"

#include <algorithm>
#include <ctime>

#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "model/Geometry.h"

namespace hulvane {

// A message without a sender logs as "[14:02:11] Message: TGeoSelectionChange(nil)". The cast
// below yields nullptr for a null sender, so it needs no test of its own.
std::string GeometryMessageLogLine(const TGeoMessage& AMessage, const std::string& ATime) {
  const std::string SenderClass = AMessage.Sender ? AMessage.Sender->ClassName() : std::string("nil");
  if (const auto* G = dynamic_cast<const TGeometry*>(AMessage.Sender); G && G->HasName())
    return Format("[%s] Message: %s(%s.%s)", ATime, AMessage.ClassName(), SenderClass, G->GetName());
  return Format("[%s] Message: %s(%s)", ATime, AMessage.ClassName(), SenderClass);
}

// ---------------------------------------------------------------------------------------------
// Server

TGeometryServer::TGeometryServer() : FTimeText(TimeOfDayText) {}

TGeometryServer::~TGeometryServer() { DetachClients(); }

TGeometryList* TGeometryServer::ActiveGeometry() const {
  TGeometryList* List = nullptr;
  if (FGeometryRequest) FGeometryRequest(List);
  return List;
}

void TGeometryServer::DispatchMessage(TGeoMessage& AMessage) {
  GlobalConsole->Writeln(GeometryMessageLogLine(AMessage, FTimeText ? FTimeText() : TimeOfDayText()));
  // Each message replaces the active list, even with nullptr when the message carries no list.
  FActiveList = AMessage.List;
  // The last subscribed first. A client may unsubscribe (itself or another) while it handles the
  // message: the round goes over the clients as they were and skips those that have left.
  const std::vector<TGeometryClient*> Clients = FList;
  // With A, B and C subscribed the order is C, B, A; if C removes B, A still gets its turn. A
  // client added during the round waits for the next message.
  for (auto It = Clients.rbegin(); It != Clients.rend(); ++It)
    if (Subscribed(*It)) (*It)->DoMessage(AMessage);
}

void TGeometryServer::Draw(IGraphics& View) {
  const std::vector<TGeometryClient*> Clients = FList;
  for (auto It = Clients.rbegin(); It != Clients.rend(); ++It)
    if (Subscribed(*It)) (*It)->DoDraw(View);
}

// The list is stored before the message goes out, so a nested call with the same list returns at
// once. Passing nullptr clears the active list without a message.
void TGeometryServer::Activate(TGeometryList* AList) {
  if (AList == FActiveList) return;
  FActiveList = AList;
  if (AList) AList->DispatchMessage(std::make_unique<TGeoActiveListChange>());
}

void TGeometryServer::ClearActiveList() {
  if (FActiveList) FActiveList->DispatchMessage(std::make_unique<TGeoClearActiveList>());
  // Cleared after the dispatch, since a message arriving at this server's DispatchMessage sets
  // FActiveList again.
  FActiveList = nullptr;
}

void TGeometryServer::UpdateClients() {
  if (FActiveList) FActiveList->DispatchMessage(std::make_unique<TGeoSelectionChange>());
}

// Compares addresses only and sends no message.
void TGeometryServer::ForgetList(const TGeometryList* AList) {
  if (AList && AList == FActiveList) FActiveList = nullptr;
}

TGeometryClient* TGeometryServer::ClientByIndex(int Index) const {
  return Index >= 0 && Index < ClientCount() ? FList[static_cast<size_t>(Index)] : nullptr;
}

void TGeometryServer::AddClient(TGeometryClient* Client) { FList.push_back(Client); }

// Erasing keeps the order of the remaining clients, on which the delivery order rests. An unknown
// client is ignored.
void TGeometryServer::RemoveClient(TGeometryClient* Client) {
  const auto It = std::find(FList.begin(), FList.end(), Client);
  if (It != FList.end()) FList.erase(It);
}

void TGeometryServer::DetachClients() {
  // Clears the link directly: UnregisterFromServer would erase from FList while this loop walks
  // it.
  for (TGeometryClient* Client : FList) Client->FGeometryServer = nullptr;
  FList.clear();
}

// Looks only at the pointer's value, so it can be asked about a client that has since been
// destroyed.
bool TGeometryServer::Subscribed(const TGeometryClient* Client) const {
  return std::find(FList.begin(), FList.end(), Client) != FList.end();
}

// ---------------------------------------------------------------------------------------------
// Client

TGeometryClient::TGeometryClient(TGeometryServer* AServer) : FGeometryServer(AServer) { RegisterWithServer(); }

TGeometryClient::~TGeometryClient() { UnregisterFromServer(); }

TGeometryList* TGeometryClient::Objects() const {
  return FGeometryServer ? FGeometryServer->ActiveGeometry() : nullptr;
}

void TGeometryClient::RegisterWithServer() {
  if (FGeometryServer) FGeometryServer->AddClient(this);
}

void TGeometryClient::UnregisterFromServer() {
  if (FGeometryServer) FGeometryServer->RemoveClient(this);
  // With the link gone, a second call does nothing and Objects returns nullptr.
  FGeometryServer = nullptr;
}

void TGeometryClient::DoMessage(TGeoMessage& AMessage) {
  // Calling an empty std::function would throw, so a client without a handler is passed over.
  if (OnMessage) OnMessage(AMessage);
}

void TGeometryClient::DoDraw(IGraphics& View) {
  if (OnDraw) OnDraw(View);
}

} // namespace hulvane
