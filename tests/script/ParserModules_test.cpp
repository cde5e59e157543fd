// The road of a command line through a processor's modules, handlers and user-function handler,
// and the variables as a parser module.
#include "script/Parser.h"

#include "foundation/Console.h"
#include "script/ParserFunctions.h"
#include "script/ParserObjects.h"

#include <gtest/gtest.h>

namespace hulvane {
namespace {

// A processor as the script reader runs one: parse, pre-evaluate, the modules and handlers,
// then the user-function handler; a line nobody answers is reported.
class TTestProcessor : public TCommandProcessor {
public:
  TParserModules Modules;
  TCommandHandler OnUserFunction;
  std::vector<std::string> ObjectCalls; // "<class>:<first component>:<ReEvaluateTarget>"

  // Initialise has to follow Include: it sets the pointer that Variables() dereferences, which is
  // null until then. Modules and handlers that a test includes afterwards still take part.
  TTestProcessor() {
    Modules.Include(ParserModuleRegistry());
    Modules.Initialise();
  }
  TVariables& Variables() { return *Modules.Variables(); }

  // Names of variables evaluate to a copy of the variable; anything else fails.
  std::unique_ptr<TVariable> Evaluate(const std::string& AExpression) override {
    // Numbers are not understood here, yet "x = 1.5" arrives as a Float: literals get their type
    // when the command is parsed, and a failed evaluation leaves a parameter as it was.
    auto result = std::make_unique<TVariable>();
    if (const TVariable* v = Variables().GetVariableByName(AExpression))
      result->Assign(*v);
    else
      result->SetError("Unknown identifier " + AExpression);
    return result;
  }
  void Evaluate(TCommand& ACommand) override {
    Modules.Evaluate(ACommand);
    // The user function is the last resort and sees a command only if no module or handler has
    // processed it.
    if (!ACommand.Processed() && OnUserFunction)
      OnUserFunction(ACommand);
  }
  void Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) override {
    // Recorded before the modules run, so a call also shows up when no module answers it. The
    // first component tells whether the variable's name was still part of the command.
    ObjectCalls.push_back(ATarget->ClassName() + ":" +
                          (ACommand.First() ? ACommand.First()->Name() : std::string()) + ":" +
                          (ReEvaluateTarget ? "true" : "false"));
    Modules.Evaluate(ATarget, ACommand, ReEvaluateTarget);
  }

  // Runs one line; the error text, or "" when it was answered without error.
  std::string Run(const std::string& ALine, std::unique_ptr<TCommandInstance>* AKeep = nullptr) {
    // Follows the line from parsing to its final answer. A step runs only while the command is
    // unprocessed; a syntax error such as "a(1" therefore never gets as far as the modules or the
    // user function. A line that ends with neither an answer nor an error gets the "No match"
    // error here.
    auto cmd = std::make_unique<TCommandInstance>(ALine, this);
    if (!cmd->Processed())
      cmd->Evaluate();
    if (!cmd->Processed())
      Evaluate(*cmd);
    if (!cmd->HasError() && !cmd->Processed())
      cmd->Error("No match for " + cmd->Command());
    // Copied before the command is moved to the caller, after which cmd is null. Storing into
    // AKeep destroys the command kept from an earlier run, and with it the result that command
    // held.
    const std::string message = cmd->ErrorMessage();
    if (AKeep)
      *AKeep = std::move(cmd);
    return message;
  }
};

// A module after the built-in functions: answers "Tau" and counts what reaches it.
class TFakeFunctions : public TParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TFakeFunctions", &TParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TParserModule::Evaluate;
  // Static because a module is included by its class and the test holds no instance to ask. The
  // count therefore carries over between tests and must be set to 0 before a run that is measured.
  static inline int Calls = 0;
  void Evaluate(TCommand& ACommand) override {
    ++Calls;
    if (ACommand.Match("Tau", true))
      ACommand.Return(6.28318);
  }
};

// Notes the command lines that reach it. With Answer false it leaves them unprocessed, so they
// travel on to whoever comes next. Other gives the same object a second method to register as a
// separate handler.
struct TRecorder {
  std::vector<std::string> Seen;
  bool Answer = false;
  void Handle(TCommand& ACommand) {
    Seen.push_back(ACommand.Command());
    if (Answer)
      ACommand.Return(int32_t{42});
  }
  void Other(TCommand& ACommand) { Seen.push_back("other:" + ACommand.Command()); }
};

// Walks down the order of precedence. First the module answers Tau with 6.28318; once a variable
// TAU exists, the same name gives 6 and the module is not even asked. "Unknown 1" passes both and
// stops at the included handler, so the user function sees nothing.
TEST(ParserRoad, AVariableAnswersBeforeFunctionsAndHandlers) {
  TTestProcessor p;
  p.Modules.Include(ParserModuleClass<TFakeFunctions>());
  TRecorder handler;
  handler.Answer = true;
  p.Modules.Include(TCommandHandler::Of<&TRecorder::Handle>(&handler));
  TRecorder user;
  p.OnUserFunction = TCommandHandler::Of<&TRecorder::Handle>(&user);

  std::unique_ptr<TCommandInstance> cmd;
  TFakeFunctions::Calls = 0;
  EXPECT_EQ(p.Run("Tau", &cmd), "");
  EXPECT_EQ(cmd->Result()->FloatValue(), 6.28318);
  EXPECT_EQ(TFakeFunctions::Calls, 1);

  p.Variables().Add("TAU", int32_t{6});
  TFakeFunctions::Calls = 0;
  EXPECT_EQ(p.Run("tau", &cmd), "");
  EXPECT_EQ(cmd->Result()->VarType(), vtInteger);
  EXPECT_EQ(cmd->Result()->IntValue(), 6);
  EXPECT_EQ(TFakeFunctions::Calls, 0);
  EXPECT_TRUE(handler.Seen.empty());

  EXPECT_EQ(p.Run("Unknown 1"), "");
  EXPECT_EQ(handler.Seen, std::vector<std::string>{"Unknown 1"});
  EXPECT_TRUE(user.Seen.empty());
}

// Names match without regard to case, so the variable added as pI answers PI and replaces the
// float with its own string. The stored text carries quotes, which StringValue leaves out.
TEST(ParserRoad, AVariableHidesTheBuiltInFunctionOfTheSameName) {
  TTestProcessor p;
  std::unique_ptr<TCommandInstance> cmd;
  EXPECT_EQ(p.Run("Pi", &cmd), "");
  EXPECT_EQ(cmd->Result()->VarType(), vtFloat);
  p.Variables().Add("pI", "\"my pi\"");
  EXPECT_EQ(p.Run("PI", &cmd), "");
  EXPECT_EQ(cmd->Result()->VarType(), vtString);
  EXPECT_EQ(cmd->Result()->StringValue(), "my pi");
}

TEST(ParserRoad, UnansweredLinesReachTheUserFunctionThenFail) {
  TTestProcessor p;
  TRecorder user;
  p.OnUserFunction = TCommandHandler::Of<&TRecorder::Handle>(&user);
  // A command nobody processes is still shown to the user function once before it fails; with
  // Answer set, the same line then succeeds.
  EXPECT_EQ(p.Run("Box1.Length"), "No match for Box1.Length");
  EXPECT_EQ(user.Seen, std::vector<std::string>{"Box1.Length"});
  user.Answer = true;
  EXPECT_EQ(p.Run("Box1.Length"), "");
  EXPECT_EQ(p.Run("a(1"), "Closing Bracket \"(\" expected");
  EXPECT_EQ(user.Seen.size(), 2u); // a syntax error reaches nobody
}

TEST(ParserModules, IncludingTwiceHasNoEffect) {
  TParserModules modules;
  modules.Include(ParserModuleClass<TVariables>());
  modules.Include(ParserModuleClass<TVariables>());
  modules.Include(ParserModuleClass<TFakeFunctions>());
  EXPECT_EQ(modules.StaticModules().Count(), 2);
  // Neither class here is a class module, so the list of modules that answer for objects stays
  // empty.
  EXPECT_EQ(modules.ClassModules().Count(), 0);

  TRecorder a, b;
  modules.Include(TCommandHandler::Of<&TRecorder::Handle>(&a));
  modules.Include(TCommandHandler::Of<&TRecorder::Handle>(&a));
  modules.Include(TCommandHandler::Of<&TRecorder::Other>(&a));
  modules.Include(TCommandHandler::Of<&TRecorder::Handle>(&b));
  EXPECT_EQ(modules.Handlers().size(), 3u);

  TParserModuleRegistry registry;
  registry.Register(ParserModuleClass<TVariables>());
  registry.Register(ParserModuleClass<TVariables>());
  registry.Register(TCommandHandler::Of<&TRecorder::Handle>(&a));
  registry.Register(TCommandHandler::Of<&TRecorder::Handle>(&a));
  EXPECT_EQ(registry.Modules().size(), 1u);
  EXPECT_EQ(registry.Handlers().size(), 1u);
  registry.Clear();
  EXPECT_TRUE(registry.Modules().empty());
}

TEST(ParserModules, VariablesAreFoundOnlyByInitialise) {
  TParserModules modules;
  modules.Include(ParserModuleRegistry());
  EXPECT_EQ(modules.Variables(), nullptr);
  modules.Initialise();
  ASSERT_NE(modules.Variables(), nullptr);
  // The variables come first in the registry, ahead of the functions, in keeping with the rule
  // that a variable hides a function of the same name.
  EXPECT_EQ(modules.Variables(), modules.StaticModules().Module(0));
  modules.Variables()->Add("x", int32_t{1});
  modules.Initialise(); // a new run starts with no variables
  EXPECT_EQ(modules.Variables()->Count(), 0);
  // This is the program-wide registry, not a local one. Registering a further module or handler
  // there, even from another test in the same program, would break these counts and positions.
  ASSERT_EQ(ParserModuleRegistry().Modules().size(), 3u);
  EXPECT_EQ(ParserModuleRegistry().Modules()[0].Class, &TVariables::ClassInfo);
  EXPECT_EQ(ParserModuleRegistry().Modules()[1].Class, &TParserFunctions::ClassInfo);
  EXPECT_EQ(ParserModuleRegistry().Modules()[2].Class, &TDefaultObjectParserModule::ClassInfo);
  // The object module answers objects of any class: one static and one class instance.
  EXPECT_EQ(modules.StaticModules().Count(), 3);
  EXPECT_EQ(modules.ClassModules().Count(), 1);
  EXPECT_TRUE(ParserModuleRegistry().Handlers().empty());
}

// Objects and class modules with and without a target class.
class TShape : public TObject {
public:
  // Each descriptor points to that of its base class. Following this chain from TBox to TShape to
  // TObject is how a module for TShape can also be found for a box.
  static constexpr TClassDescriptor ClassInfo{"TShape", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};
class TBox : public TShape {
public:
  static constexpr TClassDescriptor ClassInfo{"TBox", &TShape::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Order in which the class modules were asked. It is global because the module sets create the
// instances themselves, and it must be cleared before each call that is checked.
std::vector<std::string> AskedModules;

// Each pair of target and label makes a class with its own ClassInfo, so the instantiations count
// as different modules and are not dropped as repeated includes.
template <const TClassDescriptor* Target, const char* Label>
class TRecordingClassModule : public TClassParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{Label, &TClassParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TClassParserModule::Evaluate;
  // A null target means the module is asked about objects of any class.
  const TClassDescriptor* TargetClass() const override { return Target; }
  void Evaluate(TObject*, TCommand& ACommand, bool) override {
    AskedModules.push_back(Label);
    const std::string member = "Answer" + std::string(Label);
    // Both patterns are needed: a command given directly to the modules still starts with a name,
    // as in "o.AnswerShape", while an object variable removes its own name first and passes on
    // just "AnswerShape".
    if (ACommand.Match(member) == cmMatchAll || ACommand.Match("*." + member) == cmMatchAll)
      ACommand.Return(std::string(Label));
  }
};
// The labels are arrays at namespace scope because a pointer used as a template argument must
// refer to an object with static storage; a string literal is not allowed there.
constexpr char kAny[] = "Any";
constexpr char kShape[] = "Shape";
constexpr char kBox[] = "Box";
using TAnyModule = TRecordingClassModule<nullptr, kAny>;
using TShapeModule = TRecordingClassModule<&TShape::ClassInfo, kShape>;
using TBoxModule = TRecordingClassModule<&TBox::ClassInfo, kBox>;

// The four include orders must all lead to the same order of asking, from the object's own class
// up to its bases and then the module without a target. A box is put to Box, Shape and Any, a
// shape to Shape and Any, and a plain object to Any alone.
TEST(ParserClassModules, SpecificClassesAreAskedFirstAndTheCatchAllLast) {
  const std::vector<std::vector<TParserModuleClass>> orders = {
      {ParserModuleClass<TAnyModule>(), ParserModuleClass<TShapeModule>(), ParserModuleClass<TBoxModule>()},
      {ParserModuleClass<TBoxModule>(), ParserModuleClass<TShapeModule>(), ParserModuleClass<TAnyModule>()},
      {ParserModuleClass<TShapeModule>(), ParserModuleClass<TAnyModule>(), ParserModuleClass<TBoxModule>()},
      {ParserModuleClass<TAnyModule>(), ParserModuleClass<TBoxModule>(), ParserModuleClass<TShapeModule>()},
  };
  TBox box;
  TShape shape;
  TObject plain;
  for (size_t k = 0; k < orders.size(); ++k) {
    SCOPED_TRACE(k);
    TParserModules modules;
    for (const TParserModuleClass& m : orders[k])
      modules.Include(m);
    EXPECT_EQ(modules.StaticModules().Count(), 3);
    ASSERT_EQ(modules.ClassModules().Count(), 3);

    // No module answers "o.Name", so each call runs through the whole list and the same command
    // can be used three times. The modules are called directly, so no processor is needed.
    TCommandInstance cmd("o.Name", nullptr);
    AskedModules.clear();
    modules.Evaluate(&box, cmd, false);
    EXPECT_EQ(AskedModules, (std::vector<std::string>{"Box", "Shape", "Any"}));
    AskedModules.clear();
    modules.Evaluate(&shape, cmd, false);
    EXPECT_EQ(AskedModules, (std::vector<std::string>{"Shape", "Any"}));
    AskedModules.clear();
    modules.Evaluate(&plain, cmd, false);
    EXPECT_EQ(AskedModules, (std::vector<std::string>{"Any"}));

    TCommandInstance answered("o.AnswerShape", nullptr);
    AskedModules.clear();
    modules.Evaluate(&box, answered, false);
    // The search stops at the first answer: Box has nothing for AnswerShape, Shape answers it, and
    // Any is no longer asked.
    EXPECT_EQ(AskedModules, (std::vector<std::string>{"Box", "Shape"}));
    EXPECT_EQ(answered.Result()->StringValue(), "Shape");
  }
}

// An assignment never converts: an Integer variable refuses 1.5, and a Float variable refuses 2
// although no digits would be lost. The message shows both sides with their types.
TEST(VariableModule, AssignmentsAreTypeChecked) {
  TTestProcessor p;
  p.Variables().Add("x", int32_t{1});
  p.Variables().Add("f", 1.0);
  std::unique_ptr<TCommandInstance> cmd;
  EXPECT_EQ(p.Run("x = 1.5"), "Type mismatch x(Integer) = 1.5(Float)");
  EXPECT_EQ(p.Run("f = 2"), "Type mismatch f(Float) = 2(Integer)");
  EXPECT_EQ(p.Run("X = 7"), "");
  EXPECT_EQ(p.Variables().GetVariableByName("x")->IntValue(), 7);
  EXPECT_EQ(p.Run("x", &cmd), "");
  EXPECT_EQ(cmd->Result()->IntValue(), 7);
  // The result is an unnamed copy of the variable, so whoever receives it does not get the
  // variable's name along with the value.
  EXPECT_EQ(cmd->Result()->Name(), "");
  EXPECT_EQ(p.Run("x(5)", &cmd), ""); // parameters are ignored
  EXPECT_EQ(p.Run("x.y"), "Invalid operation on x");
  EXPECT_EQ(p.Run("x 1"), "Invalid operation on x");
  // A text parameter naming a variable is replaced by the variable's value.
  p.Variables().Add("y", int32_t{2});
  EXPECT_EQ(p.Run("x = y"), "");
  EXPECT_EQ(p.Variables().GetVariableByName("x")->IntValue(), 2);

  // The command the query is made from is a temporary and is gone after this statement, so the
  // query must stand on its own. Only the identifier on the left is asked about, and it is
  // answered as a variable.
  std::unique_ptr<TCommandInstance> query = TCommandInstance("x = 3", &p).IdentifierQuery();
  p.Evaluate(*query);
  EXPECT_EQ(query->IdentifierQueryAnswer(), iqVariable);
}

// Characters of a string count from 1, so s[2] of "abc" is b and s[4] lies outside [1, 3]. The
// length of a vector is its magnitude, sqrt(3*3 + 4*4) = 5, and not its number of components.
// Members of variables can be read but not assigned.
TEST(VariableModule, StringAndVectorMembers) {
  TTestProcessor p;
  p.Variables().Add("s", "\"abc\"");
  p.Variables().Add("v", TMVector{3, 4, 0});
  std::unique_ptr<TCommandInstance> cmd;
  EXPECT_EQ(p.Run("s.length", &cmd), "");
  EXPECT_EQ(cmd->Result()->IntValue(), 3);
  EXPECT_EQ(p.Run("s[2]", &cmd), "");
  EXPECT_EQ(cmd->Result()->VarType(), vtString);
  EXPECT_EQ(cmd->Result()->StringValue(), "b");
  EXPECT_EQ(p.Run("s[4]"), "s[] - Parameter 1 is out of range [1, 3]");
  EXPECT_EQ(p.Run("s.length = 2"), "s.length is a readonly function, property or variable");
  EXPECT_EQ(p.Run("v.y", &cmd), "");
  EXPECT_EQ(cmd->Result()->FloatValue(), 4.0);
  EXPECT_EQ(p.Run("v.length", &cmd), "");
  EXPECT_EQ(cmd->Result()->FloatValue(), 5.0);
  EXPECT_EQ(p.Run("v.x = 3"), "v.x is a readonly function, property or variable");
  EXPECT_EQ(p.Run("v.w"), "Invalid operation on v");
}

// The function works on the caller's vector and returns true only when the member was handled.
// With false as the last argument a component can be assigned, and the whole number 7 is accepted
// for it, unlike with a Float variable. The three refused commands report an error and leave Z at
// 7.
TEST(VariableModule, VectorMembersCanBeAssignedWhereAllowed) {
  TMVector point{1, 2, 3};
  TCommandInstance assign("p.z = 7", nullptr);
  EXPECT_TRUE(EvaluateVectorMember(point, assign, false));
  EXPECT_EQ(point.Z, 7.0);
  EXPECT_TRUE(assign.Processed());
  TCommandInstance wrong("p.z = \"a\"", nullptr);
  EXPECT_FALSE(EvaluateVectorMember(point, wrong, false));
  EXPECT_EQ(wrong.ErrorMessage(), "p.z - Float value expected but String(TVariable) assigned");
  TCommandInstance readOnly("p.z = 1", nullptr);
  EXPECT_FALSE(EvaluateVectorMember(point, readOnly, true));
  EXPECT_EQ(readOnly.ErrorMessage(), "Invalid parameter or assignment");
  TCommandInstance other("p.w = 1", nullptr);
  EXPECT_FALSE(EvaluateVectorMember(point, other, false));
  EXPECT_EQ(other.ErrorMessage(), "Invalid parameter or assignment");
  EXPECT_EQ(point.Z, 7.0);
}

// A bare "o" goes to the object modules with ReEvaluateTarget true and the name still in place.
// With a member behind it, the name is removed and the flag is false, so the modules see only
// "AnswerShape".
TEST(VariableModule, ObjectVariablesHandTheCommandToTheObjectModules) {
  TTestProcessor p;
  p.Modules.Include(ParserModuleClass<TShapeModule>());
  TBox box;
  p.Variables().Add("o", static_cast<TObject*>(&box));
  std::unique_ptr<TCommandInstance> cmd;

  EXPECT_EQ(p.Run("o", &cmd), "");
  EXPECT_EQ(cmd->Result()->Instance(), &box);
  EXPECT_EQ(p.ObjectCalls, std::vector<std::string>{"TBox:o:true"});

  p.ObjectCalls.clear();
  EXPECT_EQ(p.Run("o.AnswerShape", &cmd), "");
  EXPECT_EQ(cmd->Result()->StringValue(), "Shape");
  EXPECT_EQ(p.ObjectCalls, std::vector<std::string>{"TBox:AnswerShape:false"});

  p.ObjectCalls.clear();
  // The error shows the full name again, so the part removed for the object modules must be back
  // in the command once they have finished.
  EXPECT_EQ(p.Run("o.Unknown"), "No match for o.Unknown");

  TShape other;
  p.Variables().Add("other", static_cast<TObject*>(&other));
  // Object variables take any object: o held a box and now refers to a plain shape. Only the
  // reference changes.
  EXPECT_EQ(p.Run("o = other"), "");
  EXPECT_EQ(p.Variables().GetVariableByName("o")->Instance(), &other);
}

// An alias is a pair of module and object, and the addresses of these plain objects serve as
// identities. "first" and "second" name the same pair, so deleting one removes both, while "keep"
// refers to another object.
TEST(VariableModule, DeletingAnObjectRemovesEveryAliasOfIt) {
  TTestProcessor p;
  TObject module, a, b;
  p.Variables().Add(std::make_unique<TVariable>(MakeAlias(&module, &a)), "first");
  p.Variables().Add("n", int32_t{1});
  p.Variables().Add(std::make_unique<TVariable>(MakeAlias(&module, &b)), "keep");
  p.Variables().Add(std::make_unique<TVariable>(MakeAlias(&module, &a)), "second");
  TRecorder user;
  p.OnUserFunction = TCommandHandler::Of<&TRecorder::Handle>(&user);
  // Removing the variables does not process the command; the line goes on to the user function,
  // which has to answer it, or Run would report "No match".
  user.Answer = true;
  EXPECT_EQ(p.Run("delete first"), "");
  EXPECT_FALSE(p.Variables().Contains("first"));
  EXPECT_FALSE(p.Variables().Contains("second"));
  EXPECT_TRUE(p.Variables().Contains("keep"));
  EXPECT_TRUE(p.Variables().Contains("n"));
  EXPECT_EQ(user.Seen, std::vector<std::string>{"delete first"});
}

// The handler matches on the word ALIAS in place of the variable's name, so it need not know that
// the user called it al. MatchAlias comes first because it tells whether the alias belongs to this
// module. A bare "al" gives the alias itself.
TEST(VariableModule, AliasVariablesPassTheObjectToItsModule) {
  TTestProcessor p;
  TObject module, a;
  p.Variables().Add(std::make_unique<TVariable>(MakeAlias(&module, &a)), "al");
  struct TModuleHandler {
    TObject* Module;
    bool Matched = false;
    void Handle(TCommand& ACommand) {
      Matched = ACommand.MatchAlias(Module);
      if (Matched && ACommand.Match("ALIAS.Name") == cmMatchAll)
        ACommand.Return("a");
    }
  } handler{&module};
  p.Modules.Include(TCommandHandler::Of<&TModuleHandler::Handle>(&handler));
  std::unique_ptr<TCommandInstance> cmd;
  EXPECT_EQ(p.Run("al.Name", &cmd), "");
  EXPECT_TRUE(handler.Matched);
  EXPECT_EQ(cmd->Result()->StringValue(), "a");
  EXPECT_EQ(p.Run("al", &cmd), "");
  EXPECT_EQ(cmd->Result()->AliasValue(), MakeAlias(&module, &a));
}

// The document's side of "NEW": answers the creation of a box with its number of sides.
struct TBoxFactory {
  std::vector<std::string> Errors;
  void Handle(TCommand& ACommand) {
    std::unique_ptr<TCommandInstance> sub;
    if (ACommand.MatchNew("Box(f)", sub, true))
      ACommand.Return(int32_t{6});
  }
};

// The creation command on the right runs first, as a command of its own, and its result then takes
// its place in the assignment. For "n = NEW Box(size)" the parameter becomes 2.5, the factory
// returns the integer 6 and n receives it.
TEST(CommandPreEvaluation, AssignedCreationCommandsAreRunAndTheirResultAssigned) {
  TTestProcessor p;
  TBoxFactory factory;
  p.OnUserFunction = TCommandHandler::Of<&TBoxFactory::Handle>(&factory);
  // Must be an integer, because the factory returns one and the assignment is checked for its
  // type.
  p.Variables().Add("n", int32_t{0});
  p.Variables().Add("size", 2.5);
  EXPECT_EQ(p.Run("n = NEW Box(size)"), "");
  EXPECT_EQ(p.Variables().GetVariableByName("n")->IntValue(), 6);
  // The sub-command's errors end the line.
  EXPECT_EQ(p.Run("n = new Box(\"a\")"), "Box() - Mismatch in the type of parameters expected");
  EXPECT_EQ(p.Run("n = new Box(1"), "Closing Bracket \"(\" expected");
  // Anything else is evaluated as an expression; a failing one leaves the text.
  EXPECT_EQ(p.Run("n = size"), "Type mismatch n(Integer) = 2.5(Float)");
  EXPECT_EQ(p.Run("n = unknown"), "Type mismatch n(Integer) = unknown(Text)");
}

TEST(VariableModule, VarListWritesToTheProgramConsole) {
  TTestProcessor p;
  p.Variables().Add("x", int32_t{5});
  p.Variables().Add("f", 2.5);
  std::vector<std::string> lines;
  TConsole& console = GlobalConsole();
  // The console is shared by the whole program, so the previous procedure is kept and put back
  // before the checks. The lambda refers to a local vector and must not stay installed after the
  // test.
  const TConsoleProcedure previous = console.WritelnProc();
  console.SetWritelnProc([&lines](const std::string& S) { lines.push_back(S); });
  const std::string error = p.Run("varlist");
  console.SetWritelnProc(previous);
  EXPECT_EQ(error, "");
  // The variables are listed in the order they were added, each as name, type in brackets and
  // value.
  EXPECT_EQ(lines, (std::vector<std::string>{"x(Integer)=5", "f(Float)=2.5"}));
}

} // namespace
} // namespace hulvane
