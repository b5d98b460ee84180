/*
 * Converts preview settings, favourite colours and link-source records between XML bytes and the
 * document model. Each wrapper holds a raw pointer to a model object it does not own, fills that
 * object in ReadParams and replaces the caller's bytes in WriteParams. The preview and colour
 * readers insist on a stream, whereas the link-source reader answers null, unparsable or outdated
 * input by working the records out again from the pages. AllPagesAndMasters supplies the page walk
 * for both that rebuild and the link-source writer.
 */
#include "document/config_files.h"

#include <QSet>
#include <pugixml.hpp>

#include "core/color_value.h"
#include "core/document_params.h"
#include "core/stored_values.h"
#include "document/abstract_document.h"
#include "document/com_link_sources.h"
#include "document/format_version.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/upgrade_xml.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/int_text.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

using upgrade::Attr;
using upgrade::SetAttr;

QString ConfigChildText(pugi::xml_node node, const char* name) { return GetChildStr(node, QString::fromLatin1(name)); }

void AddChildText(pugi::xml_node node, const char* name, const QString& value) {
  node.append_child(name).text().set(value.toUtf8().constData());
}

// A colour that must be an integer; truncated to 32 bits.
TAlphaColor RequiredColor(const QString& text) {
  // Text that does not parse raises instead of falling back to a default. The mask keeps the low
  // 32 bits, so -1 becomes 0xFFFFFFFF and 4294967297 becomes 1.
  const std::optional<qint64> value = TryStrToInt64(text);
  if (!value) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return static_cast<TAlphaColor>(static_cast<quint64>(*value) & 0xFFFFFFFFu);
}

}  // namespace

// Walks the main module, then the masters, then the trash if there is one. The module nodes
// themselves are not tested, only what lies below them.
QList<TFeskAbstractPage*> AllPagesAndMasters(const TFeskAbstractDocument& ADocument) {
  QList<TFeskAbstractPage*> pages;
  std::function<void(const TFeskAbstractNode*)> walk = [&](const TFeskAbstractNode* node) {
    for (TFeskAbstractNode* child : node->AllNodeItems()) {
      // The static_cast relies on IsPageKind being true only for nodes that derive from
      // TFeskAbstractPage.
      if (child->IsPageKind()) pages.append(static_cast<TFeskAbstractPage*>(child));
      // Descends whatever the child's kind, so pages inside folders and pages nested under other
      // pages are both found.
      walk(child);
    }
  };
  walk(ADocument.GetMainModule());
  walk(ADocument.GetMasterModule());
  if (ADocument.GetTrashModule() != nullptr) walk(ADocument.GetTrashModule());
  return pages;
}

TAbstractDocumentReader::~TAbstractDocumentReader() = default;

// Preview.

TFeskPreviewParamWrapper::TFeskPreviewParamWrapper(TFeskPreviewParam* AParam)
    : FParam(AParam) {
  AssertTrue(AParam != nullptr, QStringLiteral("The preview wrapper needs its parameter"));
}

void TFeskPreviewParamWrapper::ReadParams(const QByteArray* AStream) {
  AssertTrue(AStream != nullptr, QStringLiteral("The preview wrapper needs a stream"));
  pugi::xml_document doc;
  // Parsing comes before the first setter, so malformed XML raises while FParam still has its old
  // values.
  ReadPageXml(doc, *AStream);
  const pugi::xml_node root = doc.document_element();
  FParam->SetIsDisplayLink(StoredToBool(ConfigChildText(root, "isDisplayLink"), false));
  FParam->SetIsDisplayHoverLink(StoredToBool(ConfigChildText(root, "isDisplayHoverLink"), false));
  FParam->SetIsDisplayRemark(StoredToBool(ConfigChildText(root, "isDisplayRemark"), false));
  FParam->SetIsDisplayComment(StoredToBool(ConfigChildText(root, "isDisplayComment"), false));
  FParam->SetBackgroundColor(StoredToColor(ConfigChildText(root, "backgroundColor"), 0));
  // The panel and tools flags fall back to true, unlike the display flags above, which fall back
  // to false.
  FParam->SetIsShowControllerPanel(StoredToBool(ConfigChildText(root, "isShowControllerPanel"), true));
  FParam->SetIsShowPreviewTools(StoredToBool(ConfigChildText(root, "isShowPreviewTools"), true));
  FParam->SetShellDrawMode(StoredToEnum<TShellDrawMode>(ConfigChildText(root, "shellDrawModel")));
}

void TFeskPreviewParamWrapper::WriteParams(QByteArray& AStream) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("previews");
  SetAttr(root, "version", FParam->Version());
  AddChildText(root, "isDisplayLink", BoolToStored(FParam->IsDisplayLink()));
  AddChildText(root, "isDisplayHoverLink", BoolToStored(FParam->IsDisplayHoverLink()));
  AddChildText(root, "isDisplayRemark", BoolToStored(FParam->IsDisplayRemark()));
  AddChildText(root, "isDisplayComment", BoolToStored(FParam->IsDisplayComment()));
  AddChildText(root, "backgroundColor", ColorToStored(FParam->BackgroundColor()));
  AddChildText(root, "isShowControllerPanel", BoolToStored(FParam->IsShowControllerPanel()));
  AddChildText(root, "isShowPreviewTools", BoolToStored(FParam->IsShowPreviewTools()));
  AddChildText(root, "shellDrawModel", EnumToStored(FParam->ShellDrawMode()));
  AStream = WritePageXml(doc);
}

// Colours.

TFeskColorParamWrapper::TFeskColorParamWrapper(TFeskColorParams* AParams)
    : FParams(AParams) {
  AssertTrue(AParams != nullptr, QStringLiteral("The colour wrapper needs its parameters"));
}

void TFeskColorParamWrapper::ReadParams(const QByteArray* AStream) {
  AssertTrue(AStream != nullptr, QStringLiteral("The colour wrapper needs a stream"));
  pugi::xml_document doc;
  ReadPageXml(doc, *AStream);
  const pugi::xml_node root = doc.document_element();
  FParams->SetVersion(Attr(root, "version"));
  // Cleared so that reading replaces the favourites instead of appending to them. It happens after
  // parsing, so malformed XML leaves the old list in place.
  FParams->ClearFavoriteColors();
  for (pugi::xml_node e : root.children()) {
    if (e.type() != pugi::node_element) continue;
    auto color = std::make_unique<TColorValue>();
    // A missing attribute is read as "0" and accepted, while text that is no integer raises. The
    // gradient colours below go through StoredToColor with a fallback of 0 instead.
    color->Color = RequiredColor(Attr(e, "color", QStringLiteral("0")));
    color->FillKind = StrToColorFillKind(Attr(e, "fillKind"));
    // Without a gradient child the value keeps the default gradient.
    if (pugi::xml_node g = e.child("gradient")) {
      color->Gradient.Color = StoredToColor(Attr(g, "startColor"), 0);
      color->Gradient.Color1 = StoredToColor(Attr(g, "endColor"), 0);
      color->Gradient.ColorRatio = static_cast<float>(StoredToFloat(Attr(g, "startRatio"), 0));
      color->Gradient.ColorRatio1 = static_cast<float>(StoredToFloat(Attr(g, "endRatio"), 0));
      color->Gradient.Angle = StoredToInt(Attr(g, "angle"), 0);
    }
    FParams->AddFavoriteColor(std::move(color));
  }
}

void TFeskColorParamWrapper::WriteParams(QByteArray& AStream) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("colors");
  SetAttr(root, "version", QStringLiteral("1.0"));
  for (const auto& color : FParams->FavoriteColors()) {
    pugi::xml_node e = root.append_child("favoriteColor");
    SetAttr(e, "color", ColorToStored(color->Color));
    SetAttr(e, "fillKind", ColorFillKindToStr(color->FillKind));
    // Written for each colour whatever its fill kind, so the gradient values survive a save and a
    // later load.
    pugi::xml_node g = e.append_child("gradient");
    SetAttr(g, "startColor", ColorToStored(color->Gradient.Color));
    SetAttr(g, "endColor", ColorToStored(color->Gradient.Color1));
    SetAttr(g, "startRatio", FloatToStored(color->Gradient.ColorRatio));
    SetAttr(g, "endRatio", FloatToStored(color->Gradient.ColorRatio1));
    SetAttr(g, "angle", IntToStored(color->Gradient.Angle));
  }
  AStream = WritePageXml(doc);
}

// Link sources.

TFeskComLinkSourceWrapper::TFeskComLinkSourceWrapper(TFeskAbstractDocument* ADocument) : FDocument(ADocument) {
  AssertTrue(ADocument != nullptr, QStringLiteral("The link-source wrapper needs a document"));
}

void TFeskComLinkSourceWrapper::ReadParams(const QByteArray* AStream) {
  // Null is a valid argument here, unlike in the other two wrappers.
  if (AStream == nullptr) {
    RebuildFromPages();
    return;
  }
  pugi::xml_document doc;
  // The parse result is kept as a value, where ReadPageXml would raise, so that a broken file can
  // lead to a rebuild.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(AStream->constData(), static_cast<size_t>(AStream->size()), pugi::parse_default,
                      pugi::encoding_auto);
  const pugi::xml_node root = doc.document_element();
  // A damaged file only costs the time of a rebuild.
  if (!parsed || !root ||
      CompareFormatVersion(Attr(root, "version", QStringLiteral("1.0")), QString::fromLatin1(kComLinkSourceVersion)) <
          0) {
    // A missing version also ends here, since it counts as 1.0 and that is older than 1.02. An
    // equal or newer version is read as it stands.
    RebuildFromPages();
    return;
  }
  for (pugi::xml_node e : root.children("page")) {
    const QString id = Attr(e, "ID");
    TFeskAbstractPage* page = FDocument->FindPageByID(id);
    // Pages are tried before masters. An entry whose ID belongs to neither is skipped along with
    // its records.
    if (page == nullptr) page = FDocument->FindMasterByID(id);
    if (page == nullptr) continue;
    TFeskComLinkSources& sources = page->LinkSources();
    for (pugi::xml_node s : e.children()) {
      if (s.type() != pugi::node_element) continue;
      // The record joins the list before its ids are known, so nothing here can refuse a
      // duplicate. The cleaning after the loop deals with equal records once per page.
      TFeskComLinkSource* source = sources.CreateComLinkSource();
      source->SetSourcePageID(Attr(s, "sourcePageID"));
      source->SetComID(Attr(s, "comID"));
      source->SetComLinkType(StoredToEnum<TFeskComLinkType>(Attr(s, "comLinkType")));
    }
    sources.CheckAndCleanEqualLinkSource();
  }
}

// Scans masters and trashed pages for links as well as normal pages, but only a page that
// FindPageByID returns can become a target. A link to an unknown ID is ignored.
void TFeskComLinkSourceWrapper::RebuildFromPages() {
  // An equal record is never added twice and each target is cleaned once at
  // the end: the same lists as cleaning after every link, without the cubic
  // cost for a page that many links point to.
  QList<TFeskPage*> targets;
  // The set answers quickly whether a target was met before, and the list keeps the targets in the
  // order they were first met for the cleaning at the end.
  QSet<TFeskPage*> seen;
  for (TFeskAbstractPage* page : AllPagesAndMasters(*FDocument)) {
    TFeskAbstractPageDocument* pageDocument = page->GetAbstractPageDocument();
    if (pageDocument == nullptr) continue;
    const QString sourcePageID = page->ID();
    pageDocument->TraversalAllLink([&](const QString& AComID, pugi::xml_node ALink) {
      TFeskPage* target = FDocument->FindPageByID(Attr(ALink, "targetPageID"));
      if (target == nullptr) return;
      if (!seen.contains(target)) {
        seen.insert(target);
        targets.append(target);
      }
      TFeskComLinkSources& sources = target->LinkSources();
      // Leaves only the callback, so the traversal goes on with the next link. If component C on
      // page A has two links to page B, B receives a single record for A and C.
      if (sources.FindComLinkSource(TFeskLinkSourceQueryParameter{sourcePageID, AComID}) != nullptr) return;
      TFeskComLinkSource* source = sources.CreateComLinkSource();
      source->SetSourcePageID(sourcePageID);
      source->SetComID(AComID);
      source->SetComLinkType(TFeskComLinkType::cltPageLink);
    });
  }
  // Runs after all pages are scanned, because a target may still gain records from the last page.
  // as_const keeps the loop from detaching the QList.
  for (TFeskPage* target : std::as_const(targets)) target->LinkSources().CheckAndCleanEqualLinkSource();
}

void TFeskComLinkSourceWrapper::WriteParams(QByteArray& AStream) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("LinkSources");
  SetAttr(root, "version", QString::fromLatin1(kComLinkSourceVersion));
  qint64 records = 0;
  qint64 pages = 0;
  for (TFeskAbstractPage* page : AllPagesAndMasters(*FDocument)) {
    TFeskComLinkSources& sources = page->LinkSources();
    // Cleaning before counting keeps equal records out of both the limit check and the file. It
    // works on the live lists, so writing can change the model.
    sources.CheckAndCleanEqualLinkSource();
    // Pages without sources raise the page count too, and with it the allowed total, although they
    // get no element in the file.
    ++pages;
    records += static_cast<qint64>(sources.ComLinkSources().size());
    if (!sources.HaveSourceLink()) continue;
    pugi::xml_node e = root.append_child("page");
    SetAttr(e, "ID", page->ID());
    for (const auto& source : sources.ComLinkSources()) {
      pugi::xml_node s = e.append_child("linkSource");
      SetAttr(s, "sourcePageID", source->SourcePageID());
      SetAttr(s, "comID", source->ComID());
      SetAttr(s, "comLinkType", EnumToStored(source->ComLinkType()));
    }
  }
  // Multiplying avoids a division when there are no pages. With 10 pages, 300 records pass and 301
  // raise, even if one page holds them all. The check stands before the assignment to AStream, so
  // the caller's bytes stay as they were when it raises.
  if (records > pages * kMaxLinkSourcesPerPage)
    throw EIngoreInfoError(QStringLiteral("trigger raise exception not save com link source."));
  AStream = WritePageXml(doc);
}

}  // namespace tavlo
