#pragma once
// The progress and cancel contract handed to long operations: they set a caption and a message,
// call BeginProgress, report a percentage at their progress points, read GetCancel there and call
// EndProgress on every way out. A pointer to it never owns the reporter behind it.
#include <cstdint>
#include <string>

namespace hulvane {

class IProgress {
public:
  virtual ~IProgress() = default;
  // A percentage, 0 to 100.
  virtual int32_t GetProgress() = 0;
  virtual void SetProgress(int32_t Val) = 0;
  virtual std::string GetMessage() = 0;
  virtual void SetMessage(const std::string& Val) = 0;
  virtual std::string GetCaption() = 0;
  virtual void SetCaption(const std::string& Val) = 0;
  // True once the user asked to stop.
  virtual bool GetCancel() = 0;
  // Shows the progress display.
  virtual void BeginProgress() = 0;
  // Removes it.
  virtual void EndProgress() = 0;
};

} // namespace hulvane
