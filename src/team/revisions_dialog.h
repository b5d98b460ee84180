#pragma once

// The revisions of one team project, newest first: each can be saved as a
// personal project file, and its online preview address copied.

#include <QListWidgetItem>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "team/team_records.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tavlo {

// Writes a downloaded revision to AFileName as a personal project with a new
// ID, atomically; false, and nothing written, when the bytes are no project
// container or the conversion or the write fails.
bool SaveDownloadedRevision(const QByteArray& AStream, const QString& AFileName);

// One row's look: revision, date, creator, comment and, while selected, the
// save and copy buttons.
class TFrameHistoryItemRender : public QWidget {
  Q_OBJECT
 public:
  using TVersionProc = std::function<void(const TProjectHistoryVersionInfo&)>;
  explicit TFrameHistoryItemRender(QWidget* AParent = nullptr);

  void SetHistoryVersion(const TProjectHistoryVersionInfo& AInfo);
  // Label widths in column order (revision, creator, date, comment), margins taken off.
  void SetColumnWidth(const QList<int>& AWidths);
  void SetIsSelected(bool AValue);
  bool IsSelected() const { return FIsSelected; }
  // The pointer entered the row at APos (row coordinates) or left it.
  void DoMouseEnter(const QPoint& APos);
  void DoMouseLeave();

  TVersionProc FOnDownload;
  TVersionProc FOnPreview;

  QLabel* Lab_Version = nullptr;
  QLabel* Lab_Date = nullptr;
  QLabel* Lab_Owner = nullptr;
  QLabel* Lab_Comment = nullptr;
  QWidget* Lay_Download = nullptr;
  QPushButton* Btn_Download = nullptr;
  QWidget* Lay_Copy = nullptr;
  QPushButton* Btn_Copy = nullptr;

 private:
  TProjectHistoryVersionInfo FHistoryVersion;
  bool FIsSelected = false;
};

// A list row hosting one frame.
class THistoryVersionListBoxItem : public QListWidgetItem {
 public:
  explicit THistoryVersionListBoxItem(QListWidget* AList);
  void SetHistoryVersion(const TProjectHistoryVersionInfo& AInfo);
  void SetColumnWidth(const QList<int>& AWidths) { FItemRender->SetColumnWidth(AWidths); }
  void DoSetIsSelected(bool AValue) { FItemRender->SetIsSelected(AValue); }
  void SetOnDownload(TFrameHistoryItemRender::TVersionProc AProc) { FItemRender->FOnDownload = std::move(AProc); }
  void SetOnPreview(TFrameHistoryItemRender::TVersionProc AProc) { FItemRender->FOnPreview = std::move(AProc); }
  TFrameHistoryItemRender* ItemRender() const { return FItemRender; }
  const TProjectHistoryVersionInfo& HistoryVersion() const { return FHistoryVersion; }

 private:
  TFrameHistoryItemRender* FItemRender;  // owned by the list
  TProjectHistoryVersionInfo FHistoryVersion;
};

class TFormTeamProjectRevisions : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFormTeamProjectRevisions(QWidget* AOwner = nullptr);
  ~TFormTeamProjectRevisions() override;

  const QString& ProjectID() const { return FProjectID; }
  void SetProjectID(const QString& AValue) { FProjectID = AValue; }
  const QString& ProjectName() const { return FProjectName; }
  void SetProjectName(const QString& AValue) { FProjectName = AValue; }
  // Receives the file name of a saved revision.
  std::function<void(const QString& AFileName)> FOnDownloaded;

  // The rows, top first.
  QList<THistoryVersionListBoxItem*> Rows() const;

  QWidget* Lay_Header = nullptr;
  QLabel* Lab_Version = nullptr;
  QLabel* Lab_Date = nullptr;
  QLabel* Lab_Owner = nullptr;
  QLabel* Lab_Comment = nullptr;
  QListWidget* Lst_Version = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  QProgressBar* Pb_Progress = nullptr;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void FillList(const QList<TProjectHistoryVersionInfo>& AVersions);
  void SelectionChanged();
  void HoverAt(const QPoint& APos);
  void SaveRevision(const TProjectHistoryVersionInfo& AInfo);
  void Downloaded(const QByteArray& AStream, const QString& AFileName);
  void CopyPreview(const TProjectHistoryVersionInfo& AInfo);

  QString FProjectID;
  QString FProjectName;
  QPointer<TFrameHistoryItemRender> FHoverItem;
  bool FShownOnce = false;
};

}  // namespace tavlo
