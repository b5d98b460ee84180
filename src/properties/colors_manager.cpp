/*
 * Keeps one process-wide store of recent and favourite colours and expanded drop-down sections,
 * and moves it to and from an XML file. GetColorsManager creates the store on first use but does
 * not read the file, so Load must be called before the saved values appear. Load replaces the
 * contents through ReadList and ReadEntry, while Save writes the same layout through WriteList.
 * Colour boxes may hold pointers to the lists, so the store must live as long as they use them.
 */
#include "properties/colors_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>
#include <sstream>

#include "foundation/app_folders.h"
#include "foundation/conversions.h"
#include "foundation/save_file.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

const char* const kFileName = "GlobalColors.xml";

}  // namespace

// Returns the slot without filling it, so a caller can test whether a manager exists without
// creating one.
std::unique_ptr<TFeskColorsManager>& ColorsManagerInstance() {
  static std::unique_ptr<TFeskColorsManager> manager;
  return manager;
}

namespace {

// A missing attribute gives 0, which is black with zero alpha.
TAlphaColor ReadColor(const pugi::xml_node& node, const char* name) {
  // Read as 64 bits and keep the low 32, so "-1" is opaque white.
  return static_cast<TAlphaColor>(static_cast<quint64>(GetAttrInt64(node, QString::fromLatin1(name), 0)) &
                                  0xFFFFFFFFu);
}

float ReadRatio(const pugi::xml_node& node, const char* name) {
  return static_cast<float>(StrToFloatDefInvariant(GetAttrStr(node, QString::fromLatin1(name)), 0));
}

std::unique_ptr<TColorValue> ReadEntry(const pugi::xml_node& node) {
  auto value = std::make_unique<TColorValue>();
  value->Color = ReadColor(node, "color");
  value->FillKind = StrToColorFillKind(GetAttrStr(node, QStringLiteral("fillKind")));
  const pugi::xml_node gradient = node.child("gradient");
  // Without a gradient element the entry keeps the default gradient of a new TColorValue.
  if (gradient) {
    value->Gradient.Color = ReadColor(gradient, "startColor");
    value->Gradient.Color1 = ReadColor(gradient, "endColor");
    value->Gradient.ColorRatio = ReadRatio(gradient, "startRatio");
    value->Gradient.ColorRatio1 = ReadRatio(gradient, "endRatio");
    value->Gradient.Angle = GetAttrInt(gradient, QStringLiteral("angle"), 0);
  }
  return value;
}

void ReadList(const pugi::xml_node& root, const char* name, TColorValueList& list) {
  const pugi::xml_node parent = root.child(name);
  // A missing section yields a null node and the loop does not run. Element names are not
  // compared, while comments and text are skipped by type.
  for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_element) list.push_back(ReadEntry(node));
  }
}

void WriteList(pugi::xml_node root, const char* name, const TColorValueList& list) {
  pugi::xml_node parent = root.append_child(name);
  for (const auto& value : list) {
    // Entries carry the same element name as the section around them. The gradient is written for
    // solid entries too, so it survives a save and load.
    pugi::xml_node node = parent.append_child(name);
    SetAttrStr(node, QStringLiteral("color"), QString::number(value->Color));
    SetAttrStr(node, QStringLiteral("fillKind"), ColorFillKindToStr(value->FillKind));
    pugi::xml_node gradient = node.append_child("gradient");
    SetAttrStr(gradient, QStringLiteral("startColor"), QString::number(value->Gradient.Color));
    SetAttrStr(gradient, QStringLiteral("endColor"), QString::number(value->Gradient.Color1));
    SetAttrStr(gradient, QStringLiteral("startRatio"), FloatToStrInvariant(value->Gradient.ColorRatio));
    SetAttrStr(gradient, QStringLiteral("endRatio"), FloatToStrInvariant(value->Gradient.ColorRatio1));
    SetAttrStr(gradient, QStringLiteral("angle"), QString::number(value->Gradient.Angle));
  }
}

}  // namespace

TFeskColorsManager::~TFeskColorsManager() { Clear(); }

QString TFeskColorsManager::FilePath() const {
  if (!FFilePath.isEmpty()) return FFilePath;
  return QDir(GetConfigPath()).filePath(QString::fromLatin1(kFileName));
}

// Frees the entries, so pointers to single values become invalid, while pointers to the lists
// themselves stay good. The file path and the open colour box are left alone.
void TFeskColorsManager::Clear() {
  GlobalRecentColors.clear();
  GlobalFavoriteColors.clear();
  GlobalExpandModes = {};
}

// A missing, unreadable or malformed file leaves the store empty without an error. Selectors
// already showing these lists keep their old swatches until their UpdateBlocks runs.
void TFeskColorsManager::Load() {
  // A window built again in the same process reads the file afresh.
  Clear();
  const QString path = FilePath();
  if (!QFile::exists(path)) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Clear();
    return;
  }
  const QByteArray bytes = file.readAll();
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()))) {
    Clear();
    return;
  }
  const pugi::xml_node root = doc.document_element();
  ReadList(root, "recentColors", GlobalRecentColors);
  ReadList(root, "favoriteColors", GlobalFavoriteColors);
  const pugi::xml_node modes = root.child("expandModes");
  for (pugi::xml_node node = modes.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    const QString name = XmlTextContent(node);
    // Names that match no mode are skipped and the rest still load.
    if (auto mode = TryNameToEnum<TLsColorBoxExpandMode>(name)) GlobalExpandModes.Include(*mode);
  }
}

void TFeskColorsManager::Save() {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Tavlo");
  root.append_attribute("version") = "1.0";
  WriteList(root, "recentColors", GlobalRecentColors);
  WriteList(root, "favoriteColors", GlobalFavoriteColors);
  pugi::xml_node modes = root.append_child("expandModes");
  // Modes are stored by name, so the saved file does not depend on their numeric values.
  for (int i = 0; i < EnumCount<TLsColorBoxExpandMode>(); ++i) {
    const auto mode = static_cast<TLsColorBoxExpandMode>(i);
    if (GlobalExpandModes.Contains(mode))
      modes.append_child("expandMode").text().set(EnumToName(mode).toUtf8().constData());
  }
  // The document is serialised completely in memory before the disk is touched.
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  const std::string text = out.str();
  const QString path = FilePath();
  // The folder may not exist on a first save. When it cannot be created, nothing is written.
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return;
  // Written beside the old file and renamed over it, so a failed write keeps it.
  SaveFileAtomically(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

// Creation is lazy, and the close callback is registered again for each new manager, as after
// FreeColorsManager.
TFeskColorsManager& GetColorsManager() {
  auto& manager = ColorsManagerInstance();
  if (!manager) {
    manager = std::make_unique<TFeskColorsManager>();
    // Groups clearing their selection close an open drop-down through it.
    RegisterColorsManagerClose();
  }
  return *manager;
}

// References and list pointers taken from the old manager dangle afterwards; the next
// GetColorsManager call starts with an empty one.
void FreeColorsManager() { ColorsManagerInstance().reset(); }

}  // namespace tavlo
