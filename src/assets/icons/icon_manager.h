#pragma once

// The one object through which the program reaches icons: the PNG and the
// icon-font library groups, the icon picker's events, and the icon source the
// kinds and the page upgrade look icons up in.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "assets/icons/icon_lib_group.h"
#include "document/page_upgrade_environment.h"
#include "foundation/observer.h"

class QWidget;

namespace tavlo {

class TFrame_IconPanel;

// Relays the picker's user events to whoever subscribed; an unassigned
// callback is skipped. The asset may be null.
class TFeskIconEvent {
 public:
  std::function<void(TFeskBaseIconAsset*)> OnSearchEvent;
  std::function<void(QWidget*, TFeskBaseIconAsset*)> OnStartDragEvent;
  std::function<void(QWidget*, TFeskBaseIconAsset*)> OnEndDragEvent;
  std::function<void(TFeskBaseIconAsset*)> OnIconClickEvent;

  void DispatchSearchEvent(TFeskBaseIconAsset* asset) const {
    if (OnSearchEvent) OnSearchEvent(asset);
  }
  void DispatchStartDragEvent(QWidget* sender, TFeskBaseIconAsset* asset) const {
    if (OnStartDragEvent) OnStartDragEvent(sender, asset);
  }
  void DispatchEndDragEvent(QWidget* sender, TFeskBaseIconAsset* asset) const {
    if (OnEndDragEvent) OnEndDragEvent(sender, asset);
  }
  void DispatchIconClickEvent(TFeskBaseIconAsset* asset) const {
    if (OnIconClickEvent) OnIconClickEvent(asset);
  }
};

// The icon-font packages, in the order the libraries expect them.
QStringList GetSvgLibArry();

// The font check of an icon-font library: its font is "<family>.ttf" in the
// "fonts" folder beside the packages and must give that family once added.
// Raises EOlvarError with msgMainFontMissing or msgMainFontError.
void CheckIconFont(const QString& svgFolder, const QString& libName);

class TIconManager : public TCommonInterfaced, public IObserver, public IPngIconSource {
 public:
  // Registers as the language observer and as the program's icon source.
  TIconManager();
  ~TIconManager() override;

  // Loads both groups unless the language is the one they were loaded in.
  // Errors propagate (the PNG group loads first and stays on an icon-font
  // failure).
  void LoadLibrary();
  void DoObserverNotify(TMessage* msg) override;

  TFeskIconAsset* FindPngAsset(const QString& id) const { return FIconLibrary->FindAsset(id); }
  TFeskSvgAsset* FindSvgAsset(const QString& id) const { return FSvgLibrary->FindAsset(id); }
  // Also finds a glyph named by its font family where that differs from its library's name.
  TFeskSvgAsset* FindSvgGlyphAsset(const QString& id) const;
  TFeskIconEvent& Event() { return *FEvent; }
  // Builds a new picker panel filling the parent, replacing the previous one.
  void CreateLibPanel(QWidget* parent);
  // Rebuilds the current panel's visible list; nothing without a panel.
  void BuildLibrary();
  void SetSearchFocus();
  // test seam: the icon panel built last, for checks of what it shows.
  TFrame_IconPanel* IconDisplay() const;
  TPngIconLibrary& IconLibrary() { return *FIconLibrary; }
  TSvgIconLibrary& SvgLibrary() { return *FSvgLibrary; }

  // The viewer program skips the font check.
  void SetPreviewerMode(bool previewer) { FPreviewerMode = previewer; }

  QImage FindPngIcon(const QString& id) override;
  QByteArray FindSvgGlyph(const QString& id) override;
  void AddRecent(const IIconAssetData& asset) override;
  void AddRecent(const ISvgAssetData& asset) override;

 private:
  std::unique_ptr<TFeskIconEvent> FEvent;
  std::unique_ptr<TPngIconLibrary> FIconLibrary;
  std::unique_ptr<TSvgIconLibrary> FSvgLibrary;
  QString FOldLanguageID;
  bool FPreviewerMode = false;
  QPointer<TFrame_IconPanel> FIconDisplay;
  QPointer<QWidget> FPanelParent;
};

// Created on first use.
TIconManager& GetIconManager();
// Frees the manager (the main window on close, tests); the groups save their
// recent lists.
void FreeIconManager();

}  // namespace tavlo
