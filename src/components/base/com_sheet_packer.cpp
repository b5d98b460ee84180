/*
 * Turns components into sheet text by printing their XML elements inside a root element that
 * carries version and origin. PackCopyData and PackLibraryData differ in the tag they hand to
 * PackData, which joins the text by hand: opening tag, line break, elements, closing tag.
 * PackLibraryImageData builds a whole document instead and prints it in one go. The packer keeps
 * no state between calls.
 */
#include "components/base/com_sheet_packer.h"

#include <pugixml.hpp>
#include <sstream>

#include "components/base/fesk_component.h"
#include "core/enum_names.h"
#include "core/page_worker_interfaces.h"
#include "document/abstract_document.h"
#include "document/page_tree.h"

namespace tavlo {

namespace {

// Written as both "version" and "minAllowVersion", so a change here moves the two together.
const char kSheetVersion[] = "5.3";

std::string NodeText(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// The opening tag alone, its values escaped by the XML library.
QString OpeningTag(const QString& tag, const QString& platform, const QString& pageID,
                   const QString& projectID) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(tag.toStdString().c_str());
  root.append_attribute("version").set_value(kSheetVersion);
  root.append_attribute("minAllowVersion").set_value(kSheetVersion);
  root.append_attribute("platform").set_value(platform.toStdString().c_str());
  root.append_attribute("pageID").set_value(pageID.toStdString().c_str());
  root.append_attribute("projectID").set_value(projectID.toStdString().c_str());
  // An element with content is written as opening tag, content, closing tag.
  root.append_child(pugi::node_pcdata);
  const QString whole = QString::fromStdString(NodeText(root));
  // Cuts off the closing tag, which is the tag name plus the three characters of its brackets and
  // slash: 12 + 3 = 15 for ComponentLib.
  return whole.left(whole.size() - (tag.size() + 3));
}

// The editor is also the layer its components live on.
QString PlatformName(IFeskPageWorker* PageWorker) {
  auto* layer = dynamic_cast<IPageWorkerLayer*>(PageWorker);
  return layer != nullptr ? EnumToName(layer->GetPageDocumentPlatform()) : QString();
}

}  // namespace

const QString TComSheetPacker::kCopyTag = QStringLiteral("kestrup_coms_sheet_EF393D76-9776-46DC-8480-5D1348813801");
const QString TComSheetPacker::kLibraryTag = QStringLiteral("ComponentLib");

QString TComSheetPacker::PackCopyData(IFeskPageWorker* PageWorker, const QList<TFeskComponent*>& AComList) {
  return PackData(PageWorker, AComList, kCopyTag);
}

QString TComSheetPacker::PackLibraryData(IFeskPageWorker* PageWorker,
                                         const QList<TFeskComponent*>& AComList) {
  return PackData(PageWorker, AComList, kLibraryTag);
}

QString TComSheetPacker::PackData(IFeskPageWorker* PageWorker, const QList<TFeskComponent*>& AComList,
                                  const QString& ATag) {
  if (AComList.isEmpty()) return QString();
  QString platform;
  QString pageID;
  QString projectID;
  // Without an editor, page or document the attributes are still written, with empty values for
  // what could not be found.
  if (PageWorker != nullptr) {
    platform = PlatformName(PageWorker);
    if (TFeskPage* page = PageWorker->GetCurrentPage()) {
      pageID = page->ID();
      if (TFeskAbstractDocument* document = page->GetDocument()) projectID = document->ProjectParam().ID;
    }
  }
  std::string elements;
  // Elements follow the order of the list, and each entry is dereferenced, so the list must not
  // hold null.
  for (TFeskComponent* com : AComList) elements += NodeText(com->GetXmlNode());
  // ATag goes into the closing tag as it stands and its length decides the cut in OpeningTag, so
  // it has to be a plain element name.
  return OpeningTag(ATag, platform, pageID, projectID) + QStringLiteral("\r\n") +
         QString::fromStdString(elements) + QStringLiteral("</") + ATag + QStringLiteral(">");
}

QString TComSheetPacker::PackLibraryImageData(IFeskPageWorker* PageWorker, TFeskComponent* AImage) {
  if (AImage == nullptr) return QString();
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(kLibraryTag.toStdString().c_str());
  root.append_attribute("version").set_value(kSheetVersion);
  root.append_attribute("minAllowVersion").set_value(kSheetVersion);
  root.append_attribute("platform").set_value(PlatformName(PageWorker).toStdString().c_str());
  // The element is copied into the local document, so the image's own node stays where it is.
  root.append_copy(AImage->GetXmlNode());
  return QString::fromStdString(NodeText(root));
}

TComSheetPacker& GetComSheetPacker() {
  static TComSheetPacker packer;
  return packer;
}

}  // namespace tavlo
