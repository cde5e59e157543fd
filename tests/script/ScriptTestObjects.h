#pragma once
// Published test classes and a runner that plays the document's part for script tests.
#include "foundation/RunTimeType.h"
#include "script/ParserObjects.h"
#include "script/Scripter.h"

#include <string>
#include <vector>

namespace hulvane::testing {

class TTestShape : public TObject {
public:
  static const TClassMembers& Published();
  static constexpr TClassDescriptor ClassInfo{"TTestShape", &TObject::ClassInfo, &Published};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  std::string Name() const { return FName; }
  void SetName(const std::string& AName) { FName = AName; }
  double Length() const { return FLength; }
  void SetLength(double ALength) { FLength = ALength; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  double Item(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  void SetItem(int32_t AIndex, double AValue) { FItems.at(static_cast<size_t>(AIndex)) = AValue; }
  TTestShape* Child() const { return FChild; }
  TTestShape* Self() { return this; }
  std::string Describe(double) const { return "float"; }
  std::string Describe(int32_t) const { return "integer"; }
  std::string Combine(TTestShape* AOther) const { return FName + "+" + AOther->Name(); }
  void Refresh() { ++Refreshed; }
  int32_t Secret() const { return 42; }
  static int32_t Version() { return 3; }

  int Refreshed = 0;
  TTestShape* FChild = nullptr;

private:
  std::string FName = "first";
  double FLength = 1.5;
  std::vector<double> FItems{10, 20, 30};
};

// Of a descendant class: does not fit a parameter declared as TTestShape.
class TTestCircle : public TTestShape {
public:
  static constexpr TClassDescriptor ClassInfo{"TTestCircle", &TTestShape::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

inline const TClassMembers& TTestShape::Published() {
  static const TClassMembers Members =
      TPublish<TTestShape>()
          .Property("Name", &TTestShape::Name, &TTestShape::SetName)
          .Property("Length", &TTestShape::Length, &TTestShape::SetLength)
          .Property("Count", &TTestShape::Count)
          .Property("Child", &TTestShape::Child)
          .IndexedProperty("Items", &TTestShape::Item, &TTestShape::SetItem, {"Index"}, true)
          .Method<std::string(double) const>("Describe", &TTestShape::Describe, {"Value"})
          .Method<std::string(int32_t) const>("Describe", &TTestShape::Describe, {"Value"})
          .Method("Combine", &TTestShape::Combine, {"Other"})
          .Method("Refresh", &TTestShape::Refresh)
          .Method("Self", &TTestShape::Self)
          .Method("Secret", &TTestShape::Secret)
          .ClassMethod("Version", &TTestShape::Version)
          .Visibility(mvProtected)
          .Property("Secret", &TTestShape::Secret)
          .Members();
  return Members;
}

// Runs the lines as the document does: every command handed back is recorded as its parsed text
// and answered, so that only the script's own errors remain.
struct TScriptRun {
  TScriptParser Parser;
  std::vector<std::string> Received;
  bool AnswerCommands = true;

  // Set up the lines; variables may be added before Run.
  void Load(const std::vector<std::string>& ALines) { Parser.Assign(ALines); }
  std::vector<std::string>& Run() {
    // Bounded: a script of these tests never hands back more than this many commands.
    for (int i = 0; i < 10000 && !Parser.EndProcessing(); ++i) {
      TCommand* command = Parser.ReadCommand();
      if (!command->Processed() && !command->Command().empty()) {
        Received.push_back(command->ParsedCommand());
        if (AnswerCommands)
          command->Return();
      }
    }
    Parser.ReadCommand(); // reports on the last command handed back
    return Received;
  }
  std::vector<std::string>& Run(const std::vector<std::string>& ALines) {
    Load(ALines);
    return Run();
  }
};

} // namespace hulvane::testing
