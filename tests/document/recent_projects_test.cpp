#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

#include "core/editor_records.h"
#include "document/recent_projects.h"
#include "foundation/app_folders.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

QString HistoryFile() { return GetConfigPath() + QStringLiteral("/RecentProject3.fsko"); }

QStringList FileHistory(const QString& path = HistoryFile()) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<unreadable>")};
  const auto json = nlohmann::ordered_json::parse(file.readAll().toStdString());
  QStringList list;
  if (json.contains("history")) {
    for (const auto& item : json["history"]) list.append(QString::fromStdString(item.get<std::string>()));
  }
  return list;
}

void WriteText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

class CountingObserver final : public IObserver {
 public:
  void DoObserverNotify(TMessage* msg) override {
    if (dynamic_cast<THistoryProjectChangeMessage*>(msg) != nullptr) ++count;
  }
  int count = 0;
};

class RecentProjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(GetConfigPath()).removeRecursively();
    ResetHistoryProjectManager();  // another suite may have made the process instance
    folder_ = MakeTempFolder(QStringLiteral("projects"));
  }
  void TearDown() override { ResetHistoryProjectManager(); }

  // A project file that exists on disk.
  QString Project(const QString& name) {
    const QString path = folder_ + QLatin1Char('/') + name + QStringLiteral(".tvlp");
    if (!QFileInfo::exists(path)) WriteText(path, "zip");
    return path;
  }

  QString folder_;
};

TEST_F(RecentProjectsTest, KeepsTheNewestTwentyNewestFirst) {
  THistoryProjectManager history;
  CountingObserver observer;
  history.Observable().RegObserver(&observer);
  QStringList added;
  for (int i = 0; i < 21; ++i) {
    added.prepend(Project(QStringLiteral("p%1").arg(i)));
    history.AddProject(added.first());
  }
  added.removeLast();  // the oldest is dropped
  EXPECT_EQ(history.HistoryList(), added);
  EXPECT_EQ(FileHistory(), added);
  EXPECT_EQ(observer.count, 21);
  EXPECT_EQ(history.CurrentProjectFileName(), added.first());

  // The same file again in a row moves nothing and tells nobody.
  history.AddProject(added.first());
  EXPECT_EQ(observer.count, 21);
  // Opening an older one moves it to the front without duplicating it.
  history.AddProject(added.at(5));
  EXPECT_EQ(history.HistoryList().first(), added.at(5));
  EXPECT_EQ(history.HistoryList().count(added.at(5)), 1);
  EXPECT_EQ(history.HistoryList().size(), 20);
  history.Observable().UnRegObserver(&observer);
}

TEST_F(RecentProjectsTest, SkipsTheDemoMissingFilesAndReopenedProjects) {
  THistoryProjectManager history;
  const QString a = Project(QStringLiteral("a"));
  history.AddProject(a);
  // The demo project becomes the current one but never enters the list.
  WriteText(GetDemoFilename(), "zip");
  history.AddProject(GetDemoFilename());
  EXPECT_EQ(history.CurrentProjectFileName(), GetDemoFilename());
  history.AddProject(folder_ + QStringLiteral("/missing.tvlp"));
  EXPECT_EQ(history.HistoryList(), QStringList{a});

  // After the project was closed, opening it again puts it back in front.
  const QString b = Project(QStringLiteral("b"));
  history.AddProject(b);
  history.AddProject(a);
  EXPECT_EQ(history.HistoryList(), (QStringList{a, b}));
  history.SetCurrentProjectFileName(QString());
  history.AddProject(b);
  EXPECT_EQ(history.HistoryList(), (QStringList{b, a}));
}

TEST_F(RecentProjectsTest, TwoInstancesMergeTheirListsThroughTheFile) {
  const QString a = Project(QStringLiteral("a"));
  const QString b = Project(QStringLiteral("b"));
  const QString c = Project(QStringLiteral("c"));
  const QString d = Project(QStringLiteral("d"));
  THistoryProjectManager first;
  first.AddProject(a);
  THistoryProjectManager second;  // starts with what the first wrote
  EXPECT_EQ(second.HistoryList(), QStringList{a});
  second.AddProject(b);
  EXPECT_EQ(FileHistory(), (QStringList{b, a}));

  // The first instance keeps its order and appends what the other wrote.
  first.AddProject(c);
  EXPECT_EQ(first.HistoryList(), (QStringList{c, a, b}));
  EXPECT_EQ(FileHistory(), (QStringList{c, a, b}));

  // A removal rewrites the file without merging; the other instance still
  // holds the path in memory and writes it back with its next addition.
  first.Clean(b);
  EXPECT_EQ(FileHistory(), (QStringList{c, a}));
  second.AddProject(d);
  EXPECT_EQ(second.HistoryList(), (QStringList{d, b, a, c}));
  EXPECT_EQ(FileHistory(), (QStringList{d, b, a, c}));

  first.CleanAll();
  EXPECT_TRUE(first.HistoryList().isEmpty());
  EXPECT_TRUE(FileHistory().isEmpty());
}

TEST_F(RecentProjectsTest, MergedFilesAreCappedAndVanishedFilesDropOut) {
  THistoryProjectManager mine;
  THistoryProjectManager other;
  const QString gone = Project(QStringLiteral("gone"));
  QStringList others;
  for (int i = 0; i < 10; ++i) {
    others.prepend(Project(QStringLiteral("o%1").arg(i)));
    other.AddProject(others.first());
  }
  other.AddProject(gone);
  ASSERT_TRUE(QFile::remove(gone));

  // The deleted file is neither merged back nor loaded at the next start.
  QStringList own;
  for (int i = 0; i < 15; ++i) {
    own.prepend(Project(QStringLiteral("m%1").arg(i)));
    mine.AddProject(own.first());
  }
  EXPECT_FALSE(mine.HistoryList().contains(gone));
  EXPECT_EQ(mine.HistoryList().mid(0, 15), own);
  EXPECT_EQ(mine.HistoryList().mid(15), others.mid(0, 5));
  EXPECT_EQ(FileHistory(), mine.HistoryList());

  ASSERT_TRUE(QFile::remove(own.first()));
  THistoryProjectManager restarted;
  EXPECT_EQ(restarted.HistoryList(), mine.HistoryList().mid(1));
}

TEST_F(RecentProjectsTest, TakesOverThePredecessorFileAndSurvivesABrokenOne) {
  const QString a = Project(QStringLiteral("a"));
  const QString b = Project(QStringLiteral("b"));
  const QString old = GetConfigPath() + QStringLiteral("/RecentProject.fsko");
  WriteText(old, QStringLiteral("{\"history\": [\"%1\", 5, \"%2\", \"%1\"]}").arg(a, b).toUtf8());
  {
    THistoryProjectManager history;
    EXPECT_EQ(history.HistoryList(), (QStringList{a, b}));
    history.Clean(a);
  }
  // Taken over once: the new file now rules, the old one stays untouched.
  EXPECT_TRUE(QFileInfo::exists(old));
  EXPECT_EQ(THistoryProjectManager().HistoryList(), QStringList{b});
  // Deleting the new file takes the old one over again.
  ASSERT_TRUE(QFile::remove(HistoryFile()));
  EXPECT_EQ(THistoryProjectManager().HistoryList(), (QStringList{a, b}));

  // An unreadable file starts an empty list and is replaced by "{}".
  WriteText(HistoryFile(), "{not json");
  THistoryProjectManager broken;
  EXPECT_TRUE(broken.HistoryList().isEmpty());
  EXPECT_TRUE(FileHistory().isEmpty());
  broken.AddProject(a);
  EXPECT_EQ(FileHistory(), QStringList{a});
}

TEST_F(RecentProjectsTest, TheProcessInstanceIsMadeOnceFromTheFile) {
  const QString a = Project(QStringLiteral("a"));
  GetHistoryProjectManager().AddProject(a);
  EXPECT_EQ(&GetHistoryProjectManager(), &GetHistoryProjectManager());
  ResetHistoryProjectManager();
  EXPECT_EQ(GetHistoryProjectManager().HistoryList(), QStringList{a});
  EXPECT_TRUE(GetHistoryProjectManager().CurrentProjectFileName().isEmpty());
}

}  // namespace
}  // namespace tavlo::test
