#pragma once
// The Wolfson Unit's lines file (".lfh"): a title, the number of sections, then per section its
// station position, its number of points and one "height half-breadth" line per point.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace hulvane {

class TWolfsonLFHPoint {
public:
  double FY = 0;
  double FZ = 0;
};

class TWolfsonLFHSection {
public:
  double FX = 0;
  void Add(double Y, double Z);
  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  const TWolfsonLFHPoint& GetPoint(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  const TWolfsonLFHPoint& First() const { return FList.front(); }

private:
  std::vector<TWolfsonLFHPoint> FList;
};

class TWolfsonLFHSections {
public:
  TWolfsonLFHSection* Add();
  TWolfsonLFHSection* Add(std::unique_ptr<TWolfsonLFHSection> ASection);
  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TWolfsonLFHSection* GetSection(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }

private:
  std::vector<std::unique_ptr<TWolfsonLFHSection>> FList;
};

class TWolfsonLFHFile {
public:
  std::string FTitle = "NONAME";
  TWolfsonLFHSections FSections;

  // Clears the sections and reads the file. A format error is shown as a message (through the
  // platform's message box), the sections read so far are dropped and the answer is false.
  bool LoadFromFile(const std::string& AFilename);
  bool LoadFromStream(std::istream& F);
  // The format error of the last load; empty when it succeeded.
  const std::string& Error() const { return FError; }
  void SaveToFile(const std::string& AFilename) const;
  void SaveToStream(std::ostream& F) const;

private:
  std::string FError;
};

} // namespace hulvane
