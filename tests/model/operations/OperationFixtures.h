#pragma once
// A document with a window-less view for the operation tests: a real camera looking straight
// down Z in parallel projection, so that world X and Y map to screen pixels at a fixed scale, a
// counter of the document's redraws, and the settings restored after every test.
#include <cmath>
#include <string>
#include <vector>

#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "support/FakeOpenGLView.h"

namespace hulvane::testing {

// What the tests' operations and entities report, in order.
inline std::vector<std::string>& OperationLog() {
  static std::vector<std::string> Log;
  return Log;
}

class OperationDocument {
public:
  OperationDocument() {
    SavedSettings = GeometrySettings();
    OperationLog().clear();
    LookFrom(View.Camera(), {0, 0, 100}, {0, 0, 0}, {0, 1, 0});
    View.Camera().SetMode(cmParallel);
    View.Camera().SetWindowHeight(30);
    View.SetSceneBox(TMaxMin{10, 10, 10, -10, -10, -10});
    View.Render();
    Doc.SetWindow(&View);
    Doc.OnRedraw = [this](TObject*) { ++Redraws; };
  }
  ~OperationDocument() {
    Doc.SetWindow(nullptr);
    GeometrySettings() = SavedSettings;
  }
  OperationDocument(const OperationDocument&) = delete;
  OperationDocument& operator=(const OperationDocument&) = delete;

  // The screen position of a world point.
  TPoint At(double X, double Y, double Z = 0) { return View.WorldToScreen(TMVector{X, Y, Z}); }
  // World length of one pixel.
  double Pixel() { return View.Camera().ScaleAt(TMVector{0, 0, 0}); }

  TGeometrySettings SavedSettings;
  // The view outlives the document: operations freed with the document still ask it.
  FakeOpenGLView View;
  TGeometryInterface Doc;
  int Redraws = 0;
};

inline bool NearVector(const TMVector& A, const TMVector& B, double Tolerance = 1e-9) {
  return std::fabs(A.X - B.X) <= Tolerance && std::fabs(A.Y - B.Y) <= Tolerance && std::fabs(A.Z - B.Z) <= Tolerance;
}

} // namespace hulvane::testing
