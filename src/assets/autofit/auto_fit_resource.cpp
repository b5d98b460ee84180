#include "assets/autofit/auto_fit_resource.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "foundation/errors.h"
#include "foundation/language_manager.h"
#include "foundation/legacy_option.h"
#include "foundation/logger.h"
#include "foundation/named_enum.h"
#include "foundation/peer_json.h"

namespace tavlo {

namespace {

using TFitJson = nlohmann::ordered_json;

// A value that is not a string yields an empty text, since get<std::string>() would throw on it
// and abandon the whole load.
QString FitJsonText(const TFitJson& node) {
  return node.is_string() ? QString::fromStdString(node.get<std::string>()) : QString();
}

// The text of a title object in the language of the moment.
QString FitTitle(const TFitJson& owner, const std::string& lang) {
  // There is no fallback to another language: a title that has "en" but not "jp" comes out empty
  // under "jp".
  const auto title = owner.find("title");
  if (title == owner.end() || !title->is_object()) return {};
  const auto text = title->find(lang);
  return text == title->end() ? QString() : FitJsonText(*text);
}

// An entry's Info: its "items" text of the language, a text under the
// language key directly, or the plain text itself.
QString FitEntryInfo(const TFitJson& value, const std::string& lang) {
  // Three shapes are accepted. With lang "en", a plain string is returned whatever the language,
  // an object with an "items" object is searched for "en" inside it, and any other object is
  // searched for "en" directly.
  if (value.is_string()) return FitJsonText(value);
  if (!value.is_object()) return {};
  const auto items = value.find("items");
  const TFitJson& holder = items != value.end() && items->is_object() ? *items : value;
  const auto text = holder.find(lang);
  return text == holder.end() ? QString() : FitJsonText(*text);
}

// Builds one category from its node. Missing or wrongly typed parts give empty titles or no
// children rather than an error, so the result is never null. Load passes just the two handled
// types; another type throws.
std::unique_ptr<TResourceCategory> MakeFitCategory(TAutoFitType AType, const TFitJson& node,
                                                   const std::string& lang) {
  std::unique_ptr<TResourceCategory> result;
  const auto items = node.find("items");
  const bool hasItems = items != node.end() && items->is_object();
  if (AType == TAutoFitType::ftText) {
    auto text = std::make_unique<TStringResourceCategory>();
    // The children follow the order of this list, not that of the file. Kinds the file lacks are
    // skipped, so a position in Items does not identify a kind; look it up with GetItem.
    for (const TAutoFitTextDataType kind : {TAutoFitTextDataType::dtPeopleName, TAutoFitTextDataType::dtDates,
                                            TAutoFitTextDataType::dtEmail, TAutoFitTextDataType::dtText}) {
      if (!hasItems) break;
      const auto child = items->find(EnumNames<TAutoFitTextDataType>()[static_cast<int>(kind)].toStdString());
      if (child == items->end() || !child->is_object()) continue;
      auto sub = std::make_unique<TStringResourceChildCategory>();
      sub->StringDateType = kind;
      sub->Title = FitTitle(*child, lang);
      const auto entries = child->find("items");
      if (entries != child->end() && entries->is_object()) {
        // ordered_json iterates in file order, so the entries keep the order in which the file
        // lists them.
        for (auto entry = entries->begin(); entry != entries->end(); ++entry) {
          auto info = std::make_unique<TStringResourceAdditionlInfo>();
          const QString key = QString::fromStdString(entry.key());
          // For names the key is stored as an int, the index of the entry's name in the enum's
          // name table; indexOf gives -1 for an unknown name and max lifts that to 0. GetItem
          // chooses its comparison by this stored type.
          if (kind == TAutoFitTextDataType::dtPeopleName) {
            // Any other name counts as ptMale.
            info->AdditionlInfo = std::max(0, static_cast<int>(EnumNames<TAutoFitPeopleNameType>().indexOf(key)));
          } else {
            info->AdditionlInfo = key;
          }
          info->Title = entry->is_object() ? FitTitle(*entry, lang) : QString();
          info->Info = FitEntryInfo(*entry, lang);
          sub->Items.push_back(std::move(info));
        }
      }
      text->Items.push_back(std::move(sub));
    }
    result = std::move(text);
  } else if (AType == TAutoFitType::ftImage) {
    auto image = std::make_unique<TImageResourceCategory>();
    if (hasItems) {
      for (auto entry = items->begin(); entry != items->end(); ++entry) {
        auto sub = std::make_unique<TImageResourceChildCategory>();
        sub->Category = QString::fromStdString(entry.key());
        sub->Title = entry->is_object() ? FitTitle(*entry, lang) : QString();
        image->Items.push_back(std::move(sub));
      }
    }
    result = std::move(image);
  } else {
    throw EOlvarError(QStringLiteral("No match FitType"));
  }
  result->Title = FitTitle(node, lang);
  return result;
}

std::unique_ptr<TAutoFitCategorys>& FitCategorysSlot() {
  static std::unique_ptr<TAutoFitCategorys> slot;
  return slot;
}

}  // namespace

// The result doubles as the key looked up in the file's title and info objects, so it must match
// the spelling there: Japanese is "jp", not "ja". The language code decides first; the locale is
// consulted when the code is neither Chinese nor Japanese.
QString GetStringResourceKey() {
  switch (GetLanguageManager().CurrentLanguageCode()) {
    case TFeskLangCode::zh_CN:
    case TFeskLangCode::zh_TW:
      return QStringLiteral("zh");
    case TFeskLangCode::ja_JP:
      return QStringLiteral("jp");
    default:
      break;
  }
  switch (GetLanguageManager().CurrentLocale()) {
    case TFeskLanguageLocale::mslChinese:
      return QStringLiteral("zh");
    case TFeskLanguageLocale::mslJapanese:
      return QStringLiteral("jp");
    default:
      return QStringLiteral("en");
  }
}

TStringResourceAdditionlInfo* TStringResourceChildCategory::GetItem(const QVariant& AKey) const {
  for (const auto& item : Items) {
    const QVariant& key = item->AdditionlInfo;
    // An integer key is compared as a number, so a stored 1 matches both 1 and "1". The canConvert
    // test turns away types with no conversion to int, whose toInt would give 0 and match the
    // first enum value. Other keys are compared as text, case included.
    const bool same = key.typeId() == QMetaType::Int ? key.toInt() == AKey.toInt() && AKey.canConvert<int>()
                                                     : key.toString() == AKey.toString();
    if (same) return item.get();
  }
  return nullptr;
}

TStringResourceChildCategory* TStringResourceCategory::GetItem(TAutoFitTextDataType AType) const {
  for (const auto& item : Items) {
    // The cast is unchecked and relies on MakeFitCategory putting nothing but
    // TStringResourceChildCategory objects into a text category.
    auto* child = static_cast<TStringResourceChildCategory*>(item.get());
    if (child->StringDateType == AType) return child;
  }
  return nullptr;
}

TAutoFitCategorys::TAutoFitCategorys(QString AResourceConfigFile)
    : FResourceConfigFile(std::move(AResourceConfigFile)) {
  Load();
}

TAutoFitCategorys& TAutoFitCategorys::I() {
  std::unique_ptr<TAutoFitCategorys>& slot = FitCategorysSlot();
  // Constructing the instance loads the file at once, so the first call does disk work; after
  // Reset the next call reads the file afresh.
  if (!slot) slot = std::make_unique<TAutoFitCategorys>(GetAutoFitResourcePath() + QStringLiteral("/resource.cfg"));
  return *slot;
}

void TAutoFitCategorys::Reset() { FitCategorysSlot().reset(); }

void TAutoFitCategorys::Reload() { Load(); }

QString TAutoFitCategorys::ImageFolder() const {
  // Derived from the location of the configuration file, so an instance built on another file
  // looks for its pictures beside that file.
  return QFileInfo(FResourceConfigFile).absolutePath() + QStringLiteral("/image");
}

TResourceCategory* TAutoFitCategorys::GetResourceCfg(TAutoFitType AType) const {
  const auto found = FCfg.find(AType);
  return found == FCfg.end() ? nullptr : found->second.get();
}

void TAutoFitCategorys::Load() {
  // The old tree goes before anything is read, so pointers from GetResourceCfg are invalid after
  // this line even when the load then fails.
  FCfg.clear();
  QFile file(FResourceConfigFile);
  if (!file.exists()) return;
  try {
    if (!file.open(QIODevice::ReadOnly)) throw EOlvarError(QStringLiteral("cannot read ") + FResourceConfigFile);
    const QByteArray bytes = file.readAll();
    const TFitJson root = ParsePeerJson<TFitJson>(bytes);
    if (!root.is_object()) throw EOlvarError(QStringLiteral("resource.cfg is not an object"));
    const auto version = root.find("version");
    if (version != root.end() && version->is_number_integer()) FVersion = version->get<int>();
    const std::string lang = GetStringResourceKey().toStdString();
    const auto categorys = root.find("categorys");
    if (categorys != root.end() && categorys->is_object()) {
      for (const TAutoFitType type : {TAutoFitType::ftText, TAutoFitType::ftImage}) {
        const auto node = categorys->find(EnumNames<TAutoFitType>()[static_cast<int>(type)].toStdString());
        // A category that is absent or not an object gets no map entry, which GetResourceCfg
        // reports as null and GetCount leaves out.
        if (node == categorys->end() || !node->is_object()) continue;
        FCfg[type] = MakeFitCategory(type, *node, lang);
      }
    }
    // Reached when the whole file has been read, so a file without "categorys" still counts as
    // loaded.
    FIsLoaded = true;
  } catch (const std::exception& e) {
    FVersion = 0;
    // Drops a category that was already stored when a later one failed, so a partly read file
    // never shows up as a partial tree.
    FCfg.clear();
    TLogger::GetInstance().Error(QStringLiteral("auto-fit resource load error: ") + QString::fromUtf8(e.what()));
  }
}

// Parses the file again instead of writing out the tree, because the tree holds the texts of one
// language and would lose the others. A missing, unreadable or unparsable file is left as it is
// without an error; a failed write throws.
void TAutoFitCategorys::Resave(int ANewVersion) {
  QFile file(FResourceConfigFile);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  file.close();
  TFitJson root = ParsePeerJsonOrDiscarded<TFitJson>(bytes);
  if (!root.is_object()) return;
  // An existing "version" keeps its place among the keys and a new one is appended, as
  // ordered_json preserves insertion order.
  root["version"] = ANewVersion;
  const std::string text = root.dump(2, ' ', false);
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
  // leaves the previous file in place.
  QSaveFile out(FResourceConfigFile);
  if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
      !out.commit()) {
    throw EOlvarError(QStringLiteral("cannot write ") + FResourceConfigFile);
  }
  // Updated after the commit, so the version in memory does not run ahead of the file when writing
  // throws.
  FVersion = ANewVersion;
}

}  // namespace tavlo
