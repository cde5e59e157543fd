/*
 * Takes one generator node through a save and load of its manager's text form, then through a copy
 * from manager to manager. The node kind is installed before a manager is built, and the draught
 * of 2.25, exact in binary, is compared without tolerance after each step.
 */
#include "hullgen/monohull/MonohullStoreKind.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "crossnet/entities/CNManager.h"
#include "hullgen/monohull/MonohullGenerator.h"

namespace {

using namespace hulvane;

TEST(MonohullStoreKindTest, TheStoreKnowsTheGeneratorOnceInstalled) {
  InstallCNManagerMonohullGenerator();
  // Installing again must add nothing: the kinds stay at seven and the generator keeps index 6,
  // the last.
  InstallCNManagerMonohullGenerator();
  const auto& Kinds = TCNManager::NodeKinds();
  ASSERT_EQ(7u, Kinds.size());
  EXPECT_STREQ("TCNMonohullGenerator", Kinds[6].NodeClass->Name);

  TCNManager Source;
  auto Generator = std::make_unique<TCNMonohullGenerator>();
  Generator->SetName("Gen");
  Generator->SetManager(&Source);
  Generator->SetDesignDraught(2.25);
  Source.Add(std::move(Generator));
  std::ostringstream Out;
  Source.SaveToStream(Out);
  ASSERT_EQ(0u, Out.str().find("[TCNMonohullGenerator]\n"));

  TCNManager Loaded;
  std::istringstream In(Out.str());
  Loaded.LoadFromStream(In);
  ASSERT_EQ(1, Loaded.Nodes().Count());
  // Saved as "Gen" and looked up as "gen", so the lookup must ignore case.
  auto* Read = dynamic_cast<TCNMonohullGenerator*>(Loaded.FindNode("gen"));
  ASSERT_NE(nullptr, Read);
  EXPECT_EQ(2.25, Read->Draught());

  TCNManager Copy;
  Copy.Assign(Loaded, auNoUpdate, false);
  ASSERT_EQ(1, Copy.Nodes().Count());
  auto* Copied = dynamic_cast<TCNMonohullGenerator*>(Copy.Nodes().First());
  ASSERT_NE(nullptr, Copied);
  EXPECT_NE(Read, Copied);
  EXPECT_EQ(2.25, Copied->Draught());
  // With true as the last argument the same source leaves Copy empty, the node copied before
  // included.
  Copy.Assign(Loaded, auNoUpdate, true);
  EXPECT_EQ(0, Copy.Nodes().Count());
}

} // namespace
