#pragma once
// The mouse cursors of the view and the editing operations, by number (the view's Cursor takes
// the number). The numbers 11 to 63 are the program's own cursors, each keeping its number for
// the life of the program; the negative ones are the system's.
namespace hulvane {

inline constexpr int crDefault = 0;
inline constexpr int crArrow = -2;
inline constexpr int crCross = -3;
inline constexpr int crHourGlass = -11;
// The "not allowed" sign.
inline constexpr int crNo = -18;

inline constexpr int crZoomCursor = 11;
inline constexpr int crPanCursor = 12;
inline constexpr int crRotationCursor = 13;
inline constexpr int crUserMove = 14;
inline constexpr int crUserRotate = 15;
inline constexpr int crZoomWindowCursor = 16;
inline constexpr int crUserMove2 = 17;
inline constexpr int crZoomHorizontal = 18;
inline constexpr int crCrossAdd = 19;
inline constexpr int crUserMove2Horizontal = 20;
inline constexpr int crUserMove2Vertical = 21;
inline constexpr int crUserDragRect = 22;
inline constexpr int crArrowAdd = 23;
inline constexpr int crLink = 24;
inline constexpr int crUnlink = 25;
inline constexpr int crLinkMode = 26;
inline constexpr int crArrowXY = 27;
inline constexpr int crArrowXZ = 28;
inline constexpr int crArrowYZ = 29;
inline constexpr int crCrossXY = 30;
inline constexpr int crCrossXZ = 31;
inline constexpr int crCrossYZ = 32;
inline constexpr int crArrowX = 33;
inline constexpr int crArrowY = 34;
inline constexpr int crArrowZ = 35;
inline constexpr int crArrowVector = 36;
inline constexpr int crArrowPlane = 37;
inline constexpr int crLinkAdd = 38;
inline constexpr int crCopyCross = 39;
inline constexpr int crCopyCrossXY = 40;
inline constexpr int crCopyCrossXZ = 41;
inline constexpr int crCopyCrossYZ = 42;
inline constexpr int crCrossX = 43;
inline constexpr int crCrossY = 44;
inline constexpr int crCrossZ = 45;
inline constexpr int crCopyCrossX = 46;
inline constexpr int crCopyCrossY = 47;
inline constexpr int crCopyCrossZ = 48;
inline constexpr int crLinkViolation = 49;
inline constexpr int crRotateWorldX = 50;
inline constexpr int crRotateWorldY = 51;
inline constexpr int crRotateWorldZ = 52;
inline constexpr int crRotateLocalX = 53;
inline constexpr int crRotateLocalY = 54;
inline constexpr int crRotateLocalZ = 55;
inline constexpr int crUserMoveDisabled = 56;
inline constexpr int crPointEditor = 57;
inline constexpr int crObjectMove = 58;
inline constexpr int crObjectMoveDown = 59;
inline constexpr int crObjectRotate = 60;
inline constexpr int crObjectRotateDown = 61;
inline constexpr int crObjectStretch = 62;
inline constexpr int crObjectStretchDown = 63;

// The resource name of a program cursor ("crZoomCursor" for 11); "" outside 11..63.
const char* ViewCursorName(int Cursor);

} // namespace hulvane
