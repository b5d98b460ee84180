#pragma once

#include <memory>
#include <pugixml.hpp>

#include "components/base/fesk_component.h"

namespace tavlo {

// Stands in for a component whose kind this build cannot make. It keeps the
// element it was read from and writes it back unchanged except for its place
// and size ("x", "y", "w", "h", "zOrder") and its identity, so that saving a
// page loses nothing. It draws as a box labelled with its type identifier.
class TFeskPlaceholderCom : public TFeskComponent {
  Q_OBJECT
 public:
  TFeskPlaceholderCom(TFeskGroup* AParentGroup, const QString& AComTypeID,
                      IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskPlaceholderCom() override;

  QString GetDisplayName() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void Paint(QPainter* painter) override;

 private:
  std::unique_ptr<pugi::xml_document> FKeptXml;
};

}  // namespace tavlo
