/*
 * Connects a 3D mouse through a replaceable driver and turns its sensor reports into begin, do and
 * end interaction events. Connect creates the device and registers this object for its events;
 * HandleSensorEvent then scales each report and passes it to OnConnextion3D, with FManipulating
 * remembering whether a motion is under way. Driver exceptions in Connect and RevisionNumber are
 * caught and kept as FDriverFailed, which Status reports ahead of anything else.
 */
#include "app/Connextion3D.h"

#include <array>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string_view>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"

namespace hulvane {

namespace {

constexpr double MotionThreshold = 0.001;
constexpr std::string_view DriverFailedText = "Driver Failed to Load";

// Indexed by the result of Status, so the order must match its numbers 0 to 3.
constexpr std::array<std::string_view, 4> StatusTexts{"Not Installed", "Failed to Load Driver", "Not Connected",
                                                      "Connected"};

// Indexed by the device's type number, so the order is fixed. Entry 0 also serves numbers outside
// the table.
constexpr std::array<std::string_view, 30> DeviceNames{
    "Unknown",          "Space Ball 2003",   "Space Ball 3003",   "Space Controller",
    "Space Explorer",   "Space Navigator for Notebooks",          "Space Navigator",
    "Space Ball 2003a", "Space Ball 2003b",  "Space Ball 2003c",  "Space Ball 3003a",
    "Space Ball 3003b", "Space Ball 3003c",  "Space Ball 4000",   "Space Mouse Classic",
    "Space Mouse Plus", "Space Mouse XT",    "CyberMan",          "CADMan",
    "Space Mouse Classic Promo",             "Serial CADMan",     "Space Ball 5000",
    "TestNoDevice",     "3DX Keyboard (Black)",                   "3DX Keyboard (White)",
    "Traveler",         "Traveler1",         "SpaceBall 5000a",   "Space Dragon",
    "MB?"};

// The cast to 32 bits wraps after about 49.7 days, which is harmless as long as only differences
// are used.
uint32_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

std::unique_ptr<I3DMouseDevice> TNull3DMouseDriver::CreateDevice() {
  throw Exception("No 3D mouse driver is installed");
}

std::string TNull3DMouseDriver::RevisionNumber() { throw Exception("No 3D mouse driver is installed"); }

std::string Connextion3DStatusText(int AStatus) {
  return AStatus >= 0 && AStatus < int(StatusTexts.size()) ? std::string(StatusTexts[size_t(AStatus)]) : std::string();
}

std::string Connextion3DDeviceName(int ADevice) {
  return std::string(ADevice >= 0 && ADevice < int(DeviceNames.size()) ? DeviceNames[size_t(ADevice)] : DeviceNames[0]);
}

// A missing driver or clock is replaced by a default, so the other methods use both without a null
// test.
TConnextion3D::TConnextion3D(std::unique_ptr<I3DMouseDriver> ADriver, TMillisecondClock AClock)
    : FDriver(ADriver ? std::move(ADriver) : std::make_unique<TNull3DMouseDriver>()),
      FClock(AClock ? std::move(AClock) : TMillisecondClock(SteadyMilliseconds)) {}

TConnextion3D::~TConnextion3D() {
  try {
    Disconnect();
  } catch (...) {
    // A driver that fails while letting go leaves nothing to clean up on our side.
  }
}

void TConnextion3D::Loaded() { Connect(); }

void TConnextion3D::Connect() {
  // A second call while a device is held does nothing, so the device is not created twice.
  if (FDevice || !FDriver->Installed()) return;
  try {
    FDevice = FDriver->CreateDevice();
    if (!FDevice) throw Exception("No 3D mouse device");
    FDevice->Connect();
    // Events are hooked up only after the connection succeeds; a failure before that drops the
    // device, and a later Connect may try again.
    FDevice->SetEvents(this);
  } catch (const std::exception&) {
    FDriverFailed = true;
    FDevice.reset();
  }
}

void TConnextion3D::Disconnect() {
  if (!FDevice) return;
  // FDevice is emptied first, so even if the driver throws below, this object holds no device and
  // the local pointer still frees it. Events are cut before the disconnect so that none arrive
  // during it.
  std::unique_ptr<I3DMouseDevice> Device = std::move(FDevice);
  Device->SetEvents(nullptr);
  Device->Disconnect();
}

int TConnextion3D::Status() const {
  if (FDriverFailed) return 1;
  // A held device whose type is 0 or outside the name table does not count as connected, and the
  // result is then 2 or 0.
  if (FDevice && ConnectedDevice() != 0) return 3;
  return FDriver->Installed() ? 2 : 0;
}

int TConnextion3D::ConnectedDevice() const {
  if (!FDevice || !FDriver->Installed()) return 0;
  const int Type = FDevice->Type();
  return Type >= 0 && Type < int(DeviceNames.size()) ? Type : 0;
}

std::string TConnextion3D::RevisionNumber() {
  if (FDriver->Installed()) {
    try {
      return FDriver->RevisionNumber();
    } catch (const std::exception&) {
      // The failure is remembered, so Status returns 1 from here on.
      FDriverFailed = true;
      return std::string(DriverFailedText);
    }
  }
  return FDriverFailed ? std::string(DriverFailedText) : std::string();
}

void TConnextion3D::SetSignalRange(int AValue) {
  // The range is a divisor in HandleSensorEvent, so values below 1 are ignored and the old one
  // stays.
  if (AValue >= 1) FSignalRange = AValue;
}

void TConnextion3D::HandleSensorEvent() {
  if (!FDevice) return;
  const T3DMouseSensorReport R = FDevice->Sensor();
  T3DMouseTransformation T(R.Tx, R.Ty, R.Tz, R.Rx, R.Ry, R.Rz, R.Angle);
  const uint32_t Now = FClock();
  double TimeScale = 1;
  // Tested on the raw report, before any gain or scaling, so the threshold does not depend on the
  // settings.
  const bool Moving = std::fabs(T.Tx) > MotionThreshold || std::fabs(T.Ty) > MotionThreshold ||
                      std::fabs(T.Tz) > MotionThreshold || std::fabs(T.Angle) > MotionThreshold;
  // A report at rest passes only while a motion is under way, which gives one end event rather
  // than a stream of them.
  if (!OnConnextion3D || (!Moving && !FManipulating)) return;

  T3DMouseEvent State;
  if (Moving && !FManipulating) {
    State = c3DBeginInteraction;
    FLastTime = Now;
  } else if (!Moving) {
    State = c3dEndInteration;
  } else {
    // Only continued motion is scaled by time: 32 ms elapsed with a period of 16 doubles the
    // motion. Begin and end events keep a factor of 1.
    State = c3dDoInteraction;
    // Unsigned arithmetic: a wrap of the clock still gives the right difference.
    const uint32_t Elapsed = Now - FLastTime;
    // A period the driver does not give (0) leaves the motion as reported.
    if (Elapsed != 0 && std::isfinite(R.Period) && R.Period > 0) TimeScale = Elapsed / R.Period;
    FLastTime = Now;
  }

  if (FTranslateInputs) {
    // With a range of 1 and a gain of 1, a Tx of 500 becomes 0.5, and an angle of 50 becomes 50
    // degrees in radians divided by 100, about 0.0087, both before the time factor.
    const double Range = FSignalRange;
    T.Tx = FScreenPlaneGain * T.Tx / (Range * 1000) * TimeScale;
    T.Ty = FScreenPlaneGain * T.Ty / (Range * 1000) * TimeScale;
    T.Tz = FDepthGain * T.Tz / (Range * 10000) * TimeScale;
    T.Angle = FRotationGain * T.Angle * std::numbers::pi / 180 / (Range * 100) * TimeScale;
  }
  OnConnextion3D(T, State);
  // Set after the handler returns: if it throws, the state stays as it was and the next report is
  // judged against that.
  FManipulating = Moving;
}

// Key and device events are only written to the console and leave the motion state alone.
void TConnextion3D::HandleKeyDownEvent(int AKeyCode) {
  GlobalConsole->Writeln(Format("TConnextion3D.HandleKeyDownEvent(%d)", AKeyCode));
}

void TConnextion3D::HandleKeyUpEvent(int AKeyCode) {
  GlobalConsole->Writeln(Format("TConnextion3D.HandleKeyUpEvent(%d)", AKeyCode));
}

void TConnextion3D::HandleDeviceEvent(int ACode) {
  GlobalConsole->Writeln(Format("TConnextion3D.HandleDeviceEvent(%d)", ACode));
}

} // namespace hulvane
