/*
 * Reads and writes bytes at a 64-bit position, over a POSIX file descriptor or a growing block of
 * memory. Each stream holds its own position, which a transfer advances by the bytes it really
 * moved. Reads and writes report failure only as a short count; ReadExactly turns a short read
 * into an exception.
 */
#include "pointcloud/PointStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"

namespace hulvane {

// On a short read the position has already moved past the bytes that were read, so a caller that
// retries must Seek back first.
void TPointStream::ReadExactly(void* ABuffer, size_t ACount, const std::string& AMessage) {
  if (Read(ABuffer, ACount) != ACount) throw EReadError(AMessage);
}

TPointFileStream::TPointFileStream(const std::string& AFileName, TMode AMode) {
  const int Flags = AMode == fmCreate ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR;
  FHandle = ::open(AFileName.c_str(), Flags | O_CLOEXEC, 0644);
  if (FHandle < 0) throw EInOutError(LastIOResultMessage(2));
  struct stat Info {};
  if (::fstat(FHandle, &Info) == 0 && S_ISDIR(Info.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    errno = EISDIR;
    throw EInOutError(LastIOResultMessage(2));
  }
}

TPointFileStream::~TPointFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

size_t TPointFileStream::Read(void* ABuffer, size_t ACount) {
  size_t Done = 0;
  auto* Bytes = static_cast<uint8_t*>(ABuffer);
  while (Done < ACount) {
    // pread takes its offset from FPosition and leaves the descriptor's own offset alone, so Seek
    // needs no system call.
    const ssize_t N = ::pread(FHandle, Bytes + Done, ACount - Done, static_cast<off_t>(FPosition + Done));
    if (N < 0 && errno == EINTR) continue;
    // End of file (0) and a read error (-1) both end here, and the count alone does not tell them
    // apart.
    if (N <= 0) break;
    Done += static_cast<size_t>(N);
  }
  FPosition += Done;
  return Done;
}

size_t TPointFileStream::Write(const void* ABuffer, size_t ACount) {
  size_t Done = 0;
  const auto* Bytes = static_cast<const uint8_t*>(ABuffer);
  while (Done < ACount) {
    const ssize_t N = ::pwrite(FHandle, Bytes + Done, ACount - Done, static_cast<off_t>(FPosition + Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += static_cast<size_t>(N);
  }
  FPosition += Done;
  return Done;
}

uint64_t TPointFileStream::Size() const {
  struct stat Info {};
  if (::fstat(FHandle, &Info) != 0) return 0;
  return static_cast<uint64_t>(Info.st_size);
}

size_t TPointMemoryStream::Read(void* ABuffer, size_t ACount) {
  // Testing the position first keeps the unsigned subtraction below from wrapping after a Seek
  // beyond the end.
  if (ACount == 0 || FPosition >= FBytes.size()) return 0;
  const size_t N = static_cast<size_t>(std::min<uint64_t>(ACount, FBytes.size() - FPosition));
  std::memcpy(ABuffer, FBytes.data() + FPosition, N);
  FPosition += N;
  return N;
}

size_t TPointMemoryStream::Write(const void* ABuffer, size_t ACount) {
  if (ACount == 0) return 0;
  // A gap left by a Seek beyond the end is filled with zeros: 4 bytes written at 12 into a 10-byte
  // block give 16 bytes, with 10 and 11 zero.
  if (FPosition + ACount > FBytes.size()) FBytes.resize(static_cast<size_t>(FPosition + ACount));
  std::memcpy(FBytes.data() + FPosition, ABuffer, ACount);
  FPosition += ACount;
  return ACount;
}

} // namespace hulvane
