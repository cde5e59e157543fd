// Replays inputs through a fuzz target without libFuzzer: the first argument names the target,
// the others are files or folders of files (a seed corpus), each file is one input. Every input must end within a second of processor time
// (not wall time: a busy machine must not fail the run; five in a sanitizer build); the run fails
// when one does not, and reports the slowest. A fault shows itself as under libFuzzer:
// a sanitizer report, an uncaught exception or a crash.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cstring>
#include <ctime>

#include "FuzzReplay.h"

namespace {

// The build users run is held to a second; the sanitizers' checks make every step about ten
// times dearer, and a busy machine adds its share even to processor time. g++ says that it builds
// with AddressSanitizer by one macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define HULVANE_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HULVANE_REPLAY_SANITIZED 1
#endif
#endif
#if defined(HULVANE_REPLAY_SANITIZED)
constexpr auto ReplayTimeLimit = std::chrono::seconds(5);
#else
constexpr auto ReplayTimeLimit = std::chrono::seconds(1);
#endif

// The processor time this process has used so far.
std::chrono::duration<double> ProcessTime() {
  timespec Now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
  return std::chrono::duration<double>(static_cast<double>(Now.tv_sec) + Now.tv_nsec * 1e-9);
}

std::vector<std::filesystem::path> ReplayInputs(int argc, char** argv) {
  std::vector<std::filesystem::path> Files;
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path Path(argv[i]);
    if (std::filesystem::is_directory(Path)) {
      for (const auto& Entry : std::filesystem::directory_iterator(Path))
        if (Entry.is_regular_file()) Files.push_back(Entry.path());
    } else {
      Files.push_back(Path);
    }
  }
  std::sort(Files.begin(), Files.end());
  return Files;
}

} // namespace

int main(int argc, char** argv) {
  const TFuzzTarget* Target = FuzzTargets;
  while (Target->Name != nullptr && (argc < 2 || std::strcmp(Target->Name, argv[1]) != 0))
    ++Target;
  if (Target->Name == nullptr) {
    std::fprintf(stderr, "Usage: fuzz_replay <target> <file or folder>...; targets:");
    for (const TFuzzTarget* T = FuzzTargets; T->Name != nullptr; ++T)
      std::fprintf(stderr, " %s", T->Name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  const std::vector<std::filesystem::path> Files = ReplayInputs(argc, argv);
  if (Files.empty()) {
    std::fprintf(stderr, "No inputs to replay\n");
    return 2;
  }
  int Slow = 0;
  std::chrono::duration<double> Slowest{0};
  std::string SlowestName;
  for (const auto& File : Files) {
    std::ifstream In(File, std::ios::binary);
    if (!In) {
      std::fprintf(stderr, "Cannot read %s\n", File.string().c_str());
      return 2;
    }
    const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    const auto Start = ProcessTime();
    Target->TestOneInput(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
    const std::chrono::duration<double> Elapsed = ProcessTime() - Start;
    if (Elapsed > Slowest) {
      Slowest = Elapsed;
      SlowestName = File.filename().string();
    }
    if (Elapsed > ReplayTimeLimit) {
      std::fprintf(stderr, "%s took %.3f s\n", File.string().c_str(), Elapsed.count());
      ++Slow;
    }
  }
  std::printf("%zu inputs replayed, slowest %.3f s (%s)\n", Files.size(), Slowest.count(), SlowestName.c_str());
  return Slow > 0 ? 1 : 0;
}
