#pragma once
// The hub between the document windows and the tool windows. Document windows pass their
// documents' messages and draw calls to the server; each tool window holds a client, which
// receives every message and draw call and asks the server for the active document's list.
// Every message that passes is written to the console with the time of day.
#include <functional>
#include <string>
#include <vector>

#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TGeometryClient;

// Sets the list (nullptr at the call) to the active document's list, or leaves nullptr.
using TGeometryRequest = std::function<void(TGeometryList*& AList)>;
using TGeoDrawEvent = std::function<void(IGraphics& View)>;

class TGeometryServer {
public:
  TGeometryServer();
  // Detaches the clients (their Objects become nullptr); frees none of them.
  ~TGeometryServer();
  TGeometryServer(const TGeometryServer&) = delete;
  TGeometryServer& operator=(const TGeometryServer&) = delete;

  // What OnGeometry names; nullptr without a callback.
  TGeometryList* ActiveGeometry() const;
  // Logs the message, makes its list the active list and hands it to every client, the last
  // subscribed first. The message stays the caller's.
  void DispatchMessage(TGeoMessage& AMessage);
  // Every client's OnDraw, the last subscribed first.
  void Draw(IGraphics& View);
  // A list that is not already the active one becomes it and sends a TGeoActiveListChange.
  void Activate(TGeometryList* AList);
  // Sends a TGeoClearActiveList through the active list, when there is one, and forgets it.
  void ClearActiveList();
  // Sends a TGeoSelectionChange through the active list, when there is one.
  void UpdateClients();
  // A document that goes away is no longer the active list, so nothing reaches it afterwards.
  void ForgetList(const TGeometryList* AList);
  TGeometryList* ActiveList() const { return FActiveList; }

  const TGeometryRequest& OnGeometry() const { return FGeometryRequest; }
  void SetOnGeometry(TGeometryRequest AValue) { FGeometryRequest = std::move(AValue); }
  // The time of day in the log lines ("14:02:11"); the clock by default.
  void SetTimeText(std::function<std::string()> AValue) { FTimeText = std::move(AValue); }

  int ClientCount() const { return static_cast<int>(FList.size()); }
  TGeometryClient* ClientByIndex(int Index) const;

private:
  friend class TGeometryClient;
  void AddClient(TGeometryClient* Client);
  void RemoveClient(TGeometryClient* Client);
  void DetachClients();
  bool Subscribed(const TGeometryClient* Client) const;

  std::vector<TGeometryClient*> FList; // in subscription order, not owned
  TGeometryList* FActiveList = nullptr;
  TGeometryRequest FGeometryRequest;
  std::function<std::string()> FTimeText;
};

class TGeometryClient {
public:
  // Subscribes to the server when there is one.
  explicit TGeometryClient(TGeometryServer* AServer);
  // Unsubscribes from a server that still holds it.
  ~TGeometryClient();
  TGeometryClient(const TGeometryClient&) = delete;
  TGeometryClient& operator=(const TGeometryClient&) = delete;

  // The active document's list; nullptr without a server.
  TGeometryList* Objects() const;
  TGeometryServer* Server() const { return FGeometryServer; }

  TGeoMessageEvent OnMessage;
  TGeoDrawEvent OnDraw;

private:
  friend class TGeometryServer;
  void RegisterWithServer();
  void UnregisterFromServer();
  void DoMessage(TGeoMessage& AMessage);
  void DoDraw(IGraphics& View);

  TGeometryServer* FGeometryServer;
};

// The console line of a message: "[14:02:11] Message: TGeoSelectionChange(TGeoPline.Pline1)",
// without the full stop and name when the sender is no entity or has no name.
std::string GeometryMessageLogLine(const TGeoMessage& AMessage, const std::string& ATime);

} // namespace hulvane
