/*
 * Builds a placed instance of a master page and keeps it tied to that page. The main work happens
 * while the instance is read: the master is looked up by ID, or created from the instance's own
 * element, and its children and size go into the node before the base class reads it. The instance
 * stays read-only and has no size modes, and its frame colour tells how its size is governed.
 */
#include "components/containers/fesk_master.h"

#include <algorithm>
#include <sstream>

#include "components/base/com_xml_helper.h"
#include "document/abstract_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "foundation/xml_utils.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

const QString kMasterIDAttr = QStringLiteral("masterID");

// Prints the node with everything below it as raw XML, without indentation, so that it can be
// loaded as a document of its own.
QString MasterNodeText(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return QString::fromStdString(out.str());
}

}  // namespace

TFeskMaster::TFeskMaster(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                         int AZOrder)
    : TFeskCreateChildableGroup(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FMasterID(GetGUID()),
      FMasterName(MessageStrs()[TFeskMessageID::msgMaster]) {}

void TFeskMaster::DoConstruct() {
  TFeskCreateChildableGroup::DoConstruct();
  // An empty set of size modes leaves no grip to resize by; the size comes from the master.
  FSizeModes = TComSizeModes();
  SetIsAllowEmpty(true);
}

TFeskAbstractDocument* TFeskMaster::OwnerDocument() const {
  TFeskPage* page = PageLayer() != nullptr ? PageLayer()->GetCurrentPage() : nullptr;
  return page != nullptr ? page->GetDocument() : nullptr;
}

void TFeskMaster::PropertyToXML(pugi::xml_node ComNode) {
  TFeskCreateChildableGroup::PropertyToXML(ComNode);
  SetAttrStr(ComNode, kMasterIDAttr, FMasterID);
}

// Without an owning document the lookup is skipped and the node is read with the content and size
// it already has, though its IDs are still renewed.
void TFeskMaster::XMLToProperty(pugi::xml_node ComNode) {
  FMasterID = GetAttrStr(ComNode, kMasterIDAttr);
  if (TFeskAbstractDocument* document = OwnerDocument()) {
    TFeskMasterPage* master = document->FindMasterByID(FMasterID);
    if (master == nullptr) {
      // The instance carries its master: it becomes one of the project.
      master = document->AddMaster(QString());
      // The added page has an ID of its own, so both the field and the node must switch to it
      // before the node is read.
      FMasterID = master->ID();
      SetAttrStr(ComNode, kMasterIDAttr, FMasterID);
      master->GetMasterDocument()->LoadFromXml(MasterNodeText(ComNode));
    }
    const pugi::xml_node control = master->GetMasterDocument()->GetMasterCtrlData();
    if (const pugi::xml_node children = GetChildNode(control, QStringLiteral("groupChildrenDescriptors")))
      ComNode.append_copy(children);
    FMasterName = master->Title();
    // A master of 8000 by 600 gives an instance of 6000 by 600; a missing side counts as 0.
    for (const QString& side : {QStringLiteral("w"), QStringLiteral("h")})
      SetAttrInt(ComNode, side, std::min(GetAttrInt(control, side, 0), kMaxMasterSide));
  }
  // Must run after the master's children are in the node and before the base reads it. Otherwise
  // two instances of one master would hold components with the same IDs.
  TComXmlHelper::RenewComIDs(ComNode, -1);
  TFeskCreateChildableGroup::XMLToProperty(ComNode);
}

void TFeskMaster::doAfterNewComCreated() {
  TFeskCreateChildableGroup::doAfterNewComCreated();
  DoSetIsShow(IsShow());
  if (IFeskPageWorker* worker = PageWorker()) worker->CacheAllMasterChildItems(Items());
}

void TFeskMaster::doNewGroupCreated() {
  TFeskCreateChildableGroup::doNewGroupCreated();
  SetEditMode(TModeGroupEditMode::emReadonly);
}

void TFeskMaster::UpdatePropsEnabled() {
  TFeskCreateChildableGroup::UpdatePropsEnabled();
  for (const QString& name : {QStringLiteral("SizeLocked"), QStringLiteral("ExternalURL"),
                              QStringLiteral("IsCommentCom"), QStringLiteral("RemarkText")})
    SetPropEnabled(name, false);
}

QSizeF TFeskMaster::GetMinSize() {
  return Items().isEmpty() ? QSizeF(10, 10) : TFeskCreateChildableGroup::GetMinSize();
}

TAlphaColor TFeskMaster::FrameColor() const {
  // The lock is tested first, so an instance that is both locked and auto-sized gets the red
  // frame.
  if (SizeLocked()) return 0xFFFF0000u;
  return IsAutoSize() ? 0xFF0000FFu : 0xFFFF33CCu;
}

void TFeskMaster::DrawHoverFrame() {
  if (Canvas() == nullptr) return;
  TStrokeBrush stroke = SelStroke();
  stroke.Color = FrameColor();
  stroke.Dash = TStrokeDash::Dash;
  Canvas()->DrawRect(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1, stroke);
}

void TFeskMaster::DrawSelectedFrame() {
  if (Canvas() == nullptr) return;
  const QRectF rect = LocalRect().adjusted(0.5, 0.5, -0.5, -0.5);
  // The fill keeps its pink whatever FrameColor returns; only the outline follows the state.
  Canvas()->FillRect(rect, 0, 0, AllCorners(), 0.1, TBrush(TBrushKind::Solid, 0xFFFF33CCu));
  TStrokeBrush stroke = SelStroke();
  stroke.Color = FrameColor();
  Canvas()->DrawRect(rect, 0, 0, AllCorners(), 1, stroke);
}

}  // namespace tavlo
