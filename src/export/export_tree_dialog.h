#pragma once

// The page-tree export dialog: seven kinds (two diagrams and five texts), each
// with a preview that shows exactly what will be written.

#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>

#include "export/sitemap/diagram.h"
#include "toolkit/dialog_form.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tavlo {

class TFeskAbstractNode;
class TLsComboColorBox;
class TProjectManager;

// One kind's preview and writer.
class TCustomDemo : public QWidget {
  Q_OBJECT
 public:
  TCustomDemo(int AKind, QWidget* AParent);
  int Kind() const { return FKind; }
  TProjectManager* Project() const { return FProject; }
  virtual void SetProject(TProjectManager* AProject) { FProject = AProject; }
  // True: the whole project; false: the current selection.
  void SetScope(bool AWhole) { FScope = AWhole; }
  bool Scope() const { return FScope; }
  // AIsForceDo has no effect; AIsShowHideNode is stored first.
  void Build(bool AIsForceDo, bool AIsShowHideNode);
  // The error text; empty on success.
  virtual QString SaveToFile(const QString& AFileName) = 0;
  // The root of the output, or none.
  const TFeskAbstractNode* EntryNode() const;

 signals:
  void Built();

 protected:
  virtual void DoBuild() = 0;
  int FKind;
  TProjectManager* FProject = nullptr;
  bool FScope = true;
  bool FIsShowHideNode = false;
};

class TTextDemo : public TCustomDemo {
  Q_OBJECT
 public:
  TTextDemo(int AKind, QWidget* AParent);
  QString Text() const { return FTextControl->text(); }
  QString SaveToFile(const QString& AFileName) override;

 protected:
  void DoBuild() override;

 private:
  QLabel* FTextControl;
};

class TDiagramDemo : public TCustomDemo {
  Q_OBJECT
 public:
  TDiagramDemo(int AKind, sitemap::TDiagramMode AMode, QWidget* AParent);
  sitemap::TDiagramWorker& Worker() { return FWorker; }
  sitemap::TDiagramWorkerContent& Content() { return FWorker.DiagramContent(); }
  sitemap::TDiagramMode Mode() const { return FMode; }
  void SetMode(sitemap::TDiagramMode AMode);
  QString SaveToFile(const QString& AFileName) override;
  // Tile size of the saved picture (tests).
  void SetTileSize(int APixels) { FTile = APixels; }

 protected:
  void DoBuild() override;
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  sitemap::TDiagramWorker FWorker;
  sitemap::TDiagramMode FMode;
  int FTile = 4000;
};

class TFrm_ExportTree : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kKindCount = 7;
  explicit TFrm_ExportTree(QWidget* AOwner = nullptr);
  ~TFrm_ExportTree() override;
  void SetProjectManager(TProjectManager* AProjectManager);
  TCustomDemo* Demo(int AKind) const { return FDemos[AKind]; }
  TCustomDemo* CurrentDemo() const;
  static QString KindExtension(int AKind);

  // Asks where to save; empty cancels. Tests install their own.
  using TSaveFileChooser = std::function<QString(QWidget* AParent, const QString& AFilter, const QString& AProposed)>;
  // test seam: answers the save question without a file dialog
  static void SetSaveFileChooser(TSaveFileChooser AChooser);

  QListWidget* Lst_Type = nullptr;
  QWidget* Rect_Demo = nullptr;
  QLabel* Lab_DemoInfo = nullptr;
  QWidget* Lay_Options_Diagram = nullptr;
  QCheckBox* Chk_ShowBackground = nullptr;
  QLabel* Lab_BackgroundColor = nullptr;
  TLsComboColorBox* Color_background = nullptr;
  QComboBox* Cmb_Theme = nullptr;
  QCheckBox* Chk_Gradient = nullptr;
  QRadioButton* Rad_Whole = nullptr;
  QRadioButton* Rad_Sel = nullptr;
  QCheckBox* Chk_OpenFolder = nullptr;
  QCheckBox* Chk_OpenFile = nullptr;
  QCheckBox* Chk_ShowHideNode = nullptr;
  QPushButton* Btn_Export = nullptr;
  QPushButton* Btn_Close = nullptr;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void done(int AResult) override;

 private:
  void Rebuild();
  void ApplyDiagramOptions();
  void ExportClick();
  void StoreSettings();

  TProjectManager* FProjectManager = nullptr;
  TCustomDemo* FDemos[kKindCount] = {};
  bool FScope = true;
  bool FShown = false;
  bool FStored = false;
};

}  // namespace tavlo
