/*
 * Exercises how a server passes a document's messages on to its clients, keeps track of the active
 * list and writes a console line for each message. The document's OnMessage hands a message to the
 * server, which makes the message's list the active one and calls the clients, newest first; the
 * fixture's clients append to one shared log that the tests compare. Clients subscribe by being
 * constructed and leave by being destroyed, even in the middle of a round. A document that goes
 * away has to be forgotten by the server first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/document/GeometryServer.h"
#include "foundation/TestSupport.h"
#include "model/Geometry.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;

// Needed for its class name, which the console lines take from ClassInfo.
class TGeoPline : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPline", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// A server whose clock always reads 14:02:11, a document whose messages go to it, and clients
// that write "<name>:<message class>" into one log.
class GeometryServerTest : public ::testing::Test {
protected:
  GeometryServerTest() {
    Server.SetTimeText([] { return std::string("14:02:11"); });
    Document.OnMessage = [this](TGeoMessage& M) { Server.DispatchMessage(M); };
  }
  std::unique_ptr<TGeometryClient> Client(const std::string& Name) {
    auto C = std::make_unique<TGeometryClient>(&Server);
    // Name is captured by value because the parameter ends with this call, while the callback
    // lives as long as the client.
    C->OnMessage = [this, Name](TGeoMessage& M) { Log.push_back(Name + ":" + M.ClassName()); };
    return C;
  }

  // Members are destroyed in reverse order, so the server outlives the document whose callback
  // refers to it. The clients are locals of the tests and are gone before either.
  TGeometryServer Server;
  TGeometryList Document;
  std::vector<std::string> Log;
};

} // namespace

TEST_F(GeometryServerTest, ClientsReceiveMessagesLastSubscribedFirst) {
  // The declarators are initialised from left to right, so C subscribes last and is called first.
  auto A = Client("A"), B = Client("B"), C = Client("C");
  Document.DispatchMessage(std::make_unique<TGeoSelectionChange>());
  EXPECT_EQ(Log, (std::vector<std::string>{"C:TGeoSelectionChange", "B:TGeoSelectionChange", "A:TGeoSelectionChange"}));
  // The message alone made Document the active list; the log above shows no TGeoActiveListChange
  // for it.
  EXPECT_EQ(Server.ActiveList(), &Document);

  hulvane::testing::RecordingGraphics View;
  std::vector<std::string> Drawn;
  A->OnDraw = [&](IGraphics&) { Drawn.push_back("A"); };
  C->OnDraw = [&](IGraphics&) { Drawn.push_back("C"); };
  // Drawing follows the same newest-first order, and B, which has no OnDraw, is passed over.
  Server.Draw(View);
  EXPECT_EQ(Drawn, (std::vector<std::string>{"C", "A"}));
}

TEST_F(GeometryServerTest, AClientThatFreesItselfStopsNobody) {
  auto A = Client("A"), B = Client("B");
  std::unique_ptr<TGeometryClient> C = Client("C");
  C->OnMessage = [&](TGeoMessage&) {
    Log.push_back("C leaves");
    // This has to be the last step: it destroys the client that owns the running callback, so no
    // capture may be used after it.
    C.reset();
  };
  Document.DispatchMessage(std::make_unique<TGeoListChange>());
  EXPECT_EQ(Log, (std::vector<std::string>{"C leaves", "B:TGeoListChange", "A:TGeoListChange"}));
  EXPECT_EQ(Server.ClientCount(), 2);

  // One that frees a client still waiting for the message: that one gets nothing, nobody twice.
  Log.clear();
  auto D = Client("D");
  D->OnMessage = [&](TGeoMessage&) {
    Log.push_back("D frees A");
    // The order is D, B, A, so A is freed before its turn. The round must neither call it nor lose
    // its place and skip or repeat B.
    A.reset();
  };
  Document.DispatchMessage(std::make_unique<TGeoListChange>());
  EXPECT_EQ(Log, (std::vector<std::string>{"D frees A", "B:TGeoListChange"}));
}

TEST_F(GeometryServerTest, DestroyingTheServerDetachesItsClients) {
  auto Server2 = std::make_unique<TGeometryServer>();
  Server2->SetOnGeometry([this](TGeometryList*& L) { L = &Document; });
  TGeometryClient A(Server2.get()), B(Server2.get()), C(Server2.get());
  EXPECT_EQ(A.Objects(), &Document);
  // The clients outlive this server, so it has to clear their pointers to it; otherwise their
  // destructors at the end of the test would find a dangling one.
  Server2.reset();
  for (const TGeometryClient* X : {&A, &B, &C}) {
    EXPECT_EQ(X->Server(), nullptr);
    EXPECT_EQ(X->Objects(), nullptr);
  }
}

TEST_F(GeometryServerTest, ObjectsAskTheMainWindowForTheActiveDocument) {
  auto A = Client("A");
  EXPECT_EQ(A->Objects(), nullptr); // no callback
  TGeometryList* Active = nullptr;
  // Active is captured by reference and the callback is asked on each call of Objects, so
  // assigning Active below changes the answer without another SetOnGeometry.
  Server.SetOnGeometry([&](TGeometryList*& L) { L = Active; });
  EXPECT_EQ(A->Objects(), nullptr); // no document window
  Active = &Document;
  EXPECT_EQ(A->Objects(), &Document);
  TGeometryClient Alone(nullptr);
  EXPECT_EQ(Alone.Objects(), nullptr);
}

TEST_F(GeometryServerTest, EveryMessageIsOneConsoleLine) {
  auto Named = std::make_unique<TGeoPline>();
  Named->SetName("Pline1");
  TGeoPline* Pline = static_cast<TGeoPline*>(Document.Add(std::move(Named)));
  ::TConsoleLines Console;
  TGeoPline Unnamed;
  TGeoSelectionChange M;
  // The message goes straight to the server instead of through the document, so the list is filled
  // in by hand.
  M.List = &Document;
  M.Sender = Pline;
  Server.DispatchMessage(M);
  // A sender without a name is written as its class alone, with no dot after it; the list below is
  // written the same way.
  M.Sender = &Unnamed;
  Server.DispatchMessage(M);
  M.Sender = &Document;
  Server.DispatchMessage(M);
  EXPECT_EQ(Console.Lines, (std::vector<std::string>{"[14:02:11] Message: TGeoSelectionChange(TGeoPline.Pline1)",
                                                     "[14:02:11] Message: TGeoSelectionChange(TGeoPline)",
                                                     "[14:02:11] Message: TGeoSelectionChange(TGeometryList)"}));
}

TEST_F(GeometryServerTest, ActivatingTheActiveListAgainSendsNothing) {
  auto A = Client("A");
  Server.Activate(&Document);
  EXPECT_EQ(Log, (std::vector<std::string>{"A:TGeoActiveListChange"}));
  Server.Activate(&Document);
  EXPECT_EQ(Log.size(), 1u);

  Server.UpdateClients();
  EXPECT_EQ(Log.back(), "A:TGeoSelectionChange");
  // The clients are still told, and the active list is null afterwards.
  Server.ClearActiveList();
  EXPECT_EQ(Log.back(), "A:TGeoClearActiveList");
  EXPECT_EQ(Server.ActiveList(), nullptr);
  // Without an active list neither sends anything.
  Log.clear();
  Server.UpdateClients();
  Server.ClearActiveList();
  EXPECT_TRUE(Log.empty());
}

TEST_F(GeometryServerTest, ADestroyedDocumentIsNoLongerTheActiveList) {
  auto A = Client("A");
  auto Other = std::make_unique<TGeometryList>();
  Other->OnMessage = [this](TGeoMessage& M) { Server.DispatchMessage(M); };
  Server.Activate(Other.get());
  ASSERT_EQ(Server.ActiveList(), Other.get());
  Server.ForgetList(&Document); // another document goes: the active list stays
  EXPECT_EQ(Server.ActiveList(), Other.get());
  // Must come before the reset: from here on the server holds no pointer to the list, so the calls
  // below have nothing to send.
  Server.ForgetList(Other.get());
  Other.reset();
  Log.clear();
  Server.UpdateClients();
  Server.ClearActiveList();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Server.ActiveList(), nullptr);
}

TEST_F(GeometryServerTest, AnExceptionOfAClientStopsTheRound) {
  auto A = Client("A");
  auto B = Client("B");
  // B subscribed last and is called first. Its exception leaves DispatchMessage before A has its
  // turn, which is why the log stays empty.
  B->OnMessage = [](TGeoMessage&) { throw Exception("refused"); };
  TGeoListChange M;
  M.List = &Document;
  EXPECT_THROW(Server.DispatchMessage(M), Exception);
  EXPECT_TRUE(Log.empty());
}
