#pragma once
// Input from a six-axis 3D mouse. The component talks to the device through a driver interface
// of ours: it subscribes to the device's sensor, key and device events, turns each sensor report
// into a translation and a rotation with a begin, do or end state, scales it by its gains and by
// the time since the last report, and hands it to OnConnextion3D. The build ships a driver that
// reports no device installed; the program works without one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "view3d/contracts/ViewTypes.h"

namespace hulvane {

// One reading of the device's sensor: translation, rotation axis and angle, and the period of
// the reports in milliseconds.
struct T3DMouseSensorReport {
  double Tx = 0, Ty = 0, Tz = 0;
  double Rx = 0, Ry = 0, Rz = 0;
  double Angle = 0;
  double Period = 0;
};

// What the device calls when something happens.
class I3DMouseEvents {
public:
  virtual void HandleSensorEvent() = 0;
  virtual void HandleKeyDownEvent(int AKeyCode) = 0;
  virtual void HandleKeyUpEvent(int AKeyCode) = 0;
  virtual void HandleDeviceEvent(int ACode) = 0;

protected:
  ~I3DMouseEvents() = default;
};

// The driver's device object. Its calls raise when the driver fails.
class I3DMouseDevice {
public:
  virtual ~I3DMouseDevice() = default;
  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  // The kind of device connected (see Connextion3DDeviceName).
  virtual int Type() = 0;
  virtual T3DMouseSensorReport Sensor() = 0;
  // Subscribes the sink to the sensor, key and device events; nullptr unsubscribes it.
  virtual void SetEvents(I3DMouseEvents* AEvents) = 0;
};

class I3DMouseDriver {
public:
  virtual ~I3DMouseDriver() = default;
  // The driver is installed on this machine.
  virtual bool Installed() = 0;
  // A new device object; raises when the driver cannot make one.
  virtual std::unique_ptr<I3DMouseDevice> CreateDevice() = 0;
  // The driver's revision text; raises when the driver cannot say.
  virtual std::string RevisionNumber() = 0;
};

// The driver of a build without 3D-mouse support: never installed.
class TNull3DMouseDriver : public I3DMouseDriver {
public:
  bool Installed() override { return false; }
  std::unique_ptr<I3DMouseDevice> CreateDevice() override;
  std::string RevisionNumber() override;
};

using TOnConnection3D = std::function<void(const T3DMouseTransformation& MouseTransformation, T3DMouseEvent AState)>;
// The system's clock in milliseconds; it may wrap.
using TMillisecondClock = std::function<uint32_t()>;

class TConnextion3D : public I3DMouseEvents {
public:
  // The steady clock of the process when AClock is empty.
  TConnextion3D(std::unique_ptr<I3DMouseDriver> ADriver, TMillisecondClock AClock = {});
  // Disconnects first.
  ~TConnextion3D();
  TConnextion3D(const TConnextion3D&) = delete;
  TConnextion3D& operator=(const TConnextion3D&) = delete;

  // Connects once its owner has made it.
  void Loaded();
  // With an installed driver: makes the device, connects it and subscribes to its events. A
  // failure is swallowed and marks the driver failed for good.
  void Connect();
  void Disconnect();

  // 0 "Not Installed", 1 "Failed to Load Driver", 2 "Not Connected", 3 "Connected".
  int Status() const;
  // 0 to 29 (0 "Unknown"): the connected device's kind.
  int ConnectedDevice() const;
  // The driver's revision; "Driver Failed to Load" once the driver has failed.
  std::string RevisionNumber();
  bool DriverFailed() const { return FDriverFailed; }

  bool TranslateInputs() const { return FTranslateInputs; }
  void SetTranslateInputs(bool AValue) { FTranslateInputs = AValue; }
  int SignalRange() const { return FSignalRange; }
  // A range below 1 would divide by zero or turn the motion round; it is refused.
  void SetSignalRange(int AValue);
  // Percent.
  int ScreenPlaneGain() const { return FScreenPlaneGain; }
  void SetScreenPlaneGain(int AValue) { FScreenPlaneGain = AValue; }
  int DepthGain() const { return FDepthGain; }
  void SetDepthGain(int AValue) { FDepthGain = AValue; }
  int RotationGain() const { return FRotationGain; }
  void SetRotationGain(int AValue) { FRotationGain = AValue; }
  bool Manipulating() const { return FManipulating; }

  TOnConnection3D OnConnextion3D;

  // The device's events.
  void HandleSensorEvent() override;
  void HandleKeyDownEvent(int AKeyCode) override;
  void HandleKeyUpEvent(int AKeyCode) override;
  void HandleDeviceEvent(int ACode) override;

private:
  std::unique_ptr<I3DMouseDriver> FDriver;
  TMillisecondClock FClock;
  std::unique_ptr<I3DMouseDevice> FDevice;
  bool FDriverFailed = false;
  bool FManipulating = false;
  bool FTranslateInputs = true;
  int FSignalRange = 2000;
  int FScreenPlaneGain = 75;
  int FDepthGain = 100;
  int FRotationGain = 100;
  uint32_t FLastTime = 0;
};

// The texts of Status; empty outside 0 to 3.
std::string Connextion3DStatusText(int AStatus);
// The names of ConnectedDevice; "Unknown" outside 0 to 29.
std::string Connextion3DDeviceName(int ADevice);

} // namespace hulvane
