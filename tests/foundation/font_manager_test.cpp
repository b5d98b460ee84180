/*
 * Pins the rules of the font catalogue, first with a fake loader whose families are fixed, then
 * with the fonts installed on the machine through Qt. In both cases Load gathers the family names,
 * and a family's faces are then looked up by name, with simulated styles filling the gaps. The
 * fake supplies the awkward input: duplicates, a family without faces and one that cannot be
 * enumerated. A separate test covers comparing, copying and printing a single face.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <map>

#include "foundation/font_manager.h"

using namespace tavlo;

namespace {

struct TFace {
  QString fullName;
  QString style;
  int weight;
  bool italic;
};

// A font source with fixed families, for the catalogue's own rules.
class TFakeLoader : public TFamilyLoader {
 public:
  QString GetDefaultFamily() override { return "Trio"; }
  void GetAvailableFontFamilies(QStringList& AList) override {
    // Unsorted, with Trio twice and an @ name, so the expected list proves sorting, removal of
    // duplicates and dropping of the @ entry.
    AList << "Zeta" << "alpha" << "Trio" << "@Trio" << "Light Only" << "Trio" << "Beta";
  }
  void GetAvailableFamilyMembers(const QString& AFamily, std::vector<std::unique_ptr<TFontInfo>>& AList) override {
    static const std::map<QString, std::vector<TFace>> faces = {
        {"Trio",
         {{"Trio Bold", "Bold", 700, false},
          {"Trio Italic", "Italic", 400, true},
          {"Trio", "Regular", 400, false},
          {"Trio Italic", "Italic", 400, true},  // the same face for another character set
          {"Trio Italic", "Italic", 400, true}}},
        {"Light Only", {{"Light Only-Light", "Light", 300, false}}},
        {"Zeta", {}},
    };
    const auto it = faces.find(AFamily);
    // Beta and alpha are listed but have no entry, so they throw, whereas Zeta has an empty entry
    // and succeeds with no faces.
    if (it == faces.end()) throw std::runtime_error("cannot enumerate");
    for (const TFace& f : it->second) AddFace(AList, AFamily, f.fullName, f.style, f.weight, f.italic);
  }
};

QStringList Describe(const TFontFamilyMember& member) {
  QStringList out;
  for (const auto& f : member.List()) {
    out << QStringLiteral("%1/%2%3%4%5%6")
               .arg(f->StyleName)
               .arg(f->Weight)
               .arg(f->IsBold ? " B" : "")
               .arg(f->IsItalic ? " I" : "")
               .arg(f->IsUser ? " sim" : "")
               .arg(f->IsDefault ? " def" : "");
  }
  return out;
}

}  // namespace

TEST(FontManager, FacesInOrderWithSimulatedStylesAndDefaults) {
  TFontManager manager;
  // The factory must be set before Load, which takes the family names from the loader.
  manager.SetLoaderFactory([] { return std::make_unique<TFakeLoader>(); });
  manager.Load();
  // The order is case-sensitive: capitals sort before small letters, so alpha follows Zeta.
  EXPECT_EQ(manager.AvailableFamilies(), QStringList({"Beta", "Light Only", "Trio", "Zeta", "alpha"}));
  ASSERT_NE(manager.DefaultFamilyMember(), nullptr);
  EXPECT_EQ(manager.DefaultFamilyMember()->Family(), "Trio");

  TFontFamilyMember* trio = manager.FindFamilyMember("Trio");
  ASSERT_EQ(trio, manager.DefaultFamilyMember());
  // The three equal Italic entries become one, and Bold Italic is the one style simulated because
  // the other three are installed. Both 400 faces carry the default flag.
  EXPECT_EQ(Describe(*trio), QStringList({"Regular/400 def", "Italic/400 I def", "Bold/700 B",
                                          "Bold Italic/700 B I sim"}));
  EXPECT_EQ(trio->GetDefault()->StyleName, "Regular");
  EXPECT_EQ(trio->WeightStyles(), QStringList({"Regular", "Italic", "Bold", "Bold Italic"}));
  // Underline does not take part in the match, so italic with underline still finds the plain
  // Italic face.
  EXPECT_EQ(trio->GetFontInfoByStyle({TFontStyle::fsItalic, TFontStyle::fsUnderline})->StyleName, "Italic");
  EXPECT_EQ(trio->GetFontInfoByWeightStyle("bold"), nullptr);
  EXPECT_TRUE(trio->IsContainFontStyle(TFontStyle::fsBold));
  EXPECT_EQ(trio->List().back()->DisplayName, "Trio_&_Bold Italic");

  TFontFamilyMember* light = manager.FindFamilyMember("Light Only");
  ASSERT_NE(light, nullptr);
  // Simulated faces follow the installed one in a fixed order, not by weight: Bold at 700 stands
  // before Italic at 400. The installed Light stays the default even though a simulated Regular
  // exists.
  EXPECT_EQ(Describe(*light), QStringList({"Light/300 def", "Regular/400 sim", "Bold/700 B sim",
                                           "Italic/400 I sim", "Bold Italic/700 B I sim"}));
  EXPECT_EQ(light->GetDefault(), light->List().front().get());
  EXPECT_EQ(manager.FindFamilyMember("Light Only"), light);  // cached

  // A family without installed faces still gets the four simulated ones.
  TFontFamilyMember* zeta = manager.FindFamilyMember("Zeta");
  ASSERT_NE(zeta, nullptr);
  EXPECT_EQ(zeta->GetDefault()->StyleName, "Regular");

  EXPECT_EQ(manager.FindFamilyMember("trio"), nullptr);
  EXPECT_FALSE(manager.ContainFamily("trio"));
  EXPECT_EQ(manager.FindFamilyMember("Beta"), nullptr);  // enumeration fails: nothing cached
  EXPECT_EQ(manager.FindFamilyMember("@Trio"), nullptr);
  manager.Clear();
  EXPECT_TRUE(manager.AvailableFamilies().isEmpty());
  EXPECT_EQ(manager.DefaultFamilyMember(), nullptr);
}

TEST(FontManager, FontInfoCompareCopyAndText) {
  TFontInfo a;
  a.Family = "F";
  a.StyleName = "Bold";
  a.Weight = 700;
  a.IsBold = true;
  a.DisplayName = "F Bold";
  TFontInfo b;
  b.Assign(&a);
  // The default flag is left out of the comparison, while the simulated flag set below counts.
  b.IsDefault = true;
  EXPECT_TRUE(a.IsEqual(&b));
  b.IsUser = true;
  EXPECT_FALSE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(nullptr));
  // Assigning null leaves the fields as they were.
  b.Assign(nullptr);
  EXPECT_EQ(b.Family, "F");
  // Unset text fields keep their places, hence the two blanks between F and Bold.
  EXPECT_EQ(a.ToString(), "F, , , Bold, 700, True, False, F Bold");
}

TEST(FontManager, InstalledFamiliesThroughQt) {
  TFontManager& manager = GetFontManager();
  manager.Load();
  const QStringList families = manager.AvailableFamilies();
  ASSERT_FALSE(families.isEmpty());
  QStringList sorted = families;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(families, sorted);
  // removeDuplicates returns how many entries it removed and changes its list, so it works on a
  // temporary copy.
  EXPECT_EQ(QStringList(families).removeDuplicates(), 0);

  const QString family = QStringLiteral("DejaVu Sans");
  // This family must be installed where the tests run; without it the test fails rather than being
  // skipped.
  ASSERT_TRUE(manager.ContainFamily(family));
  TFontFamilyMember* member = manager.FindFamilyMember(family);
  ASSERT_NE(member, nullptr);
  const QStringList styles = QFontDatabase::styles(family);
  for (const QString& style : styles) {
    const TFontInfo* face = member->GetFontInfoByWeightStyle(style);
    ASSERT_NE(face, nullptr) << style.toStdString();
    EXPECT_FALSE(face->IsUser);
    EXPECT_EQ(face->Weight, QFontDatabase::weight(family, style));
  }
  for (size_t i = 1; i < member->List().size(); ++i) {
    const TFontInfo& prev = *member->List()[i - 1];
    const TFontInfo& cur = *member->List()[i];
    // Weights are compared between installed neighbours alone, because simulated faces are not
    // sorted by weight.
    if (!prev.IsUser && !cur.IsUser) {
      EXPECT_LE(prev.Weight, cur.Weight);
    }
    if (prev.IsUser) {
      EXPECT_TRUE(cur.IsUser);  // simulated faces come last
    }
  }
  // Holds whether the family has a bold italic face or gets a simulated one.
  EXPECT_NE(member->GetFontInfoByStyle({TFontStyle::fsBold, TFontStyle::fsItalic}), nullptr);
  EXPECT_FALSE(member->GetDefault()->IsUser);
}
