/*
 * Checks the parameter records of a document: preview settings that report their changes, project
 * and page records compared by value, and an enterprise's member list. Assign and IsEqual are
 * tested against each other, including the fields that one of them leaves out.
 */
#include <gtest/gtest.h>

#include "core/document_params.h"
#include "support/english_texts.h"

namespace tavlo {
namespace {

TEST(DocumentParams, PreviewSettersNotifyOnlyOnChange) {
  TFeskPreviewParam p;
  EXPECT_FALSE(p.IsDisplayComment());
  EXPECT_EQ(p.ShellDrawMode(), TShellDrawMode::SmNormal);
  EXPECT_EQ(p.ShellOS(), TShellOS::SoIOS);
  int calls = 0;
  p.OnChange = [&](TFeskPreviewParam* sender) {
    EXPECT_EQ(sender, &p);
    ++calls;
  };
  // These three values equal the defaults, so no setter may notify.
  p.SetIsDisplayComment(false);
  p.SetShellOS(TShellOS::SoIOS);
  p.SetBackgroundColor(0);
  EXPECT_EQ(calls, 0);
  p.SetIsDisplayComment(true);
  p.SetShellDrawMode(TShellDrawMode::SmWireframe);
  p.SetBackgroundColor(0xFF000000);
  p.SetIsShowPreviewTools(true);
  EXPECT_EQ(calls, 4);
  // The version is stored without a notification, so the count stays at 4.
  p.SetVersion("2");
  EXPECT_EQ(calls, 4);

  TFeskPreviewParam q;
  q.SetVersion("1");
  int qCalls = 0;
  q.OnChange = [&](TFeskPreviewParam*) { ++qCalls; };
  EXPECT_FALSE(q.IsEqual(p));
  // Assign copies the settings silently and leaves the target's version and subscriber alone;
  // IsEqual ignores the version as well.
  q.Assign(p);
  EXPECT_TRUE(q.IsEqual(p));
  EXPECT_EQ(q.Version(), "1");
  EXPECT_EQ(qCalls, 0);
  q.SetIsDisplayHoverLink(true);
  EXPECT_EQ(qCalls, 1);  // the subscriber stayed
  EXPECT_FALSE(q.IsEqual(p));
}

TEST(DocumentParams, ProjectAndPageParams) {
  TFeskProjectParam a;
  a.ID = "0A5B6F2C-0000-4000-8000-000000000001";
  a.Title = "Shop";
  a.Version = "2.9";
  a.MinAllowVersion = "2.0";
  a.ProjectType = TFeskProjectType::ptTeamProject;
  a.Params = TFeskProjectParams(TFeskPlatform::MtPad, QSizeF(768, 1024));
  a.Params.FProjectTitle = "Shop";
  a.Filename_2_2_8_version = "old";
  TFeskProjectParam b;
  b.Assign(a);
  EXPECT_TRUE(b.IsEqual(a));
  b.Params.FProjectTitle = "Other";  // not part of the record's equality
  EXPECT_TRUE(b.IsEqual(a));
  b.Params.FDefaultFontSize = 13;
  EXPECT_FALSE(b.IsEqual(a));
  // Assigning again undoes the changed title and font size, so the cleared file name is the only
  // difference left.
  b.Assign(a);
  b.Filename_2_2_8_version.clear();
  EXPECT_FALSE(b.IsEqual(a));

  TFeskPageParam p1{};
  p1.Version = p1.MinAllowVersion = "5.3";
  TFeskPageParam p2;
  EXPECT_FALSE(p2.IsEqual(p1));
  p2.Assign(p1);
  EXPECT_TRUE(p2.IsEqual(p1));
}

TEST(DocumentParams, EnterpriseMembers) {
  TFeskEnterpriseParam team;
  team.MemberList.append({"ann@example.com", "Ann", 7, "owner"});
  team.MemberList.append({"bo@example.com", "Bo", 9, "member"});
  // The id 7 appears twice; the lookup goes by list order, and "Ann" wins over "Ann again".
  team.MemberList.append({"ann2@example.com", "Ann again", 7, "member"});
  EXPECT_EQ(team.GetAuthorName(7), "Ann");
  // An unknown author is named in the installed language.
  const struct {
    std::size_t table;
    const char* unknown;
  } languages[] = {{0, "未知"}, {1, "未知"}, {2, "Unknown"}};
  for (const auto& language : languages) {
    InstallMessageStrs(test::BuiltInTable(language.table));
    EXPECT_EQ(team.GetAuthorName(8), QString::fromUtf8(language.unknown)) << language.table;
  }
  // The installed table is shared by the whole program, so it is dropped to keep later tests from
  // inheriting the last language.
  test::ForgetInstalledTexts();
  EXPECT_TRUE(team.HasMember(9));
  EXPECT_FALSE(team.HasMember(0));
}

}  // namespace
}  // namespace tavlo
