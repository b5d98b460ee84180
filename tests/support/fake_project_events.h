/*
 * Turns project events into text lines and keeps their latest arguments for a test to look at. The
 * handlers first store the arguments they keep, then pass the event's name and an optional detail
 * to Record, which appends one line to Calls. CallsOf and Count then filter those lines by prefix.
 * The second, smaller receiver keeps typed values instead of text.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "document/project_events.h"
#include "foundation/named_enum.h"

namespace tavlo::test {

// A receiver of project events that records every call as one line, for
// example "DoProjectPageEvent evtAddPage", and keeps the last arguments.
class FakeProjectEvents final : public IProjectEvents {
 public:
  // What DoProjectBeforeSaveAs answers.
  bool AllowSaveAs = true;

  QStringList Calls;
  // Grows with each page event, unlike the Last fields, which are overwritten. The pointers here
  // are borrowed, so they are only good while the document keeps the nodes.
  QList<TFeskAbstractNode*> Nodes;  // nodes of DoProjectPageEvent, in order
  TFeskPage* LastPage = nullptr;
  TFeskMasterPage* LastMasterPage = nullptr;
  QObject* LastSender = nullptr;
  QString LastFilename;
  QList<TFeskAbstractNode*> LastSelection;

  // Lines recorded that start with prefix.
  QStringList CallsOf(const QString& prefix) const {
    // A longer prefix narrows the match: "DoProjectPage" also finds DoProjectPageChangeEvent
    // lines, while "DoProjectPageEvent evtAddPage" finds just that event.
    QStringList result;
    for (const QString& call : Calls) {
      if (call.startsWith(prefix)) result.append(call);
    }
    return result;
  }
  int Count(const QString& prefix) const { return static_cast<int>(CallsOf(prefix).size()); }
  // Forgets what was recorded but leaves AllowSaveAs alone, since that is the test's setting and
  // not a result.
  void Clear() {
    Calls.clear();
    Nodes.clear();
    LastPage = nullptr;
    LastMasterPage = nullptr;
    LastSender = nullptr;
    LastFilename.clear();
    LastSelection.clear();
  }

  void DoProjectPageChangeEvent(TFeskPage* APage, TPageChangeMode AMode) override {
    LastPage = APage;
    Record(QStringLiteral("DoProjectPageChangeEvent"), Name(AMode));
  }
  bool DoProjectBeforeSaveAs(const QString& AFilename) override {
    // Holds the name passed to this call, but DoProjectAfterSaveAs overwrites it with the old
    // name. After a full save-as, look in Calls for both.
    LastFilename = AFilename;
    Record(QStringLiteral("DoProjectBeforeSaveAs"), AFilename);
    return AllowSaveAs;
  }
  void DoProjectAfterSaveAs(const QString& AOldFilename) override {
    LastFilename = AOldFilename;
    Record(QStringLiteral("DoProjectAfterSaveAs"), AOldFilename);
  }
  void DoProjectMasterMouseEvent(QObject* Sender, TMasterMouseEvent AMouseEvent) override {
    LastSender = Sender;
    Record(QStringLiteral("DoProjectMasterMouseEvent"), Name(AMouseEvent));
  }
  void DoProjectCreateMasterEvent(TFeskMasterPage* AMasterPage) override {
    LastMasterPage = AMasterPage;
    Record(QStringLiteral("DoProjectCreateMasterEvent"));
  }
  void DoProjectPageEvent(TFeskAbstractNode* ANode, TFeskPageEvent APageEvent) override {
    Nodes.append(ANode);
    Record(QStringLiteral("DoProjectPageEvent"), Name(APageEvent));
  }
  void DoProjectSaveEvent(TProjectSaveEvent ASaveEvent, TProjectSaveStorageType AStorageType) override {
    // Both enum names go into the detail, separated by a space, so the line has three words.
    Record(QStringLiteral("DoProjectSaveEvent"), Name(ASaveEvent) + QLatin1Char(' ') + Name(AStorageType));
  }
  void DoProjectBuildPageThumbEvent() override { Record(QStringLiteral("DoProjectBuildPageThumbEvent")); }
  void DoProjectModifiedChangeEvent() override { Record(QStringLiteral("DoProjectModifiedChangeEvent")); }
  void DoProjectCloseEvent() override { Record(QStringLiteral("DoProjectCloseEvent")); }
  void DoProjectReloadEvent(TProjectReloadEvent AReloadEvent) override {
    Record(QStringLiteral("DoProjectReloadEvent"), Name(AReloadEvent));
  }
  void DoProjectClearCurrentPageEvent() override { Record(QStringLiteral("DoProjectClearCurrentPageEvent")); }
  void DoProjectCreateImagePageEvent(TFeskPage* APage, const QString& AFilename) override {
    LastPage = APage;
    LastFilename = AFilename;
    Record(QStringLiteral("DoProjectCreateImagePageEvent"), AFilename);
  }
  void DoPageSelectedChange(const QList<TFeskAbstractNode*>& PageArray) override {
    // Keeps the whole selection here because the line holds only its size: three pages give
    // "DoPageSelectedChange 3".
    LastSelection = PageArray;
    Record(QStringLiteral("DoPageSelectedChange"), QString::number(PageArray.size()));
  }

 private:
  template <TReflectedEnum E>
  static QString Name(E value) {
    // Looks the text up by the enum's numeric value, so the lines show names instead of numbers.
    return EnumNames<E>().value(static_cast<int>(value));
  }
  void Record(const QString& call, const QString& detail = QString()) {
    // An empty detail adds no trailing space, so a save-as with an empty filename is recorded as
    // the bare event name.
    Calls.append(detail.isEmpty() ? call : call + QLatin1Char(' ') + detail);
  }
};

// A receiver that implements only the page-change event.
class FakeProjectSimpleEvents final : public IProjectSimpleEvents {
 public:
  // Pages and Modes grow together: the entries at the same index belong to one call.
  QList<TFeskPage*> Pages;
  QList<TPageChangeMode> Modes;
  void DoProjectPageChangeEvent(TFeskPage* APage, TPageChangeMode AMode) override {
    Pages.append(APage);
    Modes.append(AMode);
  }
};

}  // namespace tavlo::test
