#pragma once
// The working state of the manifold check window: a copy of a network's initial manifold (its
// vertices and edges), a working manifold on which faces are found all at once or one step of
// the face finder at a time, and the texts and enabled buttons the window shows for it.
#include <memory>
#include <string>
#include <vector>

namespace hulvane {

class IGraphics;
class TManifold;
class TWPCycle;
class TWaggensPack;

// What the window draws of the working manifold.
struct TCNManifoldCheckView {
  bool Vertices = true;
  bool VertexIds = false;
  bool Edges = true;
  bool Faces = true;
  bool SingleFace = false;
  int Face = 0;
};

class TCNManifoldCheck {
public:
  TCNManifoldCheck();
  ~TCNManifoldCheck();
  TCNManifoldCheck(const TCNManifoldCheck&) = delete;
  TCNManifoldCheck& operator=(const TCNManifoldCheck&) = delete;

  // Copies the vertices and edges of the manifold (it is left as it was), then resets.
  void LoadObject(TManifold& AManifold);
  // The working manifold becomes a copy of the initial one; no step-through.
  void ResetManifold();
  // Every face at once.
  void ProcessManifold();
  // One step of the face finder, started on the first step.
  void DebugManifold();

  TManifold& InitialManifold() const { return *FInitialManifold; }
  TManifold& Manifold() const { return *FManifold; }
  bool Stepping() const { return FWaggensPack != nullptr; }
  bool ResetEnabled() const { return FResetEnabled; }
  bool ProcessEnabled() const { return FProcessEnabled; }
  bool StepEnabled() const { return FStepEnabled; }
  // "- none -", or the 1-based vertex indices of the current edge ("3 - 4").
  const std::string& SelectedEdge() const { return FSelectedEdge; }
  // "Cycle 0 - 4.000", one per candidate cycle of the step-through.
  std::vector<std::string> CycleLines() const;
  // "1 - 2", one per edge of the candidate cycle; nothing outside a step-through.
  std::vector<std::string> CycleDetails(int ACycle) const;
  int FaceCount() const;

  void Draw(IGraphics& View, const TCNManifoldCheckView& AOptions);

private:
  std::unique_ptr<TManifold> FInitialManifold;
  std::unique_ptr<TManifold> FManifold;
  std::unique_ptr<TWaggensPack> FWaggensPack;
  bool FResetEnabled = false;
  bool FProcessEnabled = true;
  bool FStepEnabled = true;
  std::string FSelectedEdge = "- none -";
};

} // namespace hulvane
