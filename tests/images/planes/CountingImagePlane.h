#pragma once
// An image plane entity that counts the undo entries it records and the geometry changes it
// reports, and lets a test put it into editing or press the mouse on it.
#include "images/planes/GImagePlane.h"

namespace hulvane::images::testing {

class TCountingPlane : public TGeoImagePlane {
public:
  int Undos = 0;
  int Changes = 0;
  void ModifyUndo() override {
    ++Undos;
    TGeoImagePlane::ModifyUndo();
  }
  void SetMouseDown() { FState.Include(gsMouseDown); }
  void SetEditing(bool AOn) {
    if (AOn)
      FState.Include(gsEditing);
    else
      FState.Exclude(gsEditing);
  }

protected:
  void ChangeHook() override {
    ++Changes;
    TGeoImagePlane::ChangeHook();
  }
};

} // namespace hulvane::images::testing
