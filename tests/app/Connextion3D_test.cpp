/*
 * Drives the 3D mouse component through a fake driver and device, without hardware. The fakes and
 * the test share one TFakeMouse: the test sets what the device reports or which call throws, and
 * the fakes record the connection and the event sink they are given. A report goes from the test
 * into that sink, through the component's scaling, and out through its callback into a list the
 * test reads. The component has to be loaded before a report is sent, because the sink is null
 * until then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/Connextion3D.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"

namespace {

using namespace hulvane;

// What the fake driver does and what its device reports, shared with the test.
struct TFakeMouse {
  // The defaults describe an installed driver with a working device. The fakes read these fields
  // at each call, so a test can change them after the component has connected.
  bool Installed = true;
  bool FailCreate = false;
  bool FailConnect = false;
  bool FailRevision = false;
  int Type = 6;
  T3DMouseSensorReport Report;
  // Borrowed from the component; it is null before a connection and again after a disconnect.
  I3DMouseEvents* Events = nullptr;
  bool Connected = false;
};

class TFakeMouseDevice : public I3DMouseDevice {
public:
  explicit TFakeMouseDevice(TFakeMouse& AMouse) : FMouse(AMouse) {}
  void Connect() override {
    // Throws before the flag is set, so a failed connection leaves Connected false.
    if (FMouse.FailConnect) throw Exception("connect failed");
    FMouse.Connected = true;
  }
  void Disconnect() override { FMouse.Connected = false; }
  int Type() override { return FMouse.Type; }
  T3DMouseSensorReport Sensor() override { return FMouse.Report; }
  void SetEvents(I3DMouseEvents* AEvents) override { FMouse.Events = AEvents; }

private:
  TFakeMouse& FMouse;
};

class TFakeMouseDriver : public I3DMouseDriver {
public:
  explicit TFakeMouseDriver(TFakeMouse& AMouse) : FMouse(AMouse) {}
  bool Installed() override { return FMouse.Installed; }
  std::unique_ptr<I3DMouseDevice> CreateDevice() override {
    if (FMouse.FailCreate) throw Exception("no device class");
    return std::make_unique<TFakeMouseDevice>(FMouse);
  }
  std::string RevisionNumber() override {
    if (FMouse.FailRevision) throw Exception("no information class");
    return "3.17.4";
  }

private:
  TFakeMouse& FMouse;
};

struct TMouseEvent {
  T3DMouseTransformation T;
  T3DMouseEvent State;
};

// A connected component with the default gains on a fake device, a clock the test sets, and the
// events it hands on.
class Connextion3DTest : public ::testing::Test {
protected:
  Connextion3DTest() : Mouse3D(std::make_unique<TFakeMouseDriver>(Mouse), [this] { return Now; }) {
    Mouse3D.Loaded();
    Mouse3D.OnConnextion3D = [this](const T3DMouseTransformation& T, T3DMouseEvent S) { Events.push_back({T, S}); };
  }
  void Report(double Tx, double Ty, double Tz, double Angle, double Period = 16) {
    // The rotation axis is fixed at (0, 0, 1), so Angle turns about Z and a test can expect Rz to
    // be 1.
    Mouse.Report = T3DMouseSensorReport{Tx, Ty, Tz, 0, 0, 1, Angle, Period};
    // The sink is called directly, so any resulting event is already in the list when this
    // returns.
    Mouse.Events->HandleSensorEvent();
  }

  // Mouse and Now stand before Mouse3D because its constructor receives a driver that refers to
  // the one and a clock that reads the other.
  TFakeMouse Mouse;
  uint32_t Now = 1000;
  TConnextion3D Mouse3D;
  std::vector<TMouseEvent> Events;
};

} // namespace

TEST_F(Connextion3DTest, DefaultGainsScaleTheFirstReport) {
  ASSERT_EQ(Mouse3D.Status(), 3);
  Report(1000, 0, 0, 0);
  ASSERT_EQ(Events.size(), 1u);
  EXPECT_EQ(Events[0].State, c3DBeginInteraction);
  EXPECT_DOUBLE_EQ(Events[0].T.Tx, 0.0375);
  Report(0, 0, 1000, 0);
  EXPECT_DOUBLE_EQ(Events[1].T.Tz, 0.005);
  Report(0, 0, 0, 1000);
  // The clock stands still across the three reports, so no time scale enters the figures. The
  // angle comes out in radians: pi / 360 is half a degree.
  EXPECT_DOUBLE_EQ(Events[2].T.Angle, std::numbers::pi / 360);
  EXPECT_DOUBLE_EQ(Events[2].T.Rz, 1.0);
}

TEST_F(Connextion3DTest, SmallMotionsAreNoMotion) {
  Report(0.0005, 0.0005, 0.0005, 0.0005);
  EXPECT_TRUE(Events.empty()); // nothing while idle
  Report(500, 0, 0, 0);
  Report(0.0005, 0.0005, 0.0005, 0.0005);
  ASSERT_EQ(Events.size(), 2u);
  EXPECT_EQ(Events[1].State, c3dEndInteration);
  EXPECT_FALSE(Mouse3D.Manipulating());
  // A second report at rest adds no event, so the end of a motion is told once.
  Report(0, 0, 0, 0);
  EXPECT_EQ(Events.size(), 2u);
}

TEST_F(Connextion3DTest, LaterReportsScaleByTheElapsedTimeOverThePeriod) {
  Report(1000, 0, 0, 0);
  Now += 32;
  Report(1000, 0, 0, 0);
  ASSERT_EQ(Events.size(), 2u);
  EXPECT_EQ(Events[1].State, c3dDoInteraction);
  // 32 ms passed against a period of 16 gives a factor of 2, hence twice the first report's
  // 0.0375.
  EXPECT_DOUBLE_EQ(Events[1].T.Tx, 2 * 0.0375);
  // No time passed: no scaling.
  Report(1000, 0, 0, 0);
  EXPECT_DOUBLE_EQ(Events[2].T.Tx, 0.0375);
  // The clock wraps between two reports.
  Now = 0xFFFFFFF8u;
  Report(1000, 0, 0, 0);
  // In unsigned 32-bit arithmetic 8 - 0xFFFFFFF8 is 16, exactly one period, so the factor is 1.
  // The report before it, Events[3], follows a huge jump of the clock and is not checked.
  Now = 8;
  Report(1000, 0, 0, 0);
  EXPECT_DOUBLE_EQ(Events[4].T.Tx, 0.0375);
}

TEST_F(Connextion3DTest, APeriodOfZeroKeepsTheTimeScaleOne) {
  Report(1000, 0, 0, 0, 0);
  Now += 50;
  // An elapsed time of 50 over a period of 0 would be infinite; the motion has to come through
  // unscaled instead.
  Report(1000, 0, 0, 0, 0);
  ASSERT_EQ(Events.size(), 2u);
  EXPECT_DOUBLE_EQ(Events[1].T.Tx, 0.0375);
  EXPECT_TRUE(std::isfinite(Events[1].T.Angle));
}

TEST_F(Connextion3DTest, WithoutTranslationTheRawValuesPass) {
  Mouse3D.SetTranslateInputs(false);
  Report(12, -3, 7, 45);
  ASSERT_EQ(Events.size(), 1u);
  EXPECT_DOUBLE_EQ(Events[0].T.Tx, 12);
  EXPECT_DOUBLE_EQ(Events[0].T.Ty, -3);
  EXPECT_DOUBLE_EQ(Events[0].T.Tz, 7);
  EXPECT_DOUBLE_EQ(Events[0].T.Angle, 45);
  Mouse3D.SetSignalRange(0); // refused: the range divides
  EXPECT_EQ(Mouse3D.SignalRange(), 2000);
}

TEST_F(Connextion3DTest, DeviceKindsAndStatus) {
  const struct {
    int Type, Device;
    const char* Name;
  } Cases[] = {{6, 6, "Space Navigator"}, {29, 29, "MB?"}, {35, 0, "Unknown"}, {-1, 0, "Unknown"}};
  for (const auto& C : Cases) {
    // Changing the type after the connection changes the answer, so the component has to ask the
    // device each time.
    Mouse.Type = C.Type;
    EXPECT_EQ(Mouse3D.ConnectedDevice(), C.Device);
    EXPECT_EQ(Connextion3DDeviceName(Mouse3D.ConnectedDevice()), C.Name);
  }
  // Relies on the loop having left the type at -1.
  EXPECT_EQ(Mouse3D.Status(), 2); // a device of no known kind
  EXPECT_EQ(Connextion3DStatusText(2), "Not Connected");
  EXPECT_EQ(Mouse3D.RevisionNumber(), "3.17.4");
  Mouse3D.Disconnect();
  EXPECT_FALSE(Mouse.Connected);
  EXPECT_EQ(Mouse.Events, nullptr);
  EXPECT_EQ(Mouse3D.Status(), 2);
}

TEST_F(Connextion3DTest, KeyAndDeviceEventsAreConsoleLines) {
  ::TConsoleLines Console;
  Mouse.Events->HandleKeyDownEvent(3);
  Mouse.Events->HandleKeyUpEvent(3);
  Mouse.Events->HandleDeviceEvent(-1);
  EXPECT_EQ(Console.Lines, (std::vector<std::string>{"TConnextion3D.HandleKeyDownEvent(3)",
                                                     "TConnextion3D.HandleKeyUpEvent(3)",
                                                     "TConnextion3D.HandleDeviceEvent(-1)"}));
}

TEST(Connextion3D, TheShippedDriverIsNotInstalled) {
  TConnextion3D Mouse3D(std::make_unique<TNull3DMouseDriver>());
  Mouse3D.Loaded();
  EXPECT_EQ(Mouse3D.Status(), 0);
  EXPECT_EQ(Connextion3DStatusText(Mouse3D.Status()), "Not Installed");
  EXPECT_EQ(Mouse3D.ConnectedDevice(), 0);
  EXPECT_EQ(Mouse3D.RevisionNumber(), "");
  EXPECT_FALSE(Mouse3D.DriverFailed());
}

TEST(Connextion3D, ADriverThatFailsIsReportedAndStaysSilent) {
  // Each round makes one step throw: 0 the creation of the device, 1 its connection, 2 the query
  // for the revision.
  for (int Failure = 0; Failure < 3; ++Failure) {
    TFakeMouse Mouse;
    Mouse.FailCreate = Failure == 0;
    Mouse.FailConnect = Failure == 1;
    Mouse.FailRevision = Failure == 2;
    TConnextion3D Mouse3D(std::make_unique<TFakeMouseDriver>(Mouse), [] { return 0u; });
    Mouse3D.Loaded();
    if (Failure == 2) {
      EXPECT_EQ(Mouse3D.Status(), 3);
    }
    // For the third failure this call is what brings the error out: the status is 3 before it and
    // 1 after it, so the order of these checks matters.
    EXPECT_EQ(Mouse3D.RevisionNumber(), Failure == 2 ? "Driver Failed to Load" : "3.17.4");
    EXPECT_EQ(Mouse3D.Status(), 1) << Failure;
    EXPECT_EQ(Connextion3DStatusText(1), "Failed to Load Driver");
    if (Failure < 2) {
      EXPECT_EQ(Mouse.Events, nullptr);
    }
  }
}
