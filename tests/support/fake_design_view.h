/*
 * Takes the place of the panel so a presenter can run without a window. Calls that show something
 * are stored in public fields, and calls that ask something are answered at once from fields the
 * test fills beforehand. Messages and counters pile up over the whole test, while the lists of
 * libraries, sections and tiles start afresh at each clear.
 */
#pragma once

// A design-system panel that records what the presenter shows and answers its
// questions with what the test set.

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

#include "libraries/designsystem/design_view.h"
#include "libraries/designsystem/lib_data.h"

namespace tavlo::test {

class FakeDesignView final : public IDesignView {
 public:
  // Answers.
  QList<quint32> colorsToPick;
  QString sectionName;
  QString sectionDesc;

  // What was shown.
  QList<TLibRec> libs;
  QString currentLibID;
  QString currentLibName;
  // Counts every SetCurrentLib call, those with null included.
  int currentLibShown = 0;
  TEntityType entityType = TEntityType::rtLogo;
  QStringList sections;
  QStringList tiles;  // resource IDs, in order
  QStringList alerts;
  QStringList prompts;
  QStringList toasts;
  QList<QPair<QString, bool>> statuses;
  bool loaded = true;
  int busyShown = 0;
  int cleared = 0;
  QObject object;

  // Empty when no status has been shown yet.
  QString LastStatus() const { return statuses.isEmpty() ? QString() : statuses.last().first; }
  bool LastStatusIsError() const { return !statuses.isEmpty() && statuses.last().second; }

  void SetLibs(const QList<TLibRec>& value) override { libs = value; }
  void SetCurrentLib(TLibData* lib) override {
    ++currentLibShown;
    // Copies the ID and name instead of keeping the pointer, so a test can read them after the
    // library is gone; null empties both.
    currentLibID = lib ? lib->FID : QString();
    currentLibName = lib ? lib->FName : QString();
  }
  void SelectEntityType(TEntityType type) override { entityType = type; }
  // Replaces whatever the caller's list held; with nothing set, the pick comes back empty.
  void SelectColors(QList<quint32>& colors) override { colors = colorsToPick; }
  void InputSectionRec(TSectionRec& rec) override {
    rec.SectionName = sectionName;
    rec.Desc = sectionDesc;
  }
  void AppendSection(TSectionData* section) override { sections << section->FID; }
  void AppendRes(TResDataBase* res, const QString&) override { tiles << res->FResID; }
  void AlertMessage(const QString& text) override { alerts << text; }
  void PromptNoSelection(const QString& text) override { prompts << text; }
  void ToastMessage(const QString& text) override { toasts << text; }
  void ShowStatus(const QString& text, bool isError) override { statuses.append({text, isError}); }
  // Leaves the current library, the messages and the statuses as they were.
  void ClearView() override {
    ++cleared;
    libs.clear();
    tiles.clear();
    sections.clear();
  }
  // The object is a member of this view, so whoever receives the pointer must not delete it.
  QObject* GetView() override { return &object; }
  void SetLoaded(bool ready) override {
    // Counts calls, not changes of state: false, false, true leaves busyShown at 2 and loaded
    // true.
    if (!ready) ++busyShown;
    loaded = ready;
  }
};

}  // namespace tavlo::test
