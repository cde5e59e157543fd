/*
 * Translates a program cursor number into its resource name through a fixed table, and answers an
 * empty string for other numbers.
 */
#include "view3d/ViewCursors.h"

namespace hulvane {

const char* ViewCursorName(int Cursor) {
  // Position is the only link to the constants in the header, so the order must match theirs:
  // entry 0 belongs to 11, entry 52 to 63.
  static constexpr const char* Names[] = {
      "crZoomCursor",       "crPanCursor",       "crRotationCursor",      "crUserMove",
      "crUserRotate",       "crZoomWindowCursor", "crUserMove2",          "crZoomHorizontal",
      "crCrossAdd",         "crUserMove2Horizontal", "crUserMove2Vertical", "crUserDragRect",
      "crArrowAdd",         "crLink",            "crUnlink",              "crLinkMode",
      "crArrowXY",          "crArrowXZ",         "crArrowYZ",             "crCrossXY",
      "crCrossXZ",          "crCrossYZ",         "crArrowX",              "crArrowY",
      "crArrowZ",           "crArrowVector",     "crArrowPlane",          "crLinkAdd",
      "crCopyCross",        "crCopyCrossXY",     "crCopyCrossXZ",         "crCopyCrossYZ",
      "crCrossX",           "crCrossY",          "crCrossZ",              "crCopyCrossX",
      "crCopyCrossY",       "crCopyCrossZ",      "crLinkViolation",       "crRotateWorldX",
      "crRotateWorldY",     "crRotateWorldZ",    "crRotateLocalX",        "crRotateLocalY",
      "crRotateLocalZ",     "crUserMoveDisabled", "crPointEditor",        "crObjectMove",
      "crObjectMoveDown",   "crObjectRotate",    "crObjectRotateDown",    "crObjectStretch",
      "crObjectStretchDown"};
  // Stops the build when a name is missing or extra (63 - 11 + 1 = 53); two swapped names would
  // still pass.
  static_assert(sizeof(Names) / sizeof(Names[0]) == crObjectStretchDown - crZoomCursor + 1);
  // Also keeps out the system cursors, whose zero or negative numbers would index before the
  // table.
  if (Cursor < crZoomCursor || Cursor > crObjectStretchDown) return "";
  return Names[Cursor - crZoomCursor];
}

} // namespace hulvane
