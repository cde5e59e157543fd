/*
 * Lets a script transform a Crossnet hull step by step through an object it holds by alias.
 * TCFTScriptModule::Evaluate answers NEW with an object kept in FObjects and sends a command on
 * such an alias to EvaluateMember, which matches the member pattern, reads the arguments and calls
 * the hull transformation. Start has to come first: the other members fetch the transformation
 * through Started, which raises until there is one. Members that alter the hull run through
 * Change, which compares the number of states before and after. Settings, queries and the choice
 * of a state work on the transformation directly.
 */
#include "transform/crossnet/CFTScriptModule.h"

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "transform/crossnet/CFTHullTransformation.h"
#include "transform/crossnet/CFTHullVariation.h"
#include "transform/crossnet/CFTParallelMiddleBody.h"

namespace hulvane {

namespace {

// Both the class name a script writes after NEW and the prefix of the messages raised here.
constexpr const char* Caption = "CNHullTransformation";

// A script's transformation: empty until it is started on a hull.
class TScriptCFTTransformation : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TScriptCFTTransformation", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  std::unique_ptr<TCFTHullTransformation> Transformation;
};

// Component 0 of the command is the alias, component 1 the member call whose arguments are read.
// Evaluate lets a command through only when it has more than one component, and AIndex has to stay
// within the pattern just matched: after "(ff)" 0 and 1 exist.
TVariable& Parameter(TCommand& ACommand, int AIndex) {
  return *ACommand.GetComponent(1)->Parameters().GetVariable(AIndex);
}

// Turns a missing transformation into a message for the script, so that the members can work on a
// reference without testing it.
TCFTHullTransformation& Started(TScriptCFTTransformation& AObject) {
  if (!AObject.Transformation) throw Exception(std::string(Caption) + " - Start it on a Crossnet hull first");
  return *AObject.Transformation;
}

void TellState(TCFTHullTransformation& T) {
  GlobalConsole->Writeln("Transformation state: " + CFTBaseName(T.CurrentStateName()));
}

void Start(TScriptCFTTransformation& AObject, TCommand& ACommand) {
  // An alias of an object of another type gives nullptr here. An entity without an owner is
  // refused too, because the transformation is made from the list that owns it.
  auto* Entity = dynamic_cast<TGeometry*>(Parameter(ACommand, 0).AliasValue().Instance);
  if (Entity == nullptr || Entity->Owner() == nullptr)
    throw Exception(std::string(Caption) + ".Start - The parameter is not an entity of the document");
  TGeometryList& List = *Entity->Owner();
  // The transformation is given the whole list, so the entity is made its one selected member
  // first. The document's selection stays replaced even when the hull is then refused.
  List.SelectNone();
  List.Select(Entity);
  if (!TCFTHullTransformation::IsTransformable(List))
    throw Exception(std::string(Caption) + ".Start - " + Entity->GetName() + " is not a Crossnet hull");
  // The new transformation is complete before it replaces an earlier one: if its constructor
  // raises, a transformation started before stays in place.
  AObject.Transformation = std::make_unique<TCFTHullTransformation>(List);
  TellState(*AObject.Transformation);
}

// The transformation's refusal, named after the member that asked.
void Refused(const char* AWhat, const std::function<void()>& AStep) {
  // The member's name is put before the reason, as in "CNHullTransformation.AddPMB - " followed by
  // the text of the exception.
  try {
    AStep();
  } catch (const std::exception& E) {
    throw Exception(std::string(Caption) + "." + AWhat + " - " + E.what());
  }
}

// One state more, or the reason why not.
void Change(TCFTHullTransformation& T, const char* AWhat, const std::function<void()>& AStep) {
  // A step may return without raising and yet have changed nothing. An unchanged number of states
  // reveals that, so AStep must be a call that adds a state when it succeeds; one that merely
  // selects a state would be reported as a failure.
  const int Before = T.StateCount();
  Refused(AWhat, AStep);
  if (T.StateCount() == Before)
    throw Exception(std::string(Caption) + "." + AWhat + " - The hull was not changed");
  TellState(T);
}

// Answers true once a member was matched and carried out. The letter in a pattern goes with the
// way the argument is read: a as alias, f as FloatValue, s as StringValue, i as IntValue. Return()
// without a value ends a command, Return(value) answers a query.
bool EvaluateMember(TCommand& ACommand, TScriptCFTTransformation& AObject) {
  if (ACommand.Match("*.Start(a)", true)) {
    Start(AObject, ACommand);
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.AddPMB(f)", true)) {
    TCFTHullTransformation& T = Started(AObject);
    const double Length = Parameter(ACommand, 0).FloatValue();
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // refused as well; Length <= 0 would let it pass.
    if (!(Length > 0))
      throw Exception(std::string(Caption) +
                      Format(".AddPMB - The length of the parallel middle body must be greater than 0 (%0.3f asked)",
                             Length));
    // Tested before the step so that the script gets this reason and no state is begun. A hull
    // that has a parallel middle body needs RemovePMB first.
    if (!T.IsMonohull() || T.HasParallelMiddleBody())
      throw Exception(std::string(Caption) + ".AddPMB - The hull is not a monohull without parallel middle body");
    Change(T, "AddPMB", [&] { T.AddPMB(Length); });
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.RemovePMB", true)) {
    TCFTHullTransformation& T = Started(AObject);
    if (!T.HasParallelMiddleBody())
      throw Exception(std::string(Caption) + ".RemovePMB - The hull has no parallel middle body");
    Change(T, "RemovePMB", [&] { T.RemovePMB(); });
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.GeoSimScale(f)", true)) {
    TCFTHullTransformation& T = Started(AObject);
    if (!T.IsMonohull() || T.HasParallelMiddleBody())
      throw Exception(std::string(Caption) + ".GeoSimScale - The hull is not a monohull without parallel middle body");
    const double Factor = Parameter(ACommand, 0).FloatValue();
    // The factor goes on as given; a refusal by the transformation comes back through Refused
    // under the member's name.
    Change(T, "GeoSimScale", [&] { T.GeoSimScale(Factor); });
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.Translate(fff)", true)) {
    TCFTHullTransformation& T = Started(AObject);
    const double X = Parameter(ACommand, 0).FloatValue(), Y = Parameter(ACommand, 1).FloatValue(),
                 Z = Parameter(ACommand, 2).FloatValue();
    Change(T, "Translate", [&] { T.Translate(X, Y, Z); });
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.ChangeParameter(sf)", true)) {
    TCFTHullTransformation& T = Started(AObject);
    const std::string Name = Parameter(ACommand, 0).StringValue();
    const double Value = Parameter(ACommand, 1).FloatValue();
    // Two tests for two reasons: an unknown name and a parameter that is merely measured get
    // different messages.
    if (!T.HasParameter(Name)) throw Exception(std::string(Caption) + ".ChangeParameter - No transformation parameter " + Name);
    if (!T.CanChangeParameter(Name))
      throw Exception(std::string(Caption) + ".ChangeParameter - " + Name + " is measured only, it cannot be changed");
    Change(T, "ChangeParameter", [&] { T.ChangeParameter(Name, Value); });
    ACommand.Return();
    return true;
  }
  // The displacement alone, or the displacement and the LCB. A variation that ends without
  // meeting them keeps its state (the last trial) but fails the line.
  const bool WithLCB = ACommand.Match("*.ChangeHydrostatics(ff)", true);
  if (WithLCB || ACommand.Match("*.ChangeHydrostatics(f)", true)) {
    TCFTHullTransformation& T = Started(AObject);
    const double Displacement = Parameter(ACommand, 0).FloatValue();
    const double LCB = WithLCB ? Parameter(ACommand, 1).FloatValue() : 0;
    TCFTHullTransformationConstraints Constraints;
    // Without an LCB in the command, 0 is passed for it and vcLCB stays out of the constraints, so
    // that the 0 is not taken for a target.
    if (WithLCB) Constraints.Include(vcLCB);
    // A target not met raises, and the hull stays as it was.
    Change(T, "ChangeHydrostatics", [&] { T.ChangeHydrostatics(Displacement, LCB, 0, 0, Constraints); });
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.EndsRule(s)", true)) {
    TCFTHullTransformation& T = Started(AObject);
    const std::string Rule = Parameter(ACommand, 0).StringValue();
    // A setting adds no state, so this does not go through Change, which would raise for it. It
    // has to be given before the change it is to govern.
    if (SameText(Rule, "Regions"))
      T.Settings().EndsTransformationRule = erRegions;
    else if (SameText(Rule, "Lackenby"))
      T.Settings().EndsTransformationRule = erLackenby;
    else
      throw Exception(std::string(Caption) + ".EndsRule - \"" + Rule + "\" is neither \"Regions\" nor \"Lackenby\"");
    ACommand.Return();
    return true;
  }
  const bool OfDisplacement = ACommand.Match("*.DisplacementTolerance(f)", true);
  // Two members share this branch: OfDisplacement picks the name in the message and the setting
  // that receives the value.
  if (OfDisplacement || ACommand.Match("*.LCBTolerance(f)", true)) {
    TCFTHullTransformation& T = Started(AObject);
    const double Value = Parameter(ACommand, 0).FloatValue();
    if (!(Value > 0))
      throw Exception(std::string(Caption) + (OfDisplacement ? ".DisplacementTolerance" : ".LCBTolerance") +
                      " - The tolerance must be greater than 0");
    (OfDisplacement ? T.Settings().DisplacementTolerance : T.Settings().LCBTolerance) = Value;
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.Parameter(s)", true)) {
    // The inner Parameter is the helper above that reads the argument, the outer one the
    // transformation's own method.
    ACommand.Return(Started(AObject).Parameter(Parameter(ACommand, 0).StringValue()));
    return true;
  }
  if (ACommand.Match("*.StateCount", true)) {
    ACommand.Return(static_cast<int32_t>(Started(AObject).StateCount()));
    return true;
  }
  if (ACommand.Match("*.StateName(i)", true)) {
    ACommand.Return(CFTBaseName(Started(AObject).StateName(Parameter(ACommand, 0).IntValue())));
    return true;
  }
  if (ACommand.Match("*.State", true)) {
    ACommand.Return(static_cast<int32_t>(Started(AObject).CurrentStateIndex()));
    return true;
  }
  if (ACommand.Match("*.SetState(i)", true)) {
    TCFTHullTransformation& T = Started(AObject);
    const int Index = Parameter(ACommand, 0).IntValue();
    // States count from 0: with three states 0, 1 and 2 are accepted, 3 and -1 refused.
    if (Index < 0 || Index >= T.StateCount())
      throw Exception(std::string(Caption) + ".SetState - No state " + std::to_string(Index));
    // Choosing a state leaves their number as it is, so Change cannot be used and the state is
    // told here.
    T.SetCurrentStateIndex(Index);
    TellState(T);
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.MergeBack", true)) {
    TCFTHullTransformation& T = Started(AObject);
    Refused("MergeBack", [&] { T.MergeBack(); });
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.CopyBack", true)) {
    Started(AObject).CopyBack();
    ACommand.Return();
    return true;
  }
  return false;
}

} // namespace

TCFTScriptModule::TCFTScriptModule() = default;
TCFTScriptModule::~TCFTScriptModule() = default;

// Frees the objects of the previous run; an alias kept from that run would refer to a freed
// object.
void TCFTScriptModule::Initialise() { FObjects.clear(); }

void TCFTScriptModule::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed()) return;
  if (ACommand.MatchAlias(this)) {
    // The cast relies on this module making aliases of TScriptCFTTransformation objects and of
    // nothing else. Another class kept in FObjects would need a check here.
    auto* Object = static_cast<TScriptCFTTransformation*>(ACommand.First()->Alias().Instance);
    // An alias standing alone has no member call to evaluate.
    if (ACommand.Count() > 1) EvaluateMember(ACommand, *Object);
    return;
  }
  std::unique_ptr<TCommandInstance> Created;
  if (ACommand.MatchNew(Caption, Created, true)) {
    // The alias holds the plain pointer. It stays good while FObjects grows, since the vector then
    // moves its unique_ptrs and not the objects.
    FObjects.push_back(std::make_unique<TScriptCFTTransformation>());
    ACommand.Return(MakeAlias(this, FObjects.back().get()));
  }
}

} // namespace hulvane
