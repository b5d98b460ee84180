/*
 * Gives each project manager test the same start: English message texts, a temporary folder and
 * managers whose questions, alerts, displays and events are recorded. NewManager connects a
 * manager to the fixture's dialogs and events by plain pointer, so the fixture has to outlive it.
 * MakeProject drives such a manager through create, add page and save, then empties the records,
 * so a test sees what its own calls cause. Managers made in one test write to the same records.
 */
#pragma once

// A project manager wired to recording stand-ins: fake displays, a recording
// prompt alert, scripted save and close questions and a recording receiver of
// project events. Projects are real files in a temporary folder.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <memory>

#include "core/editor_records.h"
#include "document/fesk_document.h"
#include "document/project_events.h"
#include "document/project_manager.h"
#include "foundation/message_strs.h"
#include "container_test_support.h"
#include "support/fake_project_displays.h"
#include "support/fake_project_events.h"
#include "support/test_environment.h"

namespace tavlo::test {

// The English texts of the messages the project manager shows.
inline void InstallProjectManagerTexts() {
  // Works on a copy of the current table, so texts not listed keep their values; nothing takes
  // effect until the copy is installed at the end.
  TFeskMessageStrs strs = MessageStrs();
  using M = TFeskMessageID;
  strs[M::msgProject] = QStringLiteral("Project");
  strs[M::msgHome] = QStringLiteral("Home");
  strs[M::msgPage] = QStringLiteral("Page");
  // The tab at the end matters: the title of the trash module is expected to be this text trimmed.
  strs[M::msgProjectPageTrash] = QStringLiteral("Recycle Bin\t");
  strs[M::msgSave] = QStringLiteral("Save");
  strs[M::msgMainSaveProjectQuery] = QStringLiteral("Would you like to save the current project?");
  strs[M::msgProjectReadErrorByReadonly] = QStringLiteral(
      "File cannot be opened because it is read only. Please remove the read-only attribute and try again.");
  strs[M::msgProjectReadFileError] = QStringLiteral("Failed to read file!");
  strs[M::msgProjectFileFormatInvalid] = QStringLiteral(
      "Sorry. We find that the project file format invalid and you could restore the file to a previous one "
      "among the history projects.");
  strs[M::msgProjectLoadingProjectAlert] = QStringLiteral("Loading project. Please wait...");
  strs[M::msgProjectOpenErrorBySaveAs] =
      QStringLiteral("Failed to load project. Please restart Tavlo and try again. ");
  strs[M::msgProjectCreateError] = QStringLiteral("Failed to create project!");
  strs[M::msgEnterpriseProjectTreeRenameInvalid] = QStringLiteral("The name is invalid.");
  strs[M::msgProjectSaveAsValidateFileError] = QStringLiteral("Error occurs when saved as project. Please try again.");
  strs[M::msgProjectSaveErrorByPermission] = QStringLiteral("File cannot be saved because you don't have permission.");
  strs[M::msgProjectSaveErrorByIsBeingUsed] =
      QStringLiteral("File cannot be saved because it is in use by another program. ");
  strs[M::msgProjectSaveErrorByNotEnoughDiskSpace] =
      QStringLiteral("File cannot be saved because there is not enough disk space.");
  strs[M::msgProjectSaveErrorByOutOfMemory] =
      QStringLiteral("File cannot be saved because there is not enough memory.");
  strs[M::msgProjectSaveError] = QStringLiteral("Sorry. Errors in saving project found.");
  strs[M::msgScanViewHelp] = QStringLiteral("View help");
  strs[M::msgProjectReloadErrorByFailedBackup] = QStringLiteral("Errors in project backup. Failed to refresh.");
  strs[M::msgProjectReloadError] = QStringLiteral("Reload project exception occurred!");
  InstallMessageStrs(strs);
}

// Gives an empty array for a file that cannot be opened, the same as for an empty file.
inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the file, making its folder first.
inline void WriteAll(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A short write fails here rather than later as a puzzling format error.
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Tests hold their managers as locals, so these are destroyed before the fakes below that they
// point to.
class ProjectManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallProjectManagerTexts();
    folder = MakeTempFolder(QStringLiteral("projects"));
  }

  std::unique_ptr<TProjectManager> NewManager() {
    auto manager = std::make_unique<TProjectManager>();
    manager->SetDialogs(&dialogs);
    manager->Events()->RegisterEvents(&events);
    return manager;
  }

  static TFeskProjectParams WebParams() { return TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000)); }

  // A project with the pages "Home" and "Second", saved as folder/<name>.tvlp.
  QString MakeProject(const QString& name) {
    auto manager = NewManager();
    EXPECT_TRUE(manager->CreateNew(nullptr, nullptr, WebParams()));
    TFeskDocument* document = manager->GetDocument();
    // EXPECT above does not stop the function, and ASSERT cannot be used where a value is
    // returned, so a failed creation has to be caught by hand before the pointer is used.
    if (document == nullptr) return {};
    document->AddPage(document->GetMainModule(), QStringLiteral("Second"));
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".tvlp");
    // Queued before SaveAs, which takes its file name from the dialogs.
    dialogs.saveNames.push_back(path);
    EXPECT_TRUE(manager->SaveAs());
    // Creating and saving may leave entries in the records; they are emptied so tests can compare
    // whole lists or look at the first entry.
    events.Clear();
    dialogs.log.clear();
    factory.alerts.clear();
    displays.log.clear();
    return path;
  }

  RecordingProjectFactory factory;
  FakeProjectDisplays displays;
  FakeProjectManagerDialogs dialogs;
  FakeProjectEvents events;
  QString folder;
};

}  // namespace tavlo::test
