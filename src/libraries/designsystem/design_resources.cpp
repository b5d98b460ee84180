/*
 * Applies a design resource to existing components, makes new components from one, and reads a
 * component back as a text style or a package file. ApplyResToControl picks a handler by resource
 * kind; ApplyResToComponents runs it over a list, and CreateComFromRes runs it on a component it
 * has just made. The text and colour handlers write published properties by name and can record
 * undo steps, while the picture handlers cast to a concrete component class and take no undo
 * command. DoCreateComponentZIPFile writes packages and DoGetComponentXMLStr unpacks them, so the
 * two must agree on entry names.
 */
#include "libraries/designsystem/design_resources.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QRegularExpression>
#include <cmath>
#include <pugixml.hpp>
#include <sstream>

#include "components/base/com_model_manager.h"
#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_text_component.h"
#include "components/basic/image_kind.h"
#include "components/basic/picture_widget_kinds.h"
#include "components/basic/svg_kind.h"
#include "core/page_worker_interfaces.h"
#include "core/published_props.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"
#include "libraries/common/lib_archive.h"
#include "libraries/designsystem/lib_data.h"
#include "platform/message_bus.h"

namespace tavlo {

namespace {

// Builds the bracketed set text written to StylesEnum: bold plus italic gives "[fsBold,fsItalic]"
// and no bits give "[]". GetFontStyleRecFromCom searches for the same names, so both must change
// together.
QString FontStylesText(TDesignFontStyles styles) {
  QStringList names;
  if (styles & fsBold) names << QStringLiteral("fsBold");
  if (styles & fsItalic) names << QStringLiteral("fsItalic");
  if (styles & fsUnderline) names << QStringLiteral("fsUnderline");
  if (styles & fsStrikeOut) names << QStringLiteral("fsStrikeOut");
  return u'[' + names.join(u',') + u']';
}

TDesignFontStyles FromFontStyles(const TFontStyles& styles) {
  TDesignFontStyles bits = 0;
  if (styles.Contains(TFontStyle::fsBold)) bits |= fsBold;
  if (styles.Contains(TFontStyle::fsItalic)) bits |= fsItalic;
  if (styles.Contains(TFontStyle::fsUnderline)) bits |= fsUnderline;
  if (styles.Contains(TFontStyle::fsStrikeOut)) bits |= fsStrikeOut;
  return bits;
}

// Left and right have a counterpart of their own; any other alignment becomes Center.
TDesignTextAlign DesignAlignOf(THoriAlign align) {
  switch (align) {
    case THoriAlign::HaLeft: return TDesignTextAlign::Leading;
    case THoriAlign::HaRight: return TDesignTextAlign::Trailing;
    default: return TDesignTextAlign::Center;
  }
}

// The way back from DesignAlignOf, as the name that TextHAlignEnum is set with.
QString HAlignText(TDesignTextAlign align) {
  switch (align) {
    case TDesignTextAlign::Leading: return QStringLiteral("HaLeft");
    case TDesignTextAlign::Trailing: return QStringLiteral("HaRight");
    default: return QStringLiteral("HaCenter");
  }
}

bool Publishes(TFeskComponent* com, const QString& name) {
  return HasPublishedProperty(*com->metaObject(), QStringView(name));
}

// Records and sets one property the component publishes; false when it does not.
bool SetRecorded(TFeskComponent* com, const QString& name, const QVariant& value, TPropertyCmd* cmd) {
  if (!Publishes(com, name)) return false;
  // The old value has to be read before SetComponentPropValue runs, or the undo record would hold
  // the new value twice.
  ApplyUndoCmd(com, name, com->GetComponentPropValue(name), value, cmd);
  com->SetComponentPropValue(name, value);
  return true;
}

bool DoApplyColorStyle(TFeskComponent* com, const TColorResData& res, const QString& propName, TPropertyCmd* cmd) {
  // CreateComFromRes passes an empty name, which selects the component's own Color; other callers
  // can aim the colour at another property.
  const QString name = propName.isEmpty() ? QStringLiteral("Color") : propName;
  return SetRecorded(com, name, QVariant::fromValue<quint32>(res.FColor), cmd);
}

// True means that at least one property was accepted, not that a value differed from before. Each
// property is tried on its own, so a component that publishes just TextColor and TextSize still
// takes those two.
bool DoApplyTextStyle(TFeskComponent* com, const TFontStyleResData& res, TPropertyCmd* cmd) {
  bool result = false;
  result |= SetRecorded(com, QStringLiteral("Color"), QVariant::fromValue<quint32>(res.FBackgroundColor), cmd);
  result |= SetRecorded(com, QStringLiteral("TextColor"), QVariant::fromValue<quint32>(res.FTextColor), cmd);
  result |= SetRecorded(com, QStringLiteral("TextSize"), res.FFontSize, cmd);
  result |= SetRecorded(com, QStringLiteral("TextFontFamily"), res.FFontFamily, cmd);
  result |= SetRecorded(com, QStringLiteral("StylesEnum"), FontStylesText(res.FFontStyles), cmd);
  if (Publishes(com, QStringLiteral("LineSpacingMultiple"))) {
    // A measured height of 18.2 is rounded up to 19, so an FLineHeight of 19 gives (19 + 19) / 19
    // = 2.0 and one of 0 gives 1.0. Without a usable height the property is left as it is.
    const std::optional<float> multiple =
        LineSpacingMultipleFor(std::ceil(MeasureLineHeight(res.FFontFamily, res.FFontSize)), res.FLineHeight);
    if (multiple) result |= SetRecorded(com, QStringLiteral("LineSpacingMultiple"), *multiple, cmd);
  }
  // The style's sample text goes in only when there is no undo command, as when CreateComFromRes
  // fills a new component. With a command the component keeps the text it has.
  if (!cmd && Publishes(com, QStringLiteral("MultilineText"))) {
    com->SetComponentPropValue(QStringLiteral("MultilineText"), res.FText);
    result = true;
  }
  result |= SetRecorded(com, QStringLiteral("TextHAlignEnum"), HAlignText(res.FTextAlign), cmd);
  return result;
}

bool DoApplyImgStyle(TFeskComponent* com, const TImageResData& res) {
  auto* image = qobject_cast<TFeskImage*>(com);
  if (!image) return false;
  QImage bitmap;
  // Loading comes first, so that a missing or unreadable file leaves the component untouched.
  if (!DoLoadBitmap(res.FFileName, bitmap)) return false;
  image->SetNewBitmap(bitmap, QStringLiteral(".png"));
  // The size comes from the loaded bitmap, which DoLoadBitmap may have scaled down; the SVG and
  // GIF handlers use the stored FSize instead.
  image->SetSize(QSizeF(bitmap.width(), bitmap.height()));
  return true;
}

bool DoApplySVGStyle(TFeskComponent* com, const TImageResData& res) {
  auto* svg = qobject_cast<TFeskSvg*>(com);
  if (!svg) return false;
  svg->SetSourceURL(res.FFileName);
  svg->SetSize(res.FSize);
  return true;
}

bool DoApplyGIFStyle(TFeskComponent* com, const TImageResData& res) {
  auto* gif = qobject_cast<TFeskGif*>(com);
  if (!gif) return false;
  gif->SetURL(res.FFileName);
  gif->SetSize(res.FSize);
  return true;
}

// Does nothing for resources other than text styles, so callers can pass any kind.
void SendMissingFont(const TResDataBase& res) {
  const auto* style = dynamic_cast<const TFontStyleResData*>(&res);
  if (style && !style->FIsExistFont) {
    platform::MessageBus::Default().Publish(TDesignMessage{Msg(TFeskMessageID::msgDesignSystemNotExistFontFamily)});
  }
}

// A plain file extension, or ".png".
QString SafeExtension(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^\\.[A-Za-z0-9]{1,8}$"));
  // Takes the part from the last dot on: "photo.tar.gz" gives ".gz", while "photo" and "a.b/c"
  // fall back to ".png". The pattern keeps path separators out of the file names that callers
  // build from a GUID and this extension.
  const int dot = name.lastIndexOf(u'.');
  const QString ext = dot >= 0 ? name.mid(dot) : QString();
  return re.match(ext).hasMatch() ? ext : QStringLiteral(".png");
}

template <typename Fn>
void ForEachURL(pugi::xml_node node, Fn fn) {
  // Walks depth first and hands a URL element to fn before descending into it. The callers' fn
  // changes just the text inside the element, which leaves the walk over its siblings intact.
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == "URL") fn(child);
    ForEachURL(child, fn);
  }
}

std::string XmlText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

}  // namespace

std::optional<float> LineSpacingMultipleFor(double measuredHeight, double lineHeight) {
  // A height of 0 would divide by zero below. MeasureLineHeight returns 0 for a size of 0 or less,
  // so such a style gets no multiple.
  if (measuredHeight <= 0) return std::nullopt;
  const double h = std::ceil(measuredHeight);
  return static_cast<float>((h + lineHeight) / h);
}

double MeasureLineHeight(const QString& family, int size) {
  // QFont::setPixelSize needs a size above 0.
  if (size <= 0) return 0;
  QFont font(family);
  font.setPixelSize(size);
  return QFontMetricsF(font).boundingRect(QStringLiteral("^p")).height();
}

void ApplyUndoCmd(TFeskComponent* com, const QString& propName, const QVariant& oldValue, const QVariant& newValue,
                  TPropertyCmd* cmd) {
  if (cmd) cmd->AddPropValue(com, propName, oldValue, newValue, false, false);
}

// The static_casts rely on FType matching the real class of the object; a resource with the wrong
// FType would be read as the wrong type.
bool ApplyResToControl(TFeskComponent* com, const TResDataBase& res, const QString& propName, TPropertyCmd* cmd) {
  switch (res.FType) {
    case TResDataType::dtSVG: return DoApplySVGStyle(com, static_cast<const TImageResData&>(res));
    case TResDataType::dtGIF: return DoApplyGIFStyle(com, static_cast<const TImageResData&>(res));
    case TResDataType::dtTEXT: return DoApplyTextStyle(com, static_cast<const TFontStyleResData&>(res), cmd);
    case TResDataType::dtCOLOR: return DoApplyColorStyle(com, static_cast<const TColorResData&>(res), propName, cmd);
    // Component packages take the picture route here: an image component receives the bitmap in
    // FFileName, not the contents of the package.
    case TResDataType::dtPNG:
    case TResDataType::dtCOM: return DoApplyImgStyle(com, static_cast<const TImageResData&>(res));
  }
  throw EOlvarError(QString::fromUtf8("未处理的类型"));
}

void ApplyResToComponents(const TResDataBase& res, const QList<TFeskComponent*>& coms, const QString& propName,
                          TPropertyCmd* cmd) {
  for (TFeskComponent* com : coms) {
    if (ApplyResToControl(com, res, propName, cmd)) {
      if (IFeskPageWorker* worker = com->PageWorker()) worker->SetCurrentPageIsModified(true);
    }
  }
  // Stands outside the loop, so a large selection yields one message instead of one per component.
  SendMissingFont(res);
}

TFeskComponent* CreateComFromRes(const TResDataBase& res, TFeskGroup* group, QPointF point) {
  if (!group) return nullptr;
  QString type;
  switch (res.FType) {
    case TResDataType::dtPNG: type = QStringLiteral("Image"); break;
    case TResDataType::dtSVG: type = QStringLiteral("Svg"); break;
    case TResDataType::dtGIF: type = QStringLiteral("Gif"); break;
    case TResDataType::dtTEXT: type = QStringLiteral("TextArea"); break;
    case TResDataType::dtCOM:
      CreateComFromComRes(static_cast<const TComResData&>(res), group, point);
      return nullptr;
    case TResDataType::dtCOLOR: return nullptr;
  }
  // The file is checked before anything is created, since a bad GIF would otherwise leave an empty
  // component in the group. The size found here is not used further; the component gets FSize.
  if (res.FType == TResDataType::dtGIF) {
    QSize size;
    if (!TFeskGif::CheckGifFile(static_cast<const TImageResData&>(res).FFileName, size)) return nullptr;
  }
  TFeskComponent* com = group->CreateNewCom(type, point, false, QString());
  if (!com) return nullptr;
  ApplyResToControl(com, res, QString(), nullptr);
  if (const auto* style = dynamic_cast<const TFontStyleResData*>(&res)) {
    if (auto* text = qobject_cast<TFeskTextComponent*>(com)) text->SetTextVAlign(TVertAlign::VaMiddle);
    // Runs after the style is applied, so the stored height has the last word. A value of 0 or
    // less keeps the height the component already has.
    if (style->FMeasureHeight > 0) com->SetHeight(style->FMeasureHeight);
    SendMissingFont(res);
  }
  group->SelOneItem(com);
  return com;
}

void CreateComFromComRes(const TComResData& res, TFeskGroup* group, QPointF point) {
  if (!group) return;
  // A Tavlo source holds a component sheet that can be imported as components; any other source is
  // represented by its picture. An empty sheet means the package was missing or unreadable, and
  // nothing is created.
  if (res.FSourceType == TComResourceType::Tavlo) {
    const QString sheet = DoGetComponentXMLStr(res.FSourceFileName);
    if (sheet.isEmpty()) return;
    TFeskComList list;
    group->ImportCom(sheet, list, point);
    return;
  }
  TFeskComponent* com = group->CreateNewCom(QStringLiteral("Image"), point, true, QString());
  if (!com) return;
  // When the picture file is gone, the Image component is still created and selected, only without
  // a URL.
  if (auto* image = qobject_cast<TFeskImage*>(com); image && QFileInfo::exists(res.FFileName)) {
    image->SetURL(res.FFileName);
  }
  group->SelOneItem(com);
  if (IFeskPageWorker* worker = com->PageWorker()) {
    // The active group can be a different one from the group that received the component; the
    // component is then selected there as well.
    if (TFeskGroup* active = worker->GetActiveGroup(); active && active != group) active->SelOneItem(com);
  }
}

// Uses the typed getters of a text component, or the published properties of another component
// that has both TextFontFamily and StylesEnum. The second route does not write Name, Align,
// LineHeight or BackgroundColor, and falls back to opaque black and size 12. When the result is
// false, rec is unchanged.
bool GetFontStyleRecFromCom(TFeskComponent* com, TFontStyleRec& rec) {
  if (!com) return false;
  if (auto* text = qobject_cast<TFeskTextComponent*>(com)) {
    rec.Name = EntityTypeText(TEntityType::rtFontStyle);
    rec.FontSize = text->TextSize();
    rec.FontFamily = text->GetTextFontFamily();
    rec.TextColor = text->TextColor();
    rec.Align = DesignAlignOf(text->GetTextHAlign());
    const QVariant multiple = com->GetComponentPropValue(QStringLiteral("LineSpacingMultiple"));
    rec.LineHeight = multiple.isValid() ? static_cast<int>(RoundHalfEven(multiple.toDouble())) : 0;
    rec.FontStyles = FromFontStyles(text->GetTextFontStyles());
    rec.BackgroundColor = com->Color();
    rec.Text = text->MultilineText();
  } else if (Publishes(com, QStringLiteral("TextFontFamily")) && Publishes(com, QStringLiteral("StylesEnum"))) {
    rec.FontFamily = com->GetComponentPropValue(QStringLiteral("TextFontFamily")).toString();
    const QString styles = com->GetComponentPropValue(QStringLiteral("StylesEnum")).toString();
    rec.FontStyles = 0;
    if (styles.contains(QLatin1String("fsBold"))) rec.FontStyles |= fsBold;
    if (styles.contains(QLatin1String("fsItalic"))) rec.FontStyles |= fsItalic;
    if (styles.contains(QLatin1String("fsUnderline"))) rec.FontStyles |= fsUnderline;
    if (styles.contains(QLatin1String("fsStrikeOut"))) rec.FontStyles |= fsStrikeOut;
    rec.TextColor = Publishes(com, QStringLiteral("TextColor"))
                        ? com->GetComponentPropValue(QStringLiteral("TextColor")).toUInt()
                        : 0xFF000000u;
    rec.FontSize = Publishes(com, QStringLiteral("TextSize"))
                       ? com->GetComponentPropValue(QStringLiteral("TextSize")).toInt()
                       : 12;
    if (Publishes(com, QStringLiteral("Text"))) rec.Text = com->GetComponentPropValue(QStringLiteral("Text")).toString();
  } else {
    return false;
  }
  // Serves both routes: an empty family is replaced with the one ComModelManager gives.
  if (rec.FontFamily.isEmpty()) rec.FontFamily = ComModelManager().GetFontFamily();
  return true;
}

bool GetFontStyleJSONFromCom(TFeskComponent* com, QString& text) {
  TFontStyleRec rec;
  if (!GetFontStyleRecFromCom(com, rec)) return false;
  text = rec.ToJSONString();
  return true;
}

// Packs the whole selection of the parent group, not com alone. A sheet URL of "/p/cat.jpg"
// becomes a GUID plus ".jpg", and the file is stored in the archive under the image folder with
// that same name.
QString DoCreateComponentZIPFile(TFeskComponent* com) {
  if (!com || !com->ParentGroup()) return QString();
  const QString sheet = com->ParentGroup()->GetSelComXmlDataSheets();
  pugi::xml_document doc;
  if (!doc.load_string(sheet.toStdString().c_str())) return QString();
  QList<TLibArchiveFile> files;
  ForEachURL(doc, [&files](pugi::xml_node url) {
    const QString path = QString::fromUtf8(url.text().get());
    // URLs that are empty or do not name an existing local file stay in the sheet as they are.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    const QString name = GetGUID() + SafeExtension(path);
    files.append({QString::fromLatin1(kDesignPackageImageFolder) + name, path, {}});
    // The bare name is stored without its folder, because DoGetComponentXMLStr adds the folder
    // itself when it looks up the entry.
    url.text().set(name.toStdString().c_str());
  });
  // The sheet is turned into text after the walk, since only then does it hold the new names.
  files.prepend({QStringLiteral("index.xml"), QString(), QByteArray::fromStdString(XmlText(doc))});
  QDir().mkpath(GetTempPath());
  const QString zip = GetTempPath() + u'/' + GetGUID() + QStringLiteral(".zip");
  return WriteLibArchive(zip, files) ? zip : QString();
}

QString DoGetComponentXMLStr(const QString& fileName) {
  if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return QString();
  try {
    const TLibArchive archive = TLibArchive::OpenFile(fileName);
    pugi::xml_document doc;
    const QByteArray index = archive.Read(QStringLiteral("index.xml"));
    if (!doc.load_buffer(index.constData(), static_cast<size_t>(index.size()))) return QString();
    // Pictures go to a folder of their own under names the package does not choose.
    const QString folder = GetTempPath() + u'/' + GetGUID() + u'/';
    if (!QDir().mkpath(folder)) return QString();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ForEachURL(doc, [&](pugi::xml_node url) {
      const QString text = QString::fromUtf8(url.text().get());
      if (text.isEmpty()) return;
      QString entry = QString::fromLatin1(kDesignPackageImageFolder) + text;
      // The second lookup covers archives whose entries use a backslash after the folder name;
      // chopped(1) drops the slash that ends the constant.
      if (!archive.Contains(entry)) entry = QString::fromLatin1(kDesignPackageImageFolder).chopped(1) + u'\\' + text;
      // A picture that the archive lacks keeps its URL text, and the rest of the sheet is still
      // processed.
      if (!archive.Contains(entry)) return;
      const QString target = folder + GetGUID() + SafeExtension(text);
      QFile out(target);
      if (!out.open(QIODevice::WriteOnly)) return;
      out.write(archive.Read(entry));
      out.close();
      url.text().set(target.toStdString().c_str());
    });
    return QString::fromStdString(XmlText(doc));
  } catch (const std::exception&) {
    // A std::exception from opening or reading the archive ends as the same empty string as a
    // missing file, which CreateComFromComRes takes as nothing to import.
    return QString();
  }
}

bool DoLoadBitmap(const QString& fileName, QImage& bitmap) {
  if (!QFileInfo::exists(fileName)) return false;
  QImageReader reader(fileName);
  const QSize size = reader.size();
  const int limit = kDesignMaxBitmapSize - 200;
  // A picture whose size the reader cannot tell in advance skips this step and is read at full
  // size.
  if (size.isValid() && (size.width() > limit || size.height() > limit)) {
    // One factor for both sides keeps the proportions. The limit is 8192 - 200 = 7992, so a 15984
    // x 4000 picture gets min(0.5, 1.998) = 0.5 and is read at 7992 x 2000. Rounding down keeps
    // the sides from passing the limit.
    const double scale = std::min(double(limit) / size.width(), double(limit) / size.height());
    reader.setScaledSize(QSize(static_cast<int>(std::floor(size.width() * scale)),
                               static_cast<int>(std::floor(size.height() * scale))));
  }
  const QImage image = reader.read();
  if (image.isNull()) return false;
  bitmap = image;
  return true;
}

}  // namespace tavlo
