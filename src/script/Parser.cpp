// Parser modules, their collections and the program's module registry.
#include "script/Parser.h"

#include "foundation/Console.h"
#include "script/ParserFunctions.h"
#include "script/ParserObjects.h"

#include <algorithm>

namespace hulvane {

void TVariables::List(IConsoleInterface& AConsole) const {
  for (const auto& v : FList)
    AConsole.Writeln(Format("%s(%s)=%s", v->Name(), v->VarTypeAsString(), v->AsString()));
}

void TVariables::ListToProgramConsole() const { List(GlobalConsole()); }

namespace {

// Whether a list of modules holds one of the module class or of a descendant of it.
template <typename TModuleList>
bool HoldsModuleOf(const TModuleList& AList, const TParserModuleClass& AParserModuleClass) {
  // The test runs one way: a base class counts as held once a descendant is in the list, but a
  // descendant is still missing when only its base is there. The order of inclusion therefore
  // decides whether one or both get in.
  return std::any_of(AList.begin(), AList.end(), [&](const auto& m) {
    return m->ClassType().InheritsFrom(AParserModuleClass.Class);
  });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TParserStaticModules

TParserModule* TParserStaticModules::Add(const TParserModuleClass& AParserModuleClass) {
  if (AParserModuleClass.Create == nullptr)
    throw Exception("TParserStaticModules.Add - module class without constructor");
  FList.push_back(AParserModuleClass.Create());
  return FList.back().get();
}

bool TParserStaticModules::Contains(const TParserModuleClass& AParserModuleClass) const {
  return HoldsModuleOf(FList, AParserModuleClass);
}

void TParserStaticModules::Initialise() {
  for (auto& m : FList)
    m->Initialise();
}

void TParserStaticModules::Evaluate(TCommand& ACommand) {
  // Processed is tested before each module, so a command that arrives already answered reaches
  // none of them.
  for (auto& m : FList) {
    if (ACommand.Processed())
      return;
    m->Evaluate(ACommand);
  }
}

void TParserStaticModules::Finalise() {
  for (auto& m : FList)
    m->Finalise();
}

// ---------------------------------------------------------------------------------------------
// TParserClassModules

TClassParserModule* TParserClassModules::Add(const TParserModuleClass& AParserModuleClass) {
  // The descriptor test must come before the static_cast below, which does no check of its own at
  // run time.
  if (AParserModuleClass.Create == nullptr ||
      !AParserModuleClass.Class->InheritsFrom(&TClassParserModule::ClassInfo))
    throw Exception("TParserClassModules.Add - not a class parser module");
  std::unique_ptr<TParserModule> created = AParserModuleClass.Create();
  std::unique_ptr<TClassParserModule> module(static_cast<TClassParserModule*>(created.release()));
  TClassParserModule* result = module.get();

  // The list is asked from the last to the first: a module for a class goes just before the
  // first module for a descendant of that class, so that the descendant's is asked first; the
  // catch-all (no target class) goes to the front and is asked last.
  const TClassDescriptor* target = module->TargetClass();
  // With no descendant in the list, find_if gives the end, so the new module is asked first.
  // Example: a list of catch-all and B, where B's target descends from A's, becomes catch-all, A,
  // B when A is added, and is asked as B, A, catch-all.
  auto position = FList.begin();
  if (target != nullptr) {
    position = std::find_if(FList.begin(), FList.end(), [target](const auto& m) {
      const TClassDescriptor* other = m->TargetClass();
      return other != nullptr && other->InheritsFrom(target);
    });
  }
  FList.insert(position, std::move(module));
  return result;
}

bool TParserClassModules::Contains(const TParserModuleClass& AParserModuleClass) const {
  return HoldsModuleOf(FList, AParserModuleClass);
}

void TParserClassModules::Initialise() {
  for (auto& m : FList)
    m->Initialise();
}

void TParserClassModules::Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) {
  for (auto it = FList.rbegin(); it != FList.rend(); ++it) {
    if (ACommand.Processed())
      return;
    const TClassDescriptor* target = (*it)->TargetClass();
    // A null target reaches only modules without a target class.
    if (target == nullptr || (ATarget != nullptr && ATarget->InheritsFrom(*target)))
      (*it)->Evaluate(ATarget, ACommand, ReEvaluateTarget);
  }
}

void TParserClassModules::Finalise() {
  for (auto& m : FList)
    m->Finalise();
}

// ---------------------------------------------------------------------------------------------
// TParserModules

void TParserModules::Include(const TCommandHandler& ACommandHandler) {
  if (ACommandHandler &&
      std::find(FHandlers.begin(), FHandlers.end(), ACommandHandler) == FHandlers.end())
    FHandlers.push_back(ACommandHandler);
}

void TParserModules::Include(const TParserModuleClass& AParserModuleClass) {
  // Each collection is checked separately, as a class module may already be in one and not the
  // other. The two instances share no member state.
  if (!FStaticModules.Contains(AParserModuleClass))
    FStaticModules.Add(AParserModuleClass);
  // A class module gets a second instance for the commands aimed at objects.
  if (AParserModuleClass.Class->InheritsFrom(&TClassParserModule::ClassInfo) &&
      !FClassModules.Contains(AParserModuleClass))
    FClassModules.Add(AParserModuleClass);
}

// Copies what the registry holds now; later registrations need another Include, which skips what
// is already present.
void TParserModules::Include(const TParserModuleRegistry& AParserModuleRegistry) {
  for (const TParserModuleClass& m : AParserModuleRegistry.Modules())
    Include(m);
  for (const TCommandHandler& h : AParserModuleRegistry.Handlers())
    Include(h);
}

void TParserModules::Initialise() {
  FStaticModules.Initialise();
  FClassModules.Initialise();
  // Found anew on each run, after the modules are initialised, which empties the variables of the
  // previous run. The first TVariables in the list wins, and the pointer does not own it.
  FVariables = nullptr;
  for (int i = 0; i < FStaticModules.Count() && FVariables == nullptr; ++i)
    FVariables = dynamic_cast<TVariables*>(FStaticModules.Module(i));
}

void TParserModules::Evaluate(TCommand& ACommand) {
  FStaticModules.Evaluate(ACommand);
  // A handler may include further handlers while it runs: walk by index.
  for (size_t i = 0; i < FHandlers.size() && !ACommand.Processed(); ++i) {
    // The copy keeps the handler intact if a nested Include makes the vector reallocate during the
    // call. A handler added that way is still asked in this pass if the command stays unanswered.
    const TCommandHandler handler = FHandlers[i];
    handler(ACommand);
  }
}

void TParserModules::Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) {
  FClassModules.Evaluate(ATarget, ACommand, ReEvaluateTarget);
}

// FVariables is left set, and TVariables does nothing at the end of a run, so the values can be
// read until the next Initialise.
void TParserModules::Finalise() {
  FStaticModules.Finalise();
  FClassModules.Finalise();
}

// ---------------------------------------------------------------------------------------------
// TParserModuleRegistry

void TParserModuleRegistry::Register(const TParserModuleClass& AModuleClass) {
  // Entries compare by descriptor alone, so a second registration of a class with another Create
  // is ignored. Unlike Contains, a registered descendant does not keep its base out.
  if (std::find(FModules.begin(), FModules.end(), AModuleClass) == FModules.end())
    FModules.push_back(AModuleClass);
}

void TParserModuleRegistry::Register(const TCommandHandler& AHandler) {
  if (AHandler && std::find(FHandlers.begin(), FHandlers.end(), AHandler) == FHandlers.end())
    FHandlers.push_back(AHandler);
}

// Processors that have already included this registry keep their own modules and handlers.
void TParserModuleRegistry::Clear() {
  FModules.clear();
  FHandlers.clear();
}

TParserModuleRegistry& ParserModuleRegistry() {
  // Built once, at the first call, so after a Clear the default modules do not come back by
  // themselves. The order matters: variables are asked before the built-in functions and can
  // answer a name first.
  static TParserModuleRegistry registry = [] {
    TParserModuleRegistry r;
    r.Register(ParserModuleClass<TVariables>());
    r.Register(ParserModuleClass<TParserFunctions>());
    r.Register(ParserModuleClass<TDefaultObjectParserModule>());
    return r;
  }();
  return registry;
}

} // namespace hulvane
