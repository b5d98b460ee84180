// Converting the open personal project into a team project, and a team
// project container back into a personal one.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <pugixml.hpp>

#include "foundation/app_option.h"
#include "team_members_fixture.h"

namespace tavlo {
namespace {

// Member A works here with a personal project in a team setting: the team services and the
// recording UI come from the base fixture, while the project type is switched to personal before
// each test. Tests compare against the file's bytes and ID as OpenPersonal noted them before any
// conversion.
class TeamConversionTest : public TeamMembersFixture {
 protected:
  void SetUp() override {
    TeamMembersFixture::SetUp();
    // Turn sets the project type to team, so the personal type has to be set after it.
    Turn(a);
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    // Both prompts start switched on, so the first conversion of a test has to ask; a ticked box
    // is then visible as a change to false.
    GetAppOption().IsPromptUpdateToTeamFile = true;
    GetAppOption().IsPromptUpdateToTeamFileSucceed = true;
  }
  // The personal project "Shop", open.
  void OpenPersonal() {
    personal = MakeProject(QStringLiteral("Shop"));
    personalBytes = test::ReadAll(personal);
    managerA = NewManager();
    ASSERT_TRUE(managerA->OpenProject(nullptr, nullptr, personal, false));
    ASSERT_FALSE(managerA->GetIsTeamProject());
    personalID = managerA->GetID();
  }
  // The returned node is a handle into ADoc, so the caller keeps the document alive for as long as
  // it uses the node.
  static pugi::xml_node Root(pugi::xml_document& ADoc, const QByteArray& AContainer) {
    TFeskDocument::ParseIndex(ADoc, test::TeamServiceStandIn::Entries(AContainer).value(TFeskDocument::kIndexEntry));
    return ADoc.document_element();
  }

  QString personal, personalID;
  QByteArray personalBytes;
};

TEST_F(TeamConversionTest, APersonalProjectBecomesATeamCopyAndItsFileStaysAsItWas) {
  OpenPersonal();
  // The recording UI answers yes by default; the ticked box makes it also clear the ask-again flag
  // of both prompts, which is how the two options end up false.
  ui.tickBox = true;
  Helper(*managerA)->EnterpriseUpdateToTeamFile(true);
  // The list is compared in order: the question comes before the conversion, the notice of success
  // after it.
  EXPECT_EQ(ui.prompts, (QStringList{Msg(TFeskMessageID::msgEnterpriseProjectHelperProjectUpdateToTeamFileHint),
                                     Msg(TFeskMessageID::msgEnterpriseProjectHelperProjectUpdateSucceedHint)}));
  EXPECT_FALSE(GetAppOption().IsPromptUpdateToTeamFile);
  EXPECT_FALSE(GetAppOption().IsPromptUpdateToTeamFileSucceed);
  EXPECT_FALSE(Helper(*managerA)->IsVeilShown());
  EXPECT_EQ(test::ReadAll(personal), personalBytes);

  ASSERT_TRUE(managerA->GetIsTeamProject());
  const QString newID = managerA->GetID();
  EXPECT_NE(newID, personalID);
  const QFileInfo copy(managerA->FileName());
  EXPECT_EQ(copy.absolutePath(), QFileInfo(TeamCopiesFolder()).absoluteFilePath());
  EXPECT_EQ(copy.fileName(), QStringLiteral("Shop_%1_.tvlt").arg(newID));
  const TFeskEnterpriseParam& team = managerA->GetDocument()->EnterpriseParams();
  // An empty SyncID marks a project that has not been uploaded yet. The author is 11, the user ID
  // of member A, and the pages start at sync version 0.
  EXPECT_TRUE(team.SyncID.isEmpty());
  EXPECT_EQ(team.Author, 11);
  EXPECT_TRUE(team.IsModified);
  for (TFeskPage* page : managerA->GetDocument()->GetAllPages()) {
    EXPECT_EQ(page->Author(), 11);
    EXPECT_EQ(page->SyncVersion(), 0);
  }
  pugi::xml_document index;
  EXPECT_TRUE(Root(index, test::ReadAll(copy.filePath())).child("enterprise"));

  // The next conversion asks nothing: both boxes were ticked.
  ui.prompts.clear();
  // Without this reset the next line would build the second manager while the first still exists,
  // because an assignment destroys the old object last.
  managerA.reset();
  managerA = NewManager();
  SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
  ASSERT_TRUE(managerA->OpenProject(nullptr, nullptr, personal, false));
  Helper(*managerA)->EnterpriseUpdateToTeamFile(true);
  EXPECT_TRUE(ui.prompts.isEmpty());
  EXPECT_TRUE(managerA->GetIsTeamProject());
}

TEST_F(TeamConversionTest, NoAndANeverSavedProjectChangeNothing) {
  OpenPersonal();
  // The first half covers a refused question: the manager must keep its file and its personal
  // type.
  ui.answerYes = false;
  Helper(*managerA)->EnterpriseUpdateToTeamFile(true);
  EXPECT_FALSE(managerA->GetIsTeamProject());
  EXPECT_EQ(managerA->FileName(), personal);
  EXPECT_FALSE(Helper(*managerA)->IsVeilShown());
  managerA.reset();

  managerA = NewManager();
  ASSERT_TRUE(managerA->CreateNew(nullptr, nullptr, WebParams()));
  // The answer is still No from above, so the toast does not depend on a yes: a project without a
  // file is turned away by itself.
  Helper(*managerA)->EnterpriseUpdateToTeamFile(true);
  EXPECT_EQ(ui.toasts, QStringList{Msg(TFeskMessageID::msgCloudSyncIsNewProjectAlert)});
  EXPECT_FALSE(managerA->GetIsTeamProject());
  EXPECT_TRUE(managerA->FileName().isEmpty());
}

// The copies folder cannot be written: the personal project is open again from its
// unchanged file, and a later Save writes no team data into it.
TEST_F(TeamConversionTest, AFailedSaveLeavesThePersonalProjectOpenAndUnchanged) {
  OpenPersonal();
  // A file where the folder belongs stops the write for every user, root too.
  QDir(TeamCopiesFolder()).removeRecursively();
  // The folder had to go first, since a file cannot be created under the name of an existing
  // folder.
  test::WriteAll(TeamCopiesFolder(), "not a folder");
  Helper(*managerA)->EnterpriseUpdateToTeamFile(true);
  EXPECT_FALSE(Helper(*managerA)->IsVeilShown());
  // Any one of the three channels will do; the test fails only if the factory, the dialogs and the
  // UI all stayed silent.
  EXPECT_FALSE(factory.alerts.isEmpty() && dialogs.log.isEmpty() && ui.alerts.isEmpty()) << "the failure is told";
  EXPECT_EQ(managerA->FileName(), personal);
  ASSERT_NE(managerA->GetDocument(), nullptr);
  EXPECT_FALSE(managerA->GetIsTeamProject());
  EXPECT_EQ(managerA->GetID(), personalID);
  EXPECT_EQ(test::ReadAll(personal), personalBytes);
  EXPECT_EQ(test::ReadAll(TeamCopiesFolder()), "not a folder");

  // An edit plus the modified flag give the Save below something to write, so the check of the
  // file is made on newly written bytes.
  managerA->GetDocument()->GetMainModule()->SetTitle(QStringLiteral("Shop again"));
  managerA->GetDocument()->SetIsModified(true);
  ASSERT_TRUE(managerA->Save());
  pugi::xml_document index;
  EXPECT_FALSE(Root(index, test::ReadAll(personal)).child("enterprise"));
  EXPECT_EQ(QString::fromUtf8(index.document_element().attribute("ID").value()), personalID);
}

TEST_F(TeamConversionTest, ATeamStreamExportsAsAPersonalProject) {
  UploadShop();
  const QByteArray team = test::ReadAll(managerA->FileName());
  const QString teamID = managerA->GetID();
  for (const bool renew : {false, true}) {
    SCOPED_TRACE(renew ? "new ID" : "ID kept");
    const std::optional<QByteArray> result = TProjectHelper::TeamProjectExportPersonalProject(team, renew);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(TProjectManager::ValidateFileFormat(*result));
    EXPECT_FALSE(TProjectManager::ValidateEnterpriseFileFormat(*result));
    pugi::xml_document index;
    pugi::xml_node root = Root(index, *result);
    const QString id = QString::fromUtf8(root.attribute("ID").value());
    // One comparison covers both passes: with renew false the IDs must be equal (true == true),
    // with renew true they must differ (false == false).
    EXPECT_EQ(id == teamID, !renew);
    EXPECT_FALSE(id.isEmpty());
    EXPECT_STREQ(root.child("params").child("projectParam").attribute("projectType").value(), "ptPersonalProject");
    // The pages travel unchanged.
    const auto before = test::TeamServiceStandIn::Entries(team);
    const auto after = test::TeamServiceStandIn::Entries(*result);
    // The index is left out because the export changes the project type in it and, with renew, the
    // ID. An entry missing from the result reads as empty bytes and so differs from a page with
    // content.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      if (it.key() != TFeskDocument::kIndexEntry) {
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
      }
  }
  // UploadShop left the project type at team, so it is switched back before the plain project is
  // made.
  SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
  const QByteArray personalProject = test::ReadAll(MakeProject(QStringLiteral("Plain")));
  // A project that is personal already comes back byte for byte, even with a new ID asked for.
  EXPECT_EQ(TProjectHelper::TeamProjectExportPersonalProject(personalProject, true), personalProject);
  // Bytes that are no project container, and no bytes, give no result instead of an empty one.
  EXPECT_FALSE(TProjectHelper::TeamProjectExportPersonalProject(QByteArray("PK junk"), true).has_value());
  EXPECT_FALSE(TProjectHelper::TeamProjectExportPersonalProject(QByteArray(), true).has_value());
}

}  // namespace
}  // namespace tavlo
