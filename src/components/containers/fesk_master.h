#pragma once

#include <QSizeF>
#include <QString>

#include "components/base/fesk_childable_group.h"
#include "platform/alpha_color.h"

namespace tavlo {

class TFeskAbstractDocument;

// One placed instance of a master: a group whose children are a copy of the
// master page's content. It takes its content and size from the master when
// it is read and cannot be resized by grips or edited in place.
class TFeskMaster : public TFeskCreateChildableGroup {
  Q_OBJECT
  Q_PROPERTY(QString MasterID READ MasterID WRITE SetMasterID)
  Q_PROPERTY(QString MasterName READ MasterName WRITE SetMasterName)

 public:
  // Sizes above this are taken as this from the master.
  static constexpr int kMaxMasterSide = 6000;

  TFeskMaster(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
              int AZOrder);

  const QString& MasterID() const { return FMasterID; }
  void SetMasterID(const QString& Value) { FMasterID = Value; }
  const QString& MasterName() const { return FMasterName; }
  void SetMasterName(const QString& Value) { FMasterName = Value; }

  // The editor frame: red when size-locked, blue when auto-sized, else pink.
  TAlphaColor FrameColor() const;

  void PropertyToXML(pugi::xml_node ComNode) override;
  // Finds (or, from the node itself, adds) the master page, takes its content
  // and size into the node, renews the IDs below the node, then reads it.
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doAfterNewComCreated() override;
  void doNewGroupCreated() override;
  void UpdatePropsEnabled() override;
  // 10 x 10 while the instance is empty.
  QSizeF GetMinSize() override;
  // An instance whose master is missing makes the master from its own element.
  bool KeepsStoredChildren() const override { return true; }

 protected:
  void DoConstruct() override;
  // A dashed frame while hovered; a faint pink fill under the frame when selected.
  void DrawHoverFrame() override;
  void DrawSelectedFrame() override;

 private:
  // The project that holds the page the instance is on; none off a page.
  TFeskAbstractDocument* OwnerDocument() const;

  QString FMasterID;
  QString FMasterName;
};

}  // namespace tavlo
