#pragma once

// The interactions of a component: hot areas (entries), each with the events
// it reacts to in preview and, per event, the targets and commands it runs.
// Every list owns its items. The XML form lives in the component's
// "interactiveData" element (ExportXml/ImportXml).

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "core/interaction_types.h"
#include "core/link_area.h"
#include "platform/alpha_color.h"

namespace pugi {
class xml_node;
}

namespace tavlo {

class TFeskComponent;
class TInteractiveBehaviour;

TAVLO_ENUM(TEventCategory, ecBasic, ecExtand, ecSpecial)

// An owning list in insertion order.
template <class T>
class TInteractiveList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  T* Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
  T* Add(std::unique_ptr<T> item) {
    FItems.push_back(std::move(item));
    return FItems.back().get();
  }
  int IndexOf(const T* item) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
      if (FItems[i].get() == item) return static_cast<int>(i);
    }
    return -1;
  }
  void Delete(int index) { FItems.erase(FItems.begin() + index); }
  void Remove(const T* item) {
    const int i = IndexOf(item);
    if (i >= 0) Delete(i);
  }
  void Clear() { FItems.clear(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }
  std::vector<std::unique_ptr<T>>& RawItems() { return FItems; }

 protected:
  std::vector<std::unique_ptr<T>> FItems;
};

// One named parameter. The variant keeps the kind of number it was stored as,
// which decides its "varType" in XML.
class TInteractiveCommandParam {
 public:
  QString ParamName;
  QVariant Value;
  QString Description;
  void Assign(const TInteractiveCommandParam& Source);
};

class TInteractiveCmdParamList : public TInteractiveList<TInteractiveCommandParam> {
 public:
  bool HasParam(const QString& ParamName) const { return Find(ParamName) != nullptr; }
  // The first parameter of that name, or none.
  TInteractiveCommandParam* Find(const QString& ParamName) const;
};

struct TKeyValue {
  QString Key;
  QVariant Value;
};

using TCmdValueChange =
    std::function<void(const QString& AParamName, const QVariant& ANewValue, const QVariant& AOldValue)>;

// One command (by registry name) with its parameters.
class TInteractiveCommand {
 public:
  TInteractiveCmdParamList& Params() { return FParams; }
  const TInteractiveCmdParamList& Params() const { return FParams; }
  QString Descrition;
  QString CmdName;
  bool IsChecked = false;
  TCmdValueChange OnValueChange;
  std::function<void(TInteractiveCommand* Sender)> OnValueChangeBefore;
  // Live components of a run; never stored or copied.
  TFeskComponent* SourceCom = nullptr;
  TFeskComponent* TargetCom = nullptr;
  TFeskComponent* RootSourceCom = nullptr;
  int UsedDelay = 0;
  QList<TKeyValue> RecoveryValueArray;

  // Checked flag, name, description and copies of the parameters.
  void Assign(const TInteractiveCommand& Source);
  // The first parameter's value; 0 for a missing "Delay", Null for any other.
  QVariant GetValue(const QString& AParam) const;
  // Changes an existing parameter and fires the events; equal values and
  // unknown names do nothing.
  void SetValue(const QString& AParam, const QVariant& AValue);
  void ValueFromCurrent(bool IsFromCurrent);
  void SetAni(TAniInterpolationType AniType, int Duration, bool Loop, bool AutoReverse);
  // The title in the current language; empty for an unknown name.
  QString GetTitle() const;
  QVariant GetRecoveryValue(const QString& Key) const;
  void SetTargetCom(TFeskComponent* Value) { TargetCom = Value; }

 private:
  TInteractiveCmdParamList FParams;
};

class TInteractiveCommandList : public TInteractiveList<TInteractiveCommand> {
 public:
  TInteractiveCommand* FindByName(const QString& ACmdName) const;
  // Finds or appends the command and the parameter (an empty parameter name
  // stands for the command's name) and stores the value without events.
  void AssignParam(const QString& ACmdName, const QString& AParamName,
                   const QString& ACmdDescription, const QVariant& AValue);
  // False, with AValue untouched, when no command has that name.
  bool GetCmdParamValue(const QString& ACmdName, const QString& AParamName, QVariant& AValue) const;  // test seam: kept for the tests.
  void SetCmdParamValue(const QString& ACmdName, const QString& AParamName, const QVariant& AValue);
  bool RemoveCmd(const QString& ACmdName);

  // Default commands: the six common parameters first, then the command's own.
  void doCreateCommandInit(const QString& ACmdName);
  void InitVisibilityCmd();
  void InitMoveCmd();
  void InitResizeCmd();
  void InitRotateCmd();
  void InitScaleCmd();
  void InitSetColorCmd(TAlphaColor AColor);
  void InitSetTextColorCmd(TAlphaColor AColor);
  void InitSetTextCmd(const QString& Text);

  // Every component offers default commands and few are ever a target: while
  // deferring, the Init builders above only note their calls and arguments,
  // and RealiseDeferredInits makes the commands, in that order, when the list
  // is first wanted. Any other change made while deferring realises first.
  void BeginDeferInits() { FDeferring = true; }
  void EndDeferInits() { FDeferring = false; }
  bool IsDeferring() const { return FDeferring; }
  void RealiseDeferredInits();

 private:
  enum class TDeferredKind : quint8 { Visibility, Move, Resize, Rotate, Scale, SetColor, SetTextColor, SetText };
  struct TDeferredInit {
    TDeferredKind Kind;
    TAlphaColor Color;
    QString Text;
  };
  bool DeferInit(TDeferredKind AKind, TAlphaColor AColor = 0, const QString& AText = QString());
  std::vector<TDeferredInit> FDeferred;
  bool FDeferring = false;
};

// One target component (by ID) with the commands run on it.
class TInteractiveTarget {
 public:
  bool IsChecked = false;
  TInteractiveCommandList& Commands() { return FCommandItems; }
  const TInteractiveCommandList& Commands() const { return FCommandItems; }
  TInteractiveBehaviour* Master = nullptr;  // not stored, not copied
  TInteractiveExecuteMode ExecMode = TInteractiveExecuteMode::emSequence;
  bool IsLoop = false;
  bool IsAutoRecovery = false;
  bool ShouldRecovery = false;  // run-time only
  QString TargetID;

  TFeskComponent* TargetCom() const { return FTargetCom; }
  TFeskComponent* SourceCom() const { return FSourceCom; }
  TFeskComponent* RootSourceCom() const { return FRootSourceCom; }
  // Each also sets the reference on every command.
  void SetTargetCom(TFeskComponent* Value);
  void SetSourceCom(TFeskComponent* Value);
  void SetRootSourceCom(TFeskComponent* Value);

  // Raises EOlvarError "TInteractiveTarget is nil" for none.
  void AssignTo(TInteractiveTarget* DestTarget) const;
  void AssignParam(const QString& ACmdName, const QString& AParamName,
                   const QString& ACmdDescription, const QVariant& AValue);

 private:
  TInteractiveCommandList FCommandItems;
  TFeskComponent* FTargetCom = nullptr;
  TFeskComponent* FSourceCom = nullptr;
  TFeskComponent* FRootSourceCom = nullptr;
};

// One reaction to a trigger: targets run in sequence or in parallel.
class TInteractiveBehaviour {
 public:
  TInteractiveList<TInteractiveTarget>& Targets() { return FTargetItems; }
  const TInteractiveList<TInteractiveTarget>& Targets() const { return FTargetItems; }
  QString Title;
  bool IsChecked = false;
  bool IsWait = false;
  TInteractiveExecuteMode ExecMode = TInteractiveExecuteMode::emParallel;
  bool IsLoop = false;

  // Raises EOlvarError "TInteractiveBehaviour is nil" for none.
  void AssignTo(TInteractiveBehaviour* DestBehaviour) const;
  void RemoveTargetByID(const QString& TargetID);
  bool ReplaceTarget(const QString& AOldTargetID, const QString& ANewTargetID);

 private:
  TInteractiveList<TInteractiveTarget> FTargetItems;
};

// One trigger by event type name ("atClick"...). A new event holds one behaviour.
class TInteractiveEvent {
 public:
  TInteractiveEvent();
  TInteractiveList<TInteractiveBehaviour>& Behaviours() { return FBehaviourItems; }
  const TInteractiveList<TInteractiveBehaviour>& Behaviours() const { return FBehaviourItems; }
  QString EventType;
  bool IsChecked = false;

  // Raises EOlvarError "TInteractiveEvent is nil" for none.
  void AssignTo(TInteractiveEvent* DestEvent) const;
  // Behaviours left without targets go too.
  void RemoveTargetByID(const QString& TargetID);

 private:
  TInteractiveList<TInteractiveBehaviour> FBehaviourItems;
};

class TInteractiveEventList : public TInteractiveList<TInteractiveEvent> {
 public:
  TInteractiveEvent* Find(const QString& AEventType) const;
};

class TInteractiveData {
 public:
  TInteractiveEventList& Events() { return FEventItems; }
  const TInteractiveEventList& Events() const { return FEventItems; }
  QString Title;

  // Raises EOlvarError "TInteractiveData is nil" for none.
  void AssignTo(TInteractiveData* DestData) const;
  // Within one behaviour the first match counts; across behaviours the last.
  TInteractiveTarget* FindTarget(const QString& AEventType, const QString& ATargetID) const;
  bool ExistTargetCmdName(const QString& AEventType, const QString& ACmdName) const;
  TInteractiveEvent* GetEvent(const QString& AEventType) const { return FEventItems.Find(AEventType); }

 private:
  TInteractiveEventList FEventItems;
};

// Addresses one place in a component's tree.
struct TInteractiveRecord {
  int EntryIndex = 0;
  TInteractiveEvent* Event = nullptr;
  TInteractiveBehaviour* Behaviour = nullptr;
  TInteractiveTarget* Target = nullptr;
  TInteractiveCommand* Command = nullptr;
  TInteractiveCommandParam* Param = nullptr;
};
void InitiaInteractiveRecord(TInteractiveRecord& ARecord);
void CopyInteractiveRecord(const TInteractiveRecord& ASource, TInteractiveRecord& ADest);

// One hot area with its title and data. A QObject so that link-drag buttons can
// follow its release.
class TInteractiveEntry : public QObject {
  Q_OBJECT
 public:
  TInteractiveEntry();
  ~TInteractiveEntry() override;

  QString Title;
  TFeskLinkArea& Area() { return FArea; }
  const TFeskLinkArea& Area() const { return FArea; }
  TInteractiveData* Data() const { return FData.get(); }

  // At least one event and a rectangle that is not all zero.
  bool IsValidEntry() const;
  // Left and top edges inside, right and bottom outside.
  bool ContainsPoint(QPointF APoint) const;
  // Finds or creates the event, its first behaviour and the target. Raises
  // "TargetID can not be a null string." for an empty ID.
  TInteractiveRecord CreateNewTarget(const QString& AEventType, const QString& ATargetID,
                                     bool IsSetChecked);
  TInteractiveTarget* FindTarget(const QString& AEventType, const QString& ATargetID) const;
  bool ExistTargetCmdName(const QString& AEventType, const QString& ACmdName) const;
  // Also drops behaviours and events left empty.
  void RemoveTargetByID(const QString& TargetID);
  bool RemoveInteractiveCmd(const QString& AEventType, const QString& ATargetComID,
                            const QString& ACmdName);
  void EditInteractiveCmdParam(const QString& AEventType, const QString& ATargetComID,  // test seam: kept for the tests.
                               const QString& ACmdName, const QString& AParamName,
                               const QVariant& AValue);
  // Removes all events.
  void Clear();

 private:
  TFeskLinkArea FArea;
  std::unique_ptr<TInteractiveData> FData;
};

// All entries of one component.
class TInteractiveEntries {
 public:
  TInteractiveEntries();
  ~TInteractiveEntries();

  int GetCount() const { return FItems.Count(); }
  TInteractiveEntry* Items(int index) const { return FItems.Items(index); }
  TInteractiveEntry* Add(std::unique_ptr<TInteractiveEntry> AEntry) {
    return FItems.Add(std::move(AEntry));
  }
  void Delete(int index) { FItems.Delete(index); }
  void Clear() { FItems.Clear(); }
  // The owning list itself, for kinds that order their entries by item.
  std::vector<std::unique_ptr<TInteractiveEntry>>& RawItems() { return FItems.RawItems(); }

  TInteractiveEntry* GetEntryByMousePoint(QPointF MousePos) const;
  int GetIndexByItem(const TInteractiveEntry* AEntry) const { return FItems.IndexOf(AEntry); }
  bool HasAvailableEntry() const;
  // Whether a target resolved for a run to ATargetCom holds a "Terminate".
  bool HasTerminateCmd(const TFeskComponent* ATargetCom) const;

  // Replaces the node's attributes and children with the entries.
  void ExportXml(pugi::xml_node AXmlNode, const QString& ComID) const;
  // Replaces the entries with those of the node's children. An entry with a
  // parameter whose value does not convert to its "varType" is left out.
  void ImportXml(const pugi::xml_node& AXmlNode, const QString& ComID);

 private:
  TInteractiveList<TInteractiveEntry> FItems;
};

// One trigger a component offers.
class TEventReco {
 public:
  QString EventType;
  QString EventCaption;
  TEventCategory EventCategory = TEventCategory::ecBasic;
  QString LastTarget;
  QString LastCommand;
  bool IsMust = false;
};

// Marker of an interactive state a trigger record may refer to.
class TInteractiveState {
 public:
  virtual ~TInteractiveState() = default;
};

// The text forms of the XML: rectangles "(l,t,r,b)" and parameter values.
QString CoordsToStored(const QRectF& coords);
// False (and a zero rectangle) when the text does not hold four numbers.
bool StoredToCoords(const QString& text, QRectF& coords);
// 11 Boolean, 4 floating, 3 small integers, 20 wide or unsigned 32-bit, 256 else.
int VariantVarType(const QVariant& value);
QString VariantToStored(const QVariant& value);
// Raises EConvertError when text does not convert to the type varType names.
QVariant StoredToVariant(const QString& text, int varType);

}  // namespace tavlo
