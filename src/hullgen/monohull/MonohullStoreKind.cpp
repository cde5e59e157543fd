/*
 * Hands the node store a class descriptor and three callbacks, through which it can create, copy
 * and measure a monohull generator while handling it as a plain TCNNode.
 */
#include "hullgen/monohull/MonohullStoreKind.h"

#include <memory>

#include "crossnet/entities/CNManager.h"
#include "hullgen/monohull/MonohullGenerator.h"

namespace hulvane {

void InstallCNManagerMonohullGenerator() {
  TCNManagerNodeKind Kind;
  Kind.NodeClass = &TCNMonohullGenerator::ClassInfo;
  Kind.Create = [] { return std::unique_ptr<TCNNode>(std::make_unique<TCNMonohullGenerator>()); };
  // Both nodes must already be monohull generators, because static_cast checks nothing at run
  // time.
  Kind.Assign = [](TCNNode& ADestination, TCNNode& ASource) {
    static_cast<TCNMonohullGenerator&>(ADestination).Assign(static_cast<TCNMonohullGenerator&>(ASource));
  };
  Kind.Size = [](TCNNode& ANode) { return static_cast<TCNMonohullGenerator&>(ANode).Size(); };
  TCNManager::RegisterNodeKind(std::move(Kind));
}

} // namespace hulvane
