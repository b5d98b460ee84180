#pragma once

// The messages a component dispatches to the handlers registered on it (see
// TFeskDispatcherControl). A message owns none of the objects it refers to.

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "core/editor_types.h"

namespace tavlo {

class TControl;
class TFeskComponent;
class TFeskGroup;
class TFeskComState;
class IAutoFitCom;

TAVLO_ENUM(TComsZOrderMode, CzBringToFront, CzSendToBack, CzBringForward, CzBringBackward)
TAVLO_ENUM(TCreateComFromXMLZOrderMode, zmForceEqual, zmReference, zmAuto, zmReferenceEx,
           zmForceEqualEx)

struct TFitTextLength {
  int MinLength = 0;
  int MaxLength = 0;
};

// One auto-fit request: what to fill components with.
struct TAutoFitParams {
  TAutoFitType FitType = TAutoFitType::ftText;
  TAutoFitTextDataType StringDataType = TAutoFitTextDataType::dtPeopleName;
  QString ImageCategory;
  // dtPeopleName: the ordinal of a TAutoFitPeopleNameType; dtDates: the date
  // format; unassigned otherwise.
  QVariant AdditionalInfo;
  bool NeedMultiText = false;
  TFitTextLength TextLength;
};

// Fills one component: the component, the request and whether to record undo.
using TAutoFitOneComEvent =
    std::function<void(IAutoFitCom* com, const TAutoFitParams& params, bool isAddUndo)>;

class TFeskCustomMessage {
 public:
  virtual ~TFeskCustomMessage() = default;
  // The control the message was dispatched on; set by DispatchEvent.
  TControl* Sender() const { return FSender; }
  void SetSender(TControl* sender) { FSender = sender; }

 private:
  TControl* FSender = nullptr;
};

// A property of the sender changed to the given value.
class TFeskComPropertyChangeMessage : public TFeskCustomMessage {
 public:
  TFeskComPropertyChangeMessage(QString APropName, QVariant APropValue, TFeskComState* AState,
                                bool AIsForceApply)
      : FPropValue(std::move(APropValue)),
        FState(AState),
        FPropName(std::move(APropName)),
        FIsForceApply(AIsForceApply) {}
  const QVariant& PropValue() const { return FPropValue; }
  TFeskComState* State() const { return FState; }
  const QString& PropName() const { return FPropName; }
  bool IsForceApply() const { return FIsForceApply; }

 private:
  QVariant FPropValue;
  TFeskComState* FState;
  QString FPropName;
  bool FIsForceApply;
};

// The sender's position or size changed.
class TFeskComBoundsChangeMessage : public TFeskCustomMessage {};

// A new component was created in the sending group.
class TFeskCreateNewComMessage : public TFeskCustomMessage {
 public:
  TFeskCreateNewComMessage(TFeskGroup* AGroup, TFeskComponent* ANewCom)
      : FGroup(AGroup), FNewCom(ANewCom) {}
  TFeskGroup* Group() const { return FGroup; }
  TFeskComponent* NewCom() const { return FNewCom; }

 private:
  TFeskGroup* FGroup;
  TFeskComponent* FNewCom;
};

// Components were created in the sending group from a component XML text.
class TFeskCreateComsFromXMLMessage : public TFeskCustomMessage {
 public:
  TFeskCreateComsFromXMLMessage(QString AXMLStr, TCreateComFromXMLZOrderMode AZorderMode,
                                QPointF APos)
      : FXMLStr(std::move(AXMLStr)), FPoint(APos), FZorderMode(AZorderMode) {}
  const QString& XMLStr() const { return FXMLStr; }
  QPointF Point() const { return FPoint; }
  TCreateComFromXMLZOrderMode ZorderMode() const { return FZorderMode; }

 private:
  QString FXMLStr;
  QPointF FPoint;
  TCreateComFromXMLZOrderMode FZorderMode;
};

// Components with these repeat identifiers were removed.
class TFeskComRemovedMessage : public TFeskCustomMessage {
 public:
  explicit TFeskComRemovedMessage(QStringList AComRepeatIDList)
      : FComRepeatIDList(std::move(AComRepeatIDList)) {}
  const QStringList& ComRepeatIDList() const { return FComRepeatIDList; }

 private:
  QStringList FComRepeatIDList;
};

// The listed components are being deleted from the sending group.
class TFeskComRemovedFromRepeaterMessage : public TFeskCustomMessage {
 public:
  explicit TFeskComRemovedFromRepeaterMessage(QList<TFeskComponent*> AComList)
      : FComList(std::move(AComList)) {}
  const QList<TFeskComponent*>& ComList() const { return FComList; }

 private:
  QList<TFeskComponent*> FComList;
};

// The listed components were grouped into the new group.
class TFeskGroupMessage : public TFeskCustomMessage {
 public:
  TFeskGroupMessage(TFeskGroup* ANewGroup, QList<TFeskComponent*> AComList)
      : FComList(std::move(AComList)), FNewGroup(ANewGroup) {}
  const QList<TFeskComponent*>& ComList() const { return FComList; }
  TFeskGroup* NewGroup() const { return FNewGroup; }

 private:
  QList<TFeskComponent*> FComList;
  TFeskGroup* FNewGroup;
};

// The group with the second repeat identifier was dissolved into the first.
class TFeskUnGroupMessage : public TFeskCustomMessage {
 public:
  TFeskUnGroupMessage(QString AParentGroupRepeatID, QString AUnGroupRepeatID)
      : FParentGroupRepeatID(std::move(AParentGroupRepeatID)),
        FUnGroupRepeatID(std::move(AUnGroupRepeatID)) {}
  const QString& ParentGroupRepeatID() const { return FParentGroupRepeatID; }
  const QString& UnGroupRepeatID() const { return FUnGroupRepeatID; }

 private:
  QString FParentGroupRepeatID;
  QString FUnGroupRepeatID;
};

// The sending group moved its selected children in z-order.
class TFeskGroupChangeComsZOrderMessage : public TFeskCustomMessage {
 public:
  explicit TFeskGroupChangeComsZOrderMessage(TComsZOrderMode AZorderMode)
      : FZorderMode(AZorderMode) {}
  TComsZOrderMode ZorderMode() const { return FZorderMode; }

 private:
  TComsZOrderMode FZorderMode;
};

// The sender was moved to this index among its siblings.
class TFeskComZOrderChangedMessage : public TFeskCustomMessage {
 public:
  explicit TFeskComZOrderChangedMessage(qint32 ANewZOrder) : FNewZOrder(ANewZOrder) {}
  qint32 NewZOrder() const { return FNewZOrder; }

 private:
  qint32 FNewZOrder;
};

// A value of one of the sender's interactive states changed.
class TFeskComStateChangedMessage : public TFeskCustomMessage {
 public:
  explicit TFeskComStateChangedMessage(TFeskComState* AState) : FState(AState) {}
  TFeskComState* State() const { return FState; }

 private:
  TFeskComState* FState;
};

// Group editing of the sender began (true) or ended (false); the other group is
// the one active before editing began or after it ended.
class TFeskGroupEditChangedMessage : public TFeskCustomMessage {
 public:
  TFeskGroupEditChangedMessage(bool AIsEdit, TFeskGroup* ANextGrout)
      : FIsEdit(AIsEdit), FNextGroup(ANextGrout) {}
  bool IsEdit() const { return FIsEdit; }
  TFeskGroup* NextGroup() const { return FNextGroup; }

 private:
  bool FIsEdit;
  TFeskGroup* FNextGroup;
};

// The sending arrow or line changed its points.
class TFeskArrowPointChangedMessage : public TFeskCustomMessage {
 public:
  TFeskArrowPointChangedMessage(QPointF AStartPoint, QPointF AEndPoint, QPointF AControlPoint)
      : FStartPoint(AStartPoint), FEndPoint(AEndPoint), FControlPoint(AControlPoint) {}
  QPointF StartPoint() const { return FStartPoint; }
  QPointF EndPoint() const { return FEndPoint; }
  QPointF ControllPoint() const { return FControlPoint; }

 private:
  QPointF FStartPoint;
  QPointF FEndPoint;
  QPointF FControlPoint;
};

// The sender was filled with sample content; the fill method comes along.
class TFeskAutoFitMessage : public TFeskCustomMessage {
 public:
  TFeskAutoFitMessage(TAutoFitOneComEvent AAutoFitMethod, TAutoFitParams AAutoFitParams)
      : FAutoFitParams(std::move(AAutoFitParams)), FAutoFitMethod(std::move(AAutoFitMethod)) {}
  const TAutoFitParams& AutoFitParams() const { return FAutoFitParams; }
  const TAutoFitOneComEvent& AutoFitMethod() const { return FAutoFitMethod; }

 private:
  TAutoFitParams FAutoFitParams;
  TAutoFitOneComEvent FAutoFitMethod;
};

}  // namespace tavlo
