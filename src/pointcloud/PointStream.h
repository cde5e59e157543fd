#pragma once
// Byte streams with 64-bit positions that the point-cloud files are read and written through: a
// file (reading and writing an existing file, or creating one) and a block of memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hulvane {

class TPointStream {
public:
  virtual ~TPointStream() = default;
  // Bytes actually read (fewer at the end).
  virtual size_t Read(void* ABuffer, size_t ACount) = 0;
  // Bytes actually written.
  virtual size_t Write(const void* ABuffer, size_t ACount) = 0;
  virtual void Seek(uint64_t APosition) = 0;
  virtual uint64_t Position() const = 0;
  virtual uint64_t Size() const = 0;
  // Bytes from the position to the end (0 beyond the end).
  uint64_t Remaining() const { return Position() < Size() ? Size() - Position() : 0; }
  // Reads exactly ACount bytes or raises AMessage.
  void ReadExactly(void* ABuffer, size_t ACount, const std::string& AMessage);
};

class TPointFileStream : public TPointStream {
public:
  enum TMode { fmOpenReadWrite, fmCreate };
  // Raises EInOutError ("I/O Result ...") when the file cannot be opened or created.
  TPointFileStream(const std::string& AFileName, TMode AMode);
  ~TPointFileStream() override;
  TPointFileStream(const TPointFileStream&) = delete;
  TPointFileStream& operator=(const TPointFileStream&) = delete;

  size_t Read(void* ABuffer, size_t ACount) override;
  size_t Write(const void* ABuffer, size_t ACount) override;
  void Seek(uint64_t APosition) override { FPosition = APosition; }
  uint64_t Position() const override { return FPosition; }
  uint64_t Size() const override;

private:
  int FHandle = -1;
  uint64_t FPosition = 0;
};

class TPointMemoryStream : public TPointStream {
public:
  TPointMemoryStream() = default;
  explicit TPointMemoryStream(std::vector<uint8_t> ABytes) : FBytes(std::move(ABytes)) {}
  size_t Read(void* ABuffer, size_t ACount) override;
  size_t Write(const void* ABuffer, size_t ACount) override;
  void Seek(uint64_t APosition) override { FPosition = APosition; }
  uint64_t Position() const override { return FPosition; }
  uint64_t Size() const override { return FBytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return FBytes; }

private:
  std::vector<uint8_t> FBytes;
  uint64_t FPosition = 0;
};

} // namespace hulvane
