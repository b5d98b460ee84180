/*
 * Keeps a catalogue of font families and reads the faces of a family only when it is first looked
 * up. Load takes the family names from a loader and resolves the default family; FindFamilyMember
 * then creates a member, lets a loader fill its face list and has Prepare put that list in order.
 * The style lookups rely on the order and flags Prepare leaves behind. The manager owns the
 * members, so Clear and Load invalidate the member and face pointers handed out before.
 */
#include "foundation/font_manager.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>

#include "foundation/errors.h"
#include "foundation/int_text.h"

namespace tavlo {

// ---- TFontInfo ----

void TFontInfo::Assign(const TFontInfo* AFontInfo) {
  // Null leaves the face as it was instead of clearing it.
  if (AFontInfo != nullptr && AFontInfo != this) *this = *AFontInfo;
}

bool TFontInfo::IsEqual(const TFontInfo* AFontInfo) const {
  return AFontInfo != nullptr && Family == AFontInfo->Family && Family2 == AFontInfo->Family2 &&
         DisplayName == AFontInfo->DisplayName && PostScript == AFontInfo->PostScript &&
         StyleName == AFontInfo->StyleName && Weight == AFontInfo->Weight && IsBold == AFontInfo->IsBold &&
         IsItalic == AFontInfo->IsItalic && IsUser == AFontInfo->IsUser;
}

// Empty fields keep their separators, so positions are fixed: a bold face may read "Arial, , ,
// Bold, 700, True, False, Arial Bold".
QString TFontInfo::ToString() const {
  auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
  return QStringList({Family, Family2, PostScript, StyleName, QString::number(Weight), b(IsBold), b(IsItalic),
                      DisplayName})
      .join(QStringLiteral(", "));
}

// ---- TFontFamilyMember ----

TFontInfo* TFontFamilyMember::GetDefault() const {
  // Must come before front(), which is undefined on an empty vector.
  if (FList.empty()) throw EAssertionFailed(QStringLiteral("Font family without faces: %1").arg(FFamily));
  for (const auto& face : FList) {
    if (face->IsDefault) return face.get();
  }
  return FList.front().get();
}

TFontInfo* TFontFamilyMember::GetFontInfoByStyle(const TFontStyles& AStyles) const {
  // Both flags have to match, so an empty set asks for an upright face that is not bold. With the
  // faces sorted by weight the lightest match wins: Light 300 comes before Regular 400.
  const bool bold = AStyles.Contains(TFontStyle::fsBold);
  const bool italic = AStyles.Contains(TFontStyle::fsItalic);
  for (const auto& face : FList) {
    if (face->IsBold == bold && face->IsItalic == italic) return face.get();
  }
  return nullptr;
}

TFontInfo* TFontFamilyMember::GetFontInfoByWeightStyle(const QString& AWeightStyle) const {
  for (const auto& face : FList) {
    if (face->StyleName == AWeightStyle) return face.get();
  }
  return nullptr;
}

bool TFontFamilyMember::IsContainFontStyle(TFontStyle AStyle) const {
  // The set holds one style, so asking for fsBold needs a bold upright face; a Bold Italic face
  // alone does not count.
  return GetFontInfoByStyle(TFontStyles{AStyle}) != nullptr;
}

// The steps build on one another: simulated faces are appended after the sort and so follow the
// installed ones, the style names are listed once the list is complete, and the default is chosen
// last. The loader must have filled the list before this runs.
void TFontFamilyMember::Prepare() {
  // Insertion sort: the order below is not a strict weak ordering for every set
  // of style names, so std::sort must not see it.
  auto before = [](const TFontInfo& a, const TFontInfo& b) {
    if (a.Weight != b.Weight) return a.Weight < b.Weight;
    const bool aRegular = a.StyleName.startsWith(QStringLiteral("Regular"));
    const bool bRegular = b.StyleName.startsWith(QStringLiteral("Regular"));
    const bool aItalic = a.StyleName.startsWith(QStringLiteral("Italic"));
    const bool bItalic = b.StyleName.startsWith(QStringLiteral("Italic"));
    // This rule can form a cycle at equal weight: by text "Italic" precedes "Medium" and "Medium"
    // precedes "Regular", yet here Regular precedes Italic.
    if (aRegular && bItalic) return true;
    if (aItalic && bRegular) return false;
    return a.StyleName < b.StyleName;
  };
  for (size_t i = 1; i < FList.size(); ++i) {
    // Swapping exchanges only the owning pointers, so the faces themselves stay at their
    // addresses. Testing j > 0 first keeps j - 1 inside the list.
    for (size_t j = i; j > 0 && before(*FList[j], *FList[j - 1]); --j) std::swap(FList[j], FList[j - 1]);
  }

  struct TBasic {
    const char* name;
    int weight;
    bool bold;
    bool italic;
  };
  // Missing faces are appended in this order: a family with only Regular 400 gains Bold, Italic
  // and Bold Italic.
  constexpr TBasic kBasics[] = {
      {"Regular", 400, false, false}, {"Bold", 700, true, false},
      {"Italic", 400, false, true},   {"Bold Italic", 700, true, true}};
  for (const TBasic& basic : kBasics) {
    TFontStyles styles;
    if (basic.bold && basic.italic) {
      styles = TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic};
    } else if (basic.bold) {
      styles = TFontStyles{TFontStyle::fsBold};
    } else if (basic.italic) {
      styles = TFontStyles{TFontStyle::fsItalic};
    }
    // A light or heavy upright face does not stand in for the regular one.
    const TFontInfo* found = GetFontInfoByStyle(styles);
    if (!basic.bold && !basic.italic) {
      // Drops the match by style and demands weight 400 exactly. A family of Light 300 and Black
      // 900 therefore still gains a simulated Regular.
      found = nullptr;
      for (const auto& face : FList) {
        if (!face->IsBold && !face->IsItalic && face->Weight == 400) found = face.get();
      }
    }
    if (found != nullptr) continue;
    auto face = std::make_unique<TFontInfo>();
    face->Family = FFamily;
    face->StyleName = QString::fromLatin1(basic.name);
    face->DisplayName = FFamily + QStringLiteral("_&_") + face->StyleName;
    face->Weight = basic.weight;
    face->IsBold = basic.bold;
    face->IsItalic = basic.italic;
    // Marks the face as simulated, which keeps it from becoming the default while an installed
    // face exists.
    face->IsUser = true;
    FList.push_back(std::move(face));
  }

  FWeigthStyles.clear();
  // Built after the additions, so entry i names the face at index i.
  for (const auto& face : FList) FWeigthStyles.append(face->StyleName);

  if (FList.empty()) throw EAssertionFailed(QStringLiteral("Font family without faces: %1").arg(FFamily));
  bool marked = false;
  for (const auto& face : FList) {
    // Several faces can be marked, such as Regular and Italic at 400; GetDefault returns the
    // first, which the sort made Regular.
    face->IsDefault = !face->IsUser && face->Weight == 400;
    marked = marked || face->IsDefault;
  }
  // Without an installed face of weight 400 the first installed one, which is the lightest,
  // becomes the default.
  if (!marked) {
    for (const auto& face : FList) {
      if (!face->IsUser) {
        face->IsDefault = true;
        marked = true;
        break;
      }
    }
  }
  // Reached when the loader supplied no faces; the front one is then the simulated Regular.
  if (!marked) FList.front()->IsDefault = true;
}

// ---- loaders ----

void TFamilyLoader::AddFace(std::vector<std::unique_ptr<TFontInfo>>& AList, const QString& Family,
                            const QString& FullName, const QString& SystemStyle, int Weight, bool Italic) {
  auto face = std::make_unique<TFontInfo>();
  face->Family = Family;
  face->DisplayName = FullName;
  QString style;
  // Cuts six characters whatever the family is, so "Roboto Condensed Bold" gives "Condensed Bold"
  // even for the family "Roboto Condensed".
  if (FullName.startsWith(QStringLiteral("Roboto"))) {
    style = TrimBlanks(FullName.mid(6));
  } else if (FullName.startsWith(Family, Qt::CaseInsensitive)) {
    style = TrimBlanks(FullName.mid(Family.size()));
  }
  // "Arial-Bold" leaves "-Bold" after the family name is cut, and this makes it "Bold".
  if (style.startsWith(u'-')) style.remove(0, 1);
  if (style.isEmpty()) style = SystemStyle;
  face->StyleName = style;
  face->Weight = Weight;
  face->IsItalic = Italic;
  // Boldness comes from the style name, not the weight: "SemiBold" at 600 counts as bold, "Black"
  // at 900 does not.
  face->IsBold = style.contains(QStringLiteral("Bold"));
  for (auto it = AList.rbegin(); it != AList.rend(); ++it) {
    if ((*it)->IsEqual(face.get())) return;
  }
  AList.push_back(std::move(face));
}

QString TQtFamilyLoader::GetDefaultFamily() {
  // Qt's font database needs a running GUI application. The empty name returned without one leads
  // to no default family unless the list holds an empty name.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return QString();
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

void TQtFamilyLoader::GetAvailableFontFamilies(QStringList& AList) {
  for (const QString& family : QFontDatabase::families()) {
    // On Windows a leading @ marks the variant of a font for vertical writing.
    if (family.startsWith(u'@') || AList.contains(family)) continue;
    AList.append(family);
  }
}

void TQtFamilyLoader::GetAvailableFamilyMembers(const QString& AFamily,
                                                std::vector<std::unique_ptr<TFontInfo>>& AList) {
  for (const QString& style : QFontDatabase::styles(AFamily)) {
    AddFace(AList, AFamily, AFamily + u' ' + style, style, QFontDatabase::weight(AFamily, style),
            QFontDatabase::italic(AFamily, style));
  }
}

// ---- TFontManager ----

TFontManager::TFontManager() = default;
TFontManager::~TFontManager() = default;

std::unique_ptr<TFamilyLoader> TFontManager::MakeLoader() const {
  return FLoaderFactory ? FLoaderFactory() : std::make_unique<TQtFamilyLoader>();
}

// Members already loaded stay cached from the earlier source until Load or Clear runs.
void TFontManager::SetLoaderFactory(TLoaderFactory Factory) { FLoaderFactory = std::move(Factory); }

void TFontManager::Clear() {
  FFamilyList.clear();
  // This pointer and the hash own nothing, so they are emptied before the members they point to
  // are freed.
  FDefaultFamilyMember = nullptr;
  FFamilyMembers.clear();
  FOwnedMembers.clear();
}

void TFontManager::Load() {
  Clear();
  std::unique_ptr<TFamilyLoader> loader = MakeLoader();
  loader->GetAvailableFontFamilies(FFamilyList);
  // Filters again because a loader from a custom factory need not drop these names or duplicates
  // itself.
  FFamilyList.removeIf([](const QString& f) { return f.startsWith(u'@'); });
  FFamilyList.removeDuplicates();
  std::sort(FFamilyList.begin(), FFamilyList.end());
  // The list has to be filled first, since FindFamilyMember refuses a name that is not in it. The
  // default family is thus loaded at once, the others on demand.
  FDefaultFamilyMember = FindFamilyMember(loader->GetDefaultFamily());
}

TFontFamilyMember* TFontManager::FindFamilyMember(const QString& AFamily) {
  if (FDefaultFamilyMember != nullptr && FDefaultFamilyMember->Family() == AFamily) return FDefaultFamilyMember;
  if (TFontFamilyMember* cached = FFamilyMembers.value(AFamily, nullptr)) return cached;
  if (!FFamilyList.contains(AFamily)) return nullptr;
  auto member = std::make_unique<TFontFamilyMember>(AFamily);
  try {
    std::unique_ptr<TFamilyLoader> loader = MakeLoader();
    loader->GetAvailableFamilyMembers(AFamily, member->List());
    member->Prepare();
  } catch (const std::exception&) {
    // The half-built member is freed and nothing is cached, so the next lookup of this family
    // tries again.
    return nullptr;
  }
  // Taken before the move empties member. The object lives on the heap, so the pointer stays valid
  // when FOwnedMembers grows.
  TFontFamilyMember* result = member.get();
  FOwnedMembers.push_back(std::move(member));
  FFamilyMembers.insert(AFamily, result);
  return result;
}

bool TFontManager::ContainFamily(const QString& AFamily) const { return FFamilyList.contains(AFamily); }

TFontManager& GetFontManager() {
  // Created on the first call and empty until Load is called.
  static TFontManager manager;
  return manager;
}

}  // namespace tavlo
