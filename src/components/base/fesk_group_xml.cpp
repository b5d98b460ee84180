// Children from XML and the group's own XML.

#include <QHash>
#include <QScopeGuard>
#include <exception>

#include "components/base/com_xml_helper.h"
#include "components/base/component_commands.h"
#include "components/base/component_markers.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_placeholder_com.h"
#include "components/base/group_kind_interfaces.h"
#include "components/base/mobile_fixed_placement.h"
#include "components/base/group_messages.h"
#include "core/stored_values.h"
#include "core/undo_manager.h"
#include "document/abstract_document.h"
#include "document/container_limits.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"
#include "foundation/xml_utils.h"
#include "platform/message_bus.h"

namespace tavlo {

namespace {

using ZM = TCreateComFromXMLZOrderMode;

// Turns XML lists of controls into child components and writes them back. The public entry points
// check the input and hand it to DoCreateComItems, which creates each control, gives it its node
// and recurses into nested groups. Children of a group that resolves later stay in its stored XML
// until ResolveChildNodes runs. FImmediatelyResolveChildNodes therefore decides both whether the
// walk descends and whether saving uses FItems or the stored element.
constexpr char kChildrenElement[] = "groupChildrenDescriptors";

// The mode the children of a nested group are created with.
ZM NestedMode(ZM AMode) {
  // The choice whether to keep IDs carries down: modes that pass KeepsNodeID become zmForceEqual,
  // which passes it too, while zmReference and zmAuto become zmAuto, which does not. Nested lists
  // are complete, so no reference index is needed in them.
  return AMode == ZM::zmReference || AMode == ZM::zmAuto ? ZM::zmAuto : ZM::zmForceEqual;
}

bool KeepsNodeID(ZM AMode) {
  // For the other modes the component keeps the ID it got at creation, so a copy does not share
  // its source's ID.
  return AMode == ZM::zmForceEqual || AMode == ZM::zmReferenceEx || AMode == ZM::zmForceEqualEx;
}

// The index the mode asks for; -1 appends. ACreated counts the copies the walk
// inserted into the same list before, each of which moved the later
// referenced components up by one.
int RequestedIndex(ZM AMode, int ANodeZOrder, int ACreated) {
  int index = -1;
  switch (AMode) {
    case ZM::zmForceEqual:
    case ZM::zmForceEqualEx:
      index = ANodeZOrder;
      break;
    case ZM::zmReference:
    case ZM::zmReferenceEx:
      // One above the referenced component. With originals at 2 and 4, the first copy goes to 2 +
      // 0 + 1 = 3; that pushes the second original to 5, and its copy goes to 4 + 1 + 1 = 6.
      index = ANodeZOrder + ACreated + 1;
      break;
    case ZM::zmAuto:
      break;
  }
  // Stored pages carry 0 or more; anything else is no index and appends.
  return index < 0 ? -1 : index;
}

bool IsInPreview(const TFeskGroup* AGroup) {
  return AGroup->PageLayer() != nullptr && AGroup->PageLayer()->GetIsPreview();
}

void LogSkippedNode(const QString& ATypeID, const QString& AID, const QString& AReason) {
  // All three values go into one arg() call, so a percent sign followed by a digit inside the ID
  // or the reason is not taken for a placeholder.
  TLogger::GetInstance().Error(QStringLiteral("Control %1 (%2) skipped: %3").arg(AID, ATypeID, AReason));
}

// The children of a master instance: fresh copies of its master page's.
void CreateMasterChildren(TFeskGroup* AInstance, const pugi::xml_node& ANode,
                          const std::function<void(TFeskGroup*, pugi::xml_node)>& AWalk) {
  // A missing page layer, page or document all end as a null master below: a warning is logged and
  // the instance stays without children.
  TFeskPage* page = AInstance->PageLayer() != nullptr ? AInstance->PageLayer()->GetCurrentPage() : nullptr;
  TFeskAbstractDocument* document = page != nullptr ? page->GetDocument() : nullptr;
  // Reading the instance may have given it another master (one it carried itself).
  const QVariant own = AInstance->GetComponentPropValue(QStringLiteral("MasterID"));
  const QString masterID = own.isValid() ? own.toString() : GetAttrStr(ANode, QStringLiteral("masterID"));
  TFeskMasterPage* master = document != nullptr ? document->FindMasterByID(masterID) : nullptr;
  if (master == nullptr) {
    TLogger::GetInstance().Warn(QStringLiteral("Master ") + masterID + QStringLiteral(" not found"));
    return;
  }
  const pugi::xml_node source = master->GetMasterDocument()->GetMasterCtrlData().child(kChildrenElement);
  if (!source) return;
  // IDs are renewed in a private copy, leaving the master's own data unchanged. The renewal must
  // precede the walk, which keeps the node IDs it is given. The document has to outlive the walk,
  // since pugi nodes are only handles into it.
  pugi::xml_document copy;
  pugi::xml_node children = copy.append_child("root").append_copy(source);
  TComXmlHelper::RenewComIDs(children, -1);
  AWalk(AInstance, children);
}

}  // namespace

QString TFeskGroup::GetDisplayName() {
  // The type's general name from the factory is used only while there is no model.
  return Model() != nullptr ? TFeskGroupBase::GetDisplayName() : TFeskFactory::GetGroupDisplayName(TypeID());
}

TFeskComponent* TFeskGroup::CreateNewCom(const QString& TypeID, QPointF Pos, bool IsAddUndo,
                                         const QString& AAlias) {
  // Pop-ups and timers live only in the root group.
  const bool allowed = FIsForceCreateChild ||
                       (FEditMode != TModeGroupEditMode::emCreateDeleteChildDeny &&
                        (IsRootGroup() || !TFeskFactory::IsInvisualInteractiveCom(TypeID)));
  if (!allowed) return nullptr;
  TFeskComponent* com = FeskFactory().CreateComponent(TypeID, this, PageLayer(), -1);
  if (com == nullptr) return nullptr;
  com->DoSetIsShowInParent(IsShowInParent());
  com->SetAlias(AAlias);
  if (com->TypeID() == QLatin1String("Line")) {
    auto* line = dynamic_cast<IArrowCom*>(com);
    IFeskPageWorker* lineWorker = PageWorker();
    if (line != nullptr && lineWorker != nullptr && lineWorker->GetCurveAdjuster() != nullptr) {
      // Part of the creation: the creation's own undo step covers it.
      TUndoManager* undo = lineWorker->GetUndoManager();
      // The previous state is remembered rather than assumed, so an undo manager that was already
      // off stays off. The guard also restores it if one of the calls below throws.
      const bool wasEnabled = undo != nullptr && undo->Enable();
      if (undo != nullptr) undo->SetEnable(false);
      const auto restore = qScopeGuard([&] {
        if (undo != nullptr) undo->SetEnable(wasEnabled);
      });
      line->SetCurveAdjuster(lineWorker->GetCurveAdjuster());
      line->SetIsCurved(true);
    }
  }
  // The count already includes the new component, so it takes the top index: as the fourth child
  // it gets 3. The call after it then rearranges the invisual ones.
  com->SetZOrder(static_cast<int>(FItems.size()) - 1);
  SetInvisualComsBringtoFront();

  IFeskPageWorker* worker = PageWorker();
  // Checking the position needs the component's width and height, so it waits until the component
  // exists.
  const QPointF pos = worker != nullptr ? worker->VerifyComPos(Pos.x(), Pos.y(), com->Width(), com->Height()) : Pos;
  com->SetPoisition(pos.x(), pos.y());
  auto* group = qobject_cast<TFeskGroup*>(com);
  if (group != nullptr) {
    try {
      // Called before the undo entry and the creation callbacks, so a kind that throws here has
      // not yet been announced as created.
      group->doNewGroupCreated();
    } catch (...) {
      // A kind refusing its place leaves nothing behind.
      DeleteCom2(com, false, false, false);
      throw;
    }
  }
  if (IsAddUndo) AddComponentToAddCmd(com);
  if (worker != nullptr) worker->DoContentChanged(TPageContentChangedType::CcComCreated);
  if (FOnComCreated) FOnComCreated(this, com, group != nullptr);
  PlaceMobileFixedCom(*this, *com);
  if (group != nullptr) group->doAfterNewComCreated();
  // Announced only after placement and the group's own follow-up work, so receivers find the
  // component in its final state.
  NotificationComsAdd({com});
  DispatchEvent(std::make_unique<TFeskCreateNewComMessage>(this, com), false);
  return com;
}

void TFeskGroup::CreateComItemsByXMLStr(const QString& XMLStr, TFeskComList* AResultList,
                                        QPointF OffsetPos, TCreateComFromXMLZOrderMode ZOrderMode,
                                        bool IsForceAsRepeater) {
  pugi::xml_document document;
  const pugi::xml_parse_result result = LoadXmlText(document, XMLStr);
  if (!result) {
    // Thrown before any component is made, and before AResultList is cleared.
    throw EOlvarError(QStringLiteral("Invalid XML: %1 at offset %2")
                          .arg(QString::fromUtf8(result.description()))
                          .arg(static_cast<qint64>(result.offset)));
  }
  CreateComItemsByXMLNode(document.document_element(), AResultList, OffsetPos, ZOrderMode,
                          IsForceAsRepeater);
}

void TFeskGroup::CreateComItemsByXMLNode(pugi::xml_node ComItemsNode, TFeskComList* AResultList,
                                         QPointF OffsetPos, TCreateComFromXMLZOrderMode ZOrderMode,
                                         bool IsForceAsRepeater) {
  // Cleared ahead of the checks, so a refused input leaves the caller an empty list rather than
  // old entries.
  if (AResultList != nullptr) AResultList->clear();
  // The walk recurses into nested groups: a crafted depth is refused before
  // anything is made.
  CheckXmlNestingDepth(ComItemsNode, QStringLiteral("component XML"));
  const TFeskPage* page = PageLayer() != nullptr ? PageLayer()->GetCurrentPage() : nullptr;
  CheckPageContentLimits(ComItemsNode, page != nullptr ? page->Title() : QString());
  // The walk may rewrite type, caption, zOrder, x and y in the caller's nodes. Content is reported
  // as changed once for the whole list, not per component.
  DoCreateComItems(this, this, IsForceAsRepeater, ZOrderMode, OffsetPos, AResultList, ComItemsNode);
  if (IFeskPageWorker* worker = PageWorker()) worker->DoContentChanged(TPageContentChangedType::CcComCreated);
}

void TFeskGroup::DoCreateComItems(TFeskGroup* ATarget, TFeskGroup* ATopGroup, bool IsForceAsRepeater,
                                  TCreateComFromXMLZOrderMode ZOrderMode, QPointF OffsetPos,
                                  TFeskComList* AResultList, pugi::xml_node AListNode) {
  // In a preview the nodes' positions and order are left as stored, and renumbering is skipped.
  const bool preview = IsInPreview(ATarget);
  IFeskPageWorker* worker = ATarget->PageWorker();
  // Master children use zmForceEqual, which keeps the freshly renewed IDs and the stored order.
  const auto walkMaster = [&](TFeskGroup* instance, pugi::xml_node children) {
    DoCreateComItems(instance, ATopGroup, false, ZM::zmForceEqual, OffsetPos, AResultList, children);
  };
  int created = 0;
  for (pugi::xml_node node = AListNode.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    const QString id = GetAttrStr(node, QStringLiteral("controlID"));
    const int nodeZOrder = GetAttrInt(node, QStringLiteral("zOrder"), 0);
    QString typeID = GetAttrStr(node, QStringLiteral("controlTypeID"));
    // Only the outermost list is affected, because every recursive call passes false. The node is
    // changed too, since SetXmlNode later receives it.
    if (IsForceAsRepeater && typeID == QLatin1String("__group__")) {
      typeID = QStringLiteral("RepeaterItem");
      SetAttrStr(node, QStringLiteral("controlTypeID"), typeID);
      SetChildStr(node, QStringLiteral("caption"), TextToStored(TFeskFactory::GetGroupDisplayName(typeID)));
    }
    // One node that cannot be placed or read is left out alone; the others
    // still come, so that saving the page loses only what could not be read.
    if (!CanCreateComToHere(ATarget, typeID)) {
      LogSkippedNode(typeID, id, QStringLiteral("it cannot be placed in this group"));
      continue;
    }
    const int count = static_cast<int>(ATarget->Items().size());
    const int requested = RequestedIndex(ZOrderMode, nodeZOrder, created);
    // An index past the end becomes an append: with 3 children a request for 7 gives 3, as does
    // -1. The count is taken anew for each node because earlier ones have grown the list.
    const int index = requested == -1 || requested > count ? count : requested;
    TFeskComponent* com = nullptr;
    try {
      // Drawing waits for the stored element: text is measured once, when it resumes.
      if (FeskFactory().HasKind(typeID)) {
        com = FeskFactory().CreateSuspendedComponent(typeID, ATarget, ATarget->PageLayer(), index);
      } else {
        // A kind this build cannot make keeps its element for saving.
        auto placeholder = std::make_unique<TFeskPlaceholderCom>(ATarget, typeID, ATarget->PageLayer(), index);
        placeholder->SuspendDrawing();
        placeholder->AfterConstruction();
        // Ownership passes on only after AfterConstruction succeeds. If it throws, the unique_ptr
        // frees the placeholder and com is still null for the handler's delete.
        com = placeholder.release();
      }
      com->SetZOrder(index);
      if (KeepsNodeID(ZOrderMode)) com->ResetID(id);
      if (!preview) {
        // Renumbering the siblings waits for the end of the walk: the result
        // is the same as after every insertion.
        SetAttrInt(node, QStringLiteral("zOrder"), index);
        // Only controls placed directly in the starting group are shifted and checked; nested ones
        // keep their stored coordinates. A stored x of 100 with an offset of 20 asks VerifyComPos
        // for 120.
        if (ZOrderMode != ZM::zmForceEqual && ATarget == ATopGroup && worker != nullptr) {
          const auto stored = [&node](const char* name) {
            // Read as 64 bits, so a number too large for an int reaches the clamp intact.
            return ClampPageCoordinate(GetAttrInt64(node, QString::fromLatin1(name), 0));
          };
          const QPointF pos = worker->VerifyComPos(static_cast<float>(stored("x") + OffsetPos.x()),
                                                   static_cast<float>(stored("y") + OffsetPos.y()),
                                                   static_cast<float>(stored("w")), static_cast<float>(stored("h")));
          com->SetPoisition(static_cast<float>(pos.x()), static_cast<float>(pos.y()));
          // Written back because SetXmlNode is handed this node next and would otherwise bring the
          // old position. Rounding half to even takes 10.5 to 10 and 11.5 to 12.
          SetAttrInt(node, QStringLiteral("x"), RoundHalfEvenInt(pos.x()));
          SetAttrInt(node, QStringLiteral("y"), RoundHalfEvenInt(pos.y()));
        }
      }
      com->SetXmlNode(node);
      com->ResumeDrawing();
      if (!preview) {
        if (!ATarget->IsRootGroup() && worker != nullptr) worker->RecordComLayoutRatios(com, 0, 0, ATarget);
        // Children react to the mouse only while their group is being edited, and locked ones not
        // even then.
        com->SetHitTest(ATarget->IsEditing() && !com->Locked());
      }

      if (ATarget->FOnComCreated) ATarget->FOnComCreated(ATarget->ParentGroup(), com, false);
      if (auto* group = qobject_cast<TFeskGroup*>(com)) {
        // A master instance takes its children from its master page, even if its own node carries
        // some.
        if (typeID == QLatin1String("Master")) {
          CreateMasterChildren(group, node, walkMaster);
        } else if (const pugi::xml_node children = node.child(kChildrenElement);
                   children && group->FImmediatelyResolveChildNodes) {
          DoCreateComItems(group, ATopGroup, false, NestedMode(ZOrderMode), OffsetPos, AResultList, children);
        }
        // Runs after the nested walk, so the group sees its children.
        group->doAfterNewComCreated();
      }
      if (auto* include = dynamic_cast<IIncludePage*>(com)) include->UpdateIncludeContent();
    } catch (const std::exception& e) {
      LogSkippedNode(typeID, id, QString::fromUtf8(e.what()));
      // A failing nested control is caught by the inner walk and costs only itself, not the group
      // around it. A failed node is neither counted in created nor put in the result list.
      delete com;
      continue;
    }
    // Nested components are not listed; callers reach them through their parents.
    if (ATarget == ATopGroup && AResultList != nullptr) AResultList->append(com);
    ++created;
  }
  // Renumbering once after the loop replaces one pass per insertion. Nested groups then also
  // settle their size, which depends on the children now present.
  if (!preview && created > 0) {
    ATarget->ResetComsZOrder();
    if (!ATarget->IsRootGroup()) ATarget->ConfirmSizeModeAndMinSize();
  }
  ATarget->SetInvisualComsBringtoFront();
}

void TFeskGroup::ResolveChildNodes() {
  // Makes the call a one-time step: once the flag is set, the children exist as components and
  // must not be built again.
  if (FImmediatelyResolveChildNodes) return;
  const pugi::xml_node kept = StoredXmlNode().child(kChildrenElement);
  if (kept) {
    // A copy: nothing the new children do may rewrite the list being walked.
    pugi::xml_document copy;
    const pugi::xml_node children = copy.append_copy(kept);
    SuspendDrawing();
    // Drawing is suspended for the whole walk and must be resumed on both ways out.
    try {
      DoCreateComItems(this, this, false, ZM::zmForceEqual, QPointF(), nullptr, children);
    } catch (...) {
      ResumeDrawing();
      throw;
    }
    ResumeDrawing();
    const bool preview = IsInPreview(this);
    TFeskComList nested;
    GetAllChildComs(nested);
    // The children did not exist when this group got its display settings, so they are handed on
    // now. In a preview the remark, link and interactive flags are off whatever the group says.
    for (TFeskComponent* com : nested) {
      com->SetLinkAreaOpacity(LinkAreaOpacity());
      com->SetRemarkFlagVisible(RemarkFlagVisible() && !preview);
      com->SetLinkFlagVisible(LinkFlagVisible() && !preview);
      com->SetInteractiveFlagVisible(InteractiveFlagVisible() && !preview);
      if (com->ParentGroup() != nullptr) {
        // Taken from the direct parent, which for deeper components is not this group.
        com->SetIsShowLinkAreaWhenHover(com->ParentGroup()->IsShowLinkAreaWhenHover());
      }
    }
  }
  platform::MessageBus::Default().Publish(TScrollAreaThreadLoadedMessage{this});
  // Set only after the walk, so an exception leaves the group unresolved and its stored children
  // still the ones to be saved. This step is reached even when no children were stored.
  FImmediatelyResolveChildNodes = true;
  if (IFeskPageWorker* worker = PageWorker()) worker->StartOnLoadInteraction(this);
}

// Changes the flag alone and builds nothing. Setting it to true on an unresolved group makes
// ResolveChildNodes return at once and PropertyToXML write FItems.
void TFeskGroup::SetImmediatelyResolveChildNodes(bool Value) { FImmediatelyResolveChildNodes = Value; }

void TFeskGroup::PropertyToXML(pugi::xml_node ComNode) {
  // Children kept unresolved go back as they were read.
  pugi::xml_document kept;
  if (!FImmediatelyResolveChildNodes) {
    // Copied out before ClearXMLNode, so the clearing cannot take the stored children away if
    // ComNode is that same node.
    if (const pugi::xml_node stored = StoredXmlNode().child(kChildrenElement)) kept.append_copy(stored);
  }
  ClearXMLNode(ComNode);
  TFeskGroupBase::PropertyToXML(ComNode);
  // The content of a group that applies an included page comes from that page.
  if (Links()->Count() > 0 && Links()->Items(0)->IsApplyIncludePage) return;
  // Any earlier list is removed first, so the node ends up with a single children element.
  ComNode.remove_child(kChildrenElement);
  // Empty when the group is resolved or had no stored list; both cases go on to write FItems.
  if (kept.first_child()) {
    ComNode.append_copy(kept.first_child());
    return;
  }
  pugi::xml_node children = ComNode.append_child(kChildrenElement);
  // The walk that reads this back accepts any element name and relies on the attributes inside.
  for (TFeskComponent* com : FItems) com->ComPropertyToXML(children.append_child("control"));
}

void TFeskGroup::XMLToProperty(pugi::xml_node ComNode) { TFeskGroupBase::XMLToProperty(ComNode); }

}  // namespace tavlo
