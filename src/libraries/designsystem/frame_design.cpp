/*
 * Builds the floating design-system panel and connects it to its presenter. User actions such as
 * refreshing, choosing a library or adding a section go to the presenter, which answers through
 * the IDesignView methods implemented here. The current library, the selected entity type and the
 * search text together decide what is listed, and RefreshResources rebuilds the list from all
 * three. Scrolling only updates the viewport and loads pictures after a short delay. The library
 * is borrowed, so it has to outlive its use as the current one.
 */
#include "libraries/designsystem/frame_design.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "core/editor_messages.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/resource_utils.h"
#include "foundation/service_settings.h"
#include "components/base/fesk_group.h"
#include "core/page_worker_interfaces.h"
#include "libraries/designsystem/design_dialogs.h"
#include "libraries/designsystem/design_plugin_manager.h"
#include "libraries/designsystem/design_presenter.h"
#include "libraries/designsystem/design_sections.h"
#include "libraries/designsystem/download_queue.h"
#include "libraries/designsystem/lib_data.h"
#include "toolkit/alert.h"
#include "toolkit/dialog_form.h"
#include "toolkit/hint_manager.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

constexpr quint32 kStatusColor = 0xFFA0A0A0;
constexpr quint32 kErrorColor = 0xFFFF9555;

// A plain rectangle with a fill and strokes on some sides.
class TRect : public QWidget {
 public:
  TRect(QWidget* parent, quint32 fill, quint32 stroke, Qt::Edges sides) : QWidget(parent), FFill(fill), FStroke(stroke), FSides(sides) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The top byte is the alpha: a fill of 0 paints nothing and lets the parent show through,
    // while 0xFF505050 gives 0xFF and is painted.
    if (FFill >> 24) p.fillRect(rect(), QColor::fromRgba(FFill));
    p.setPen(QPen(QColor::fromRgba(FStroke), 1));
    // Half a pixel inwards puts the one-pixel pen on whole pixels: in a widget 100 wide the side
    // lines run at x 0.5 and 99.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (FSides & Qt::TopEdge) p.drawLine(r.topLeft(), r.topRight());
    if (FSides & Qt::BottomEdge) p.drawLine(r.bottomLeft(), r.bottomRight());
    if (FSides & Qt::LeftEdge) p.drawLine(r.topLeft(), r.bottomLeft());
    if (FSides & Qt::RightEdge) p.drawLine(r.topRight(), r.bottomRight());
  }

 private:
  quint32 FFill;
  quint32 FStroke;
  Qt::Edges FSides;
};

QPixmap FramePicture(const QString& key) {
  InitDesignPictures();
  std::unique_ptr<QImage> image = LoadBitmapFromResourceKey(key);
  // A key without a picture yields an empty pixmap, so the button or label stays blank instead of
  // failing.
  return image ? QPixmap::fromImage(*image) : QPixmap();
}

void SetTextColor(QLabel* label, quint32 color) {
  // HexArgb keeps the alpha, so 0xFFA0A0A0 becomes #ffa0a0a0. The call replaces the whole style
  // sheet of the label, including anything set there before.
  label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(color).name(QColor::HexArgb)));
}

}  // namespace

// Creates the widgets first, then the timers, the presenter and the callbacks, and signs in at the
// very end. The layout is left to resizeEvent, so a new widget needs a place there too.
TFrameDesign::TFrameDesign(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrameDesign"));
  setAttribute(Qt::WA_StyledBackground);
  resize(320, 590);

  Rect_TitleBar = new TRect(this, 0xFF505050, 0xFF393939, Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge);
  Rect_TitleBar->setObjectName(QStringLiteral("Rect_TitleBar"));
  Rect_TitleBar->installEventFilter(this);
  Lab_Title = new QLabel(Msg(TFeskMessageID::msgDesignSystem), Rect_TitleBar);
  // Presses on the title text must reach Rect_TitleBar, whose event filter does the dragging.
  Lab_Title->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetTextColor(Lab_Title, 0xFFFFFFFF);
  Btn_Close = new TLSSpeedButton(Rect_TitleBar);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  Btn_Close->SetBitmap(FramePicture(QStringLiteral("design_panel_close")));
  Btn_Close->SetBitmapSize(10);
  Btn_Close->OnClick = [](QObject*) { TDesignSystemPluginManager::I().HideView(); };

  auto* background = new TRect(this, 0xFFFFFFFF, 0xFF393939, Qt::LeftEdge | Qt::BottomEdge | Qt::RightEdge);
  background->setObjectName(QStringLiteral("Rect_Background"));
  background->lower();
  Rect_Title = new TRect(background, 0, 0xFFCCCCCC, Qt::BottomEdge);
  Btn_Menu = new TLSSpeedButton(Rect_Title);
  Btn_Menu->setObjectName(QStringLiteral("Btn_Menu"));
  Btn_Menu->SetBitmap(FramePicture(QStringLiteral("design_panel_menu")));
  Btn_Menu->SetBitmapSize(16);
  Btn_Menu->SetArrowVisible(true);
  GetHintManager().SetHint(Btn_Menu, Msg(TFeskMessageID::msgDesignSystemLibrary));
  auto* searchBox = new TRect(Rect_Title, 0, 0xFFCCCCCC, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
  searchBox->setObjectName(QStringLiteral("Rectangle1"));
  auto* searchIcon = new QLabel(searchBox);
  searchIcon->setPixmap(FramePicture(QStringLiteral("design_panel_search")));
  searchIcon->setGeometry(3, 3, 22, 16);
  searchIcon->setAlignment(Qt::AlignCenter);
  Edt_Search = new QLineEdit(searchBox);
  Edt_Search->setObjectName(QStringLiteral("Edt_Search"));
  Edt_Search->setFrame(false);
  Edt_Search->setStyleSheet(QStringLiteral("background: transparent;"));
  Lab_Prompt = new QLabel(Msg(TFeskMessageID::msgSearch), searchBox);
  // The prompt lies on top of the edit field, so clicks have to pass through it to set the cursor.
  Lab_Prompt->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetTextColor(Lab_Prompt, 0xFFBEC0C0);
  QFont italic = Lab_Prompt->font();
  italic.setItalic(true);
  Lab_Prompt->setFont(italic);
  searchBox->setProperty("layoutSearch", true);

  Lay_Middle = new QWidget(background);
  FEntityBar = new TEntityBar(Lay_Middle);
  FEntityBar->OnChanged = [this] { OnEntityChanged(); };
  Scroll_Resource = new QScrollArea(Lay_Middle);
  Scroll_Resource->setObjectName(QStringLiteral("Scroll_Resource"));
  Scroll_Resource->setFrameShape(QFrame::NoFrame);
  Scroll_Resource->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area does not size its content, so resizeEvent and RefreshResources set the width
  // of FResPanel themselves.
  Scroll_Resource->setWidgetResizable(false);
  FResPanel = new TResPanel(nullptr);
  Scroll_Resource->setWidget(FResPanel);
  QPalette white = Scroll_Resource->viewport()->palette();
  white.setColor(QPalette::Window, Qt::white);
  Scroll_Resource->viewport()->setPalette(white);
  Scroll_Resource->viewport()->setAutoFillBackground(true);
  FResPanel->show();
  Lay_NoRes = new QWidget(Lay_Middle);
  Lay_NoRes->hide();
  Lab_NoRes = new QLabel(Msg(TFeskMessageID::msgDesignSystemNoRes), Lay_NoRes);
  Lab_NoRes->setObjectName(QStringLiteral("Lab_NoRes"));
  Lab_NoRes->setCursor(Qt::PointingHandCursor);
  Lab_NoRes->setStyleSheet(QStringLiteral("color: #009CFF; text-decoration: underline;"));
  Lab_NoRes->installEventFilter(this);

  Rect_State = new TRect(background, 0xFFEEEEEE, 0xFFCCCCCC, Qt::TopEdge);
  Lab_ConnectionState = new QLabel(Rect_State);
  Lab_ConnectionState->setObjectName(QStringLiteral("Lab_ConnectionState"));
  SetTextColor(Lab_ConnectionState, kStatusColor);
  Btn_Refresh = new QPushButton(Msg(TFeskMessageID::msgRefresh), Rect_State);
  Btn_Refresh->setObjectName(QStringLiteral("Btn_Refresh"));
  // The presenter does not exist yet at this point; the lambda reads FPersenter only when the
  // button is clicked.
  connect(Btn_Refresh, &QPushButton::clicked, this, [this] { FPersenter->Refresh(); });

  Lay_Mask = new QWidget(this);
  Lay_Mask->setObjectName(QStringLiteral("Lay_Mask"));
  Lay_Mask->installEventFilter(this);  // takes the clicks while the presenter works
  Lay_Mask->hide();

  Pop_Libs = new QMenu(this);
  // SetLibs inserts the library entries above this separator, which keeps the About entry last.
  Mu_Separator = Pop_Libs->addSeparator();
  Mu_About = Pop_Libs->addAction(Msg(TFeskMessageID::msgDesignSystemAbout));
  connect(Mu_About, &QAction::triggered, this, [this] { FPersenter->GotoWeb(); });
  Btn_Menu->OnClick = [this](QObject*) {
    RaiseDesignFrame(this);
    Pop_Libs->popup(Btn_Menu->mapToGlobal(QPoint(0, Btn_Menu->height())));
  };

  Timer_Delay = new QTimer(this);
  Timer_Delay->setInterval(100);
  Timer_Delay->setSingleShot(true);
  connect(Timer_Delay, &QTimer::timeout, this, [this] { RefreshResources(); });
  connect(Edt_Search, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Each change restarts the 100 ms, so typing at 0, 60 and 120 ms causes a single rebuild at
    // about 220 ms.
    Timer_Delay->start();
    // Text of blanks only keeps the prompt visible, in line with RefreshResources, which trims the
    // filter and then shows everything.
    Lab_Prompt->setVisible(text.trimmed().isEmpty());
  });
  Timer_DelayLoadImage = new QTimer(this);
  // Restarted by every scroll step, so pictures are requested only once the scroll bar has rested
  // for 50 ms.
  Timer_DelayLoadImage->setInterval(50);
  Timer_DelayLoadImage->setSingleShot(true);
  connect(Timer_DelayLoadImage, &QTimer::timeout, this,
          [this] { FResPanel->LoadResWhenInViewPort(QPointF(0, Scroll_Resource->verticalScrollBar()->value())); });
  connect(Scroll_Resource->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ViewportChanged(); });

  // The presenter receives this panel as its view, so the widgets that the view methods touch are
  // created before it.
  FPersenter = std::make_unique<TDesignPersenter>(this);
  FResPanel->OnAddSection = [this](const QString& libID, TEntityType type) { FPersenter->AddNewSection(libID, type); };
  FResPanel->OnAddResource = [this](const QString& sectionID, const QString& libID, TEntityType type) {
    FPersenter->AddNewResourceFromCom(sectionID, libID, type);
  };
  FResPanel->OnApplyResource = [this](TResDataBase* res, const QString& prop) {
    if (res) FPersenter->ApplyResToComponent(*res, prop);
  };

  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, static_cast<int>(0.15 * 255)));
  shadow->setOffset(0, 24);
  shadow->setBlurRadius(24 * 1.2);
  setGraphicsEffect(shadow);

  // Answers a query with the position just below this panel among the children of its parent: at
  // index 5 it reports 4. A hidden panel or one without a parent stays silent.
  FTopIndex = platform::Subscription(platform::MessageBus::Default().Subscribe<TQueryTopIndexMessage>(
      [this](const TQueryTopIndexMessage& message) {
        if (!isVisible() || !message.FCallBack || !parentWidget()) return;
        message.FCallBack(static_cast<int>(parentWidget()->children().indexOf(this)) - 1);
      }));
  // The handler ignores its argument, so null will do. This places the widgets before the first
  // real resize event arrives.
  resizeEvent(nullptr);
  FPersenter->SignInDesign();
}

// The subscription goes first, so no query reaches a panel that is being torn down. The presenter
// goes next, while the child widgets still exist; the QWidget base deletes those only after this
// body.
TFrameDesign::~TFrameDesign() {
  FTopIndex = platform::Subscription();
  FPersenter.reset();
}

// Lays out everything by hand from the current size. At 320 by 590 the background is 570 high, iw
// is 318 and bh is 569, which leaves Lay_Middle 504 high and the scroll area 296 wide.
void TFrameDesign::resizeEvent(QResizeEvent*) {
  const int w = width();
  const int h = height();
  Rect_TitleBar->setGeometry(0, 0, w, 20);
  Btn_Close->setGeometry(w - 1 - 20, 1, 20, 19);
  Lab_Title->setGeometry(6, 0, w - 6 - 21, 20);
  // The constructor keeps no member for this widget, so it is found by its object name. Changing
  // the name in one place only would make the result null and crash the next line.
  QWidget* background = findChild<QWidget*>(QStringLiteral("Rect_Background"), Qt::FindDirectChildrenOnly);
  background->setGeometry(0, 20, w, h - 20);
  // Two pixels are left for the side strokes; bh likewise gives up 20 for the title bar and 1 for
  // the bottom stroke.
  const int iw = w - 2;
  const int bh = h - 20 - 1;
  Rect_Title->setGeometry(1, 0, iw, 42);
  Btn_Menu->setGeometry(iw - 10 - 36, 10, 36, 22);
  QWidget* searchBox = Rect_Title->findChild<QWidget*>(QStringLiteral("Rectangle1"));
  // With iw at 318 the box is 252 wide and ends at 262, ten pixels before the menu button at 272.
  searchBox->setGeometry(10, 10, iw - 10 - 56, 22);
  Edt_Search->setGeometry(26, 1, searchBox->width() - 29, 20);
  Lab_Prompt->setGeometry(26, 1, searchBox->width() - 29, 20);
  Rect_State->setGeometry(1, bh - 24, iw, 24);
  Lab_ConnectionState->setGeometry(10, 0, iw - 20 - 80, 24);
  Btn_Refresh->setGeometry(iw - 80, 0, 80, 24);
  Lay_Middle->setGeometry(1, 41, iw, bh - 24 - 41);
  FEntityBar->setGeometry(0, 0, 22, Lay_Middle->height());
  Scroll_Resource->setGeometry(22, 0, iw - 22, Lay_Middle->height());
  Lay_NoRes->setGeometry(22, 0, iw - 22, Lay_Middle->height());
  Lab_NoRes->setGeometry(5, 5, Lay_NoRes->width() - 10, 20);
  // Only the width follows the viewport here. Measure comes afterwards so that it works with the
  // new width.
  FResPanel->resize(Scroll_Resource->viewport()->width(), FResPanel->height());
  FResPanel->Measure();
  Lay_Mask->setGeometry(rect());
  // Raised again so that a visible mask keeps covering the other children.
  Lay_Mask->raise();
}

void TFrameDesign::mousePressEvent(QMouseEvent*) { raise(); }

// Serves three watched widgets. The mask swallows mouse and wheel input, the label for an empty
// library list acts as a link, and the title bar drags the panel. Returning true stops the event
// from reaching the widget.
bool TFrameDesign::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Lay_Mask) {
    const QEvent::Type t = event->type();
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick ||
           t == QEvent::MouseMove || t == QEvent::Wheel;
  }
  if (watched == Lab_NoRes && event->type() == QEvent::MouseButtonRelease) {
    FPersenter->GotoWeb();
    return true;
  }
  if (watched == Rect_TitleBar) {
    // The cast is made before the event type is known; mouse is read only in the press and move
    // cases, where it really is a mouse event.
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        FCanDrag = true;
        FMouseDownPos = mouse->globalPosition();
        // Both starting points are kept, so each move is computed from the press and rounding
        // errors do not add up.
        FFramePosAtDown = pos();
        raise();
        return true;
      case QEvent::MouseMove:
        if (FCanDrag) TitleBarMove(mouse->globalPosition());
        return FCanDrag;
      case QEvent::MouseButtonRelease:
        // The position is stored once, when a drag ends, and not at every move. A release without
        // a preceding press on the title bar stores nothing.
        if (FCanDrag) GetAppOption().Design().LastPosition = QPointF(pos());
        FCanDrag = false;
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Moves the panel by the distance from the press point, then limits the result so that a part of
// the title bar stays within the parent and can be grabbed again.
void TFrameDesign::TitleBarMove(QPointF globalPos) {
  QPointF next = QPointF(FFramePosAtDown) + (globalPos - FMouseDownPos);
  const QRect client = parentWidget() ? parentWidget()->rect() : QRect();
  const double closeWidth = Btn_Close->width();
  // Keeps the close button and 20 more pixels in view on the left: a panel 320 wide with a button
  // of 20 stops at x -280, leaving 40 pixels visible.
  if (width() + next.x() < closeWidth + 20) next.setX(20 - width() + closeWidth);
  if (next.y() < 0) next.setY(0);
  // QRect::right is the last pixel inside, so in a parent 1000 wide x stops at 979.
  if (next.x() + 20 > client.right()) next.setX(client.right() - 20);
  // The whole height of the title bar stays inside: in a parent 800 high the last pixel row is
  // 799, so y stops at 779.
  if (Rect_TitleBar->height() + next.y() > client.bottom()) next.setY(client.bottom() - Rect_TitleBar->height());
  move(next.toPoint());
}

void TFrameDesign::ViewportChanged() {
  const int y = Scroll_Resource->verticalScrollBar()->value();
  const QSize box = Scroll_Resource->viewport()->size();
  FResPanel->SetViewPort(QRectF(0, y, box.width(), box.height() + y));
  // Recycling follows every scroll step at once, while loading waits for the timer below.
  FResPanel->RecyclingResource(y);
  Timer_DelayLoadImage->start();
}

// Rebuilds the whole list from the current library, entity type and filter. It runs on a library
// or type change and after a pause in typing, and without a library it leaves the list empty.
void TFrameDesign::RefreshResources() {
  ++FRebuilds;
  // Waiting downloads belong to tiles of the old list, so they are dropped before new tiles can
  // post theirs.
  TDownloadQueue::I().Clear();
  // The new list starts at the top; the viewport set below assumes a scroll value of 0.
  Scroll_Resource->verticalScrollBar()->setValue(0);
  const QSize box = Scroll_Resource->viewport()->size();
  FResPanel->SetViewPort(QRectF(0, 0, box.width(), box.height()));
  // Stops painting while the list is half built. The catch block below swallows exceptions from
  // the build, so the matching call that turns updates on again is still reached.
  FResPanel->setUpdatesEnabled(false);
  FResPanel->Clear();
  try {
    if (FCurrentLib) {
      FResPanel->SetEditEnabled(FCurrentLib->CanEdit());
      const TEntityType type = FEntityBar->SelectedType();
      FResPanel->SetSelLibID(FCurrentLib->LibID());
      FResPanel->SetSelEntityType(type);
      const QString filter = Edt_Search->text().trimmed();
      std::vector<TShownSection> shown;
      if (TEntity* entity = FCurrentLib->GetEntity(type)) {
        for (const auto& section : entity->Sections()) {
          // The entry holds plain pointers into the library, which goes on owning the sections and
          // resources.
          TShownSection entry{section.get(), {}};
          if (filter.isEmpty()) {
            // Without a filter a section is listed even when it has no resources, so a new section
            // shows up at once. With a filter, sections without a match are left out.
            for (const auto& res : section->Resources()) entry.Resources.push_back(res.get());
          } else {
            entry.Resources = section->GetFilterResources(filter);
            if (entry.Resources.empty()) continue;
          }
          shown.push_back(std::move(entry));
        }
      }
      FResPanel->BuilderSections(shown);
    }
  } catch (...) {
    // A damaged library shows what was built; the panel stays usable.
  }
  FResPanel->resize(Scroll_Resource->viewport()->width(), FResPanel->height());
  FResPanel->Measure();
  FResPanel->setUpdatesEnabled(true);
  // Loads the first pictures directly, without waiting for the scroll timer.
  FResPanel->LoadResWhenInViewPort(QPointF(0, Scroll_Resource->verticalScrollBar()->value()));
}

void TFrameDesign::OnEntityChanged() {
  // The presenter learns the new type before the list is rebuilt, so both work with the same
  // selection.
  FPersenter->SetSelectedEntity(FEntityBar->SelectedType());
  RefreshResources();
}

// Replaces the library entries of the menu and switches between the list and the link shown when
// there is no library. The old actions are deleted, which also takes them out of the menu.
void TFrameDesign::SetLibs(const QList<TLibRec>& libs) {
  qDeleteAll(FLibMenuList);
  FLibMenuList.clear();
  for (const TLibRec& rec : libs) {
    auto* item = new QAction(rec.Name, Pop_Libs);
    item->setCheckable(true);
    item->setChecked(rec.IsChecked);
    // The ID travels with the action, so libraries of the same name remain distinct.
    item->setData(rec.ID);
    Pop_Libs->insertAction(Mu_Separator, item);
    connect(item, &QAction::triggered, this, [this, item] {
      FPersenter->LoadLibDataFromLocalCache(item->data().toString());
      // Makes the entries exclusive. It also restores the check mark when the user clicks the
      // entry already checked, which Qt would otherwise toggle off.
      for (QAction* other : FLibMenuList) other->setChecked(other == item);
    });
    FLibMenuList.append(item);
  }
  Mu_Separator->setVisible(!libs.isEmpty());
  Lay_NoRes->setVisible(libs.isEmpty());
  Scroll_Resource->setVisible(!libs.isEmpty());
}

// Keeps the pointer without taking ownership. The library has to stay alive until another one is
// set or ClearView runs.
void TFrameDesign::SetCurrentLib(TLibData* lib) {
  FCurrentLib = lib;
  RefreshResources();
}

void TFrameDesign::SelectEntityType(TEntityType type) { FEntityBar->SetSelectedType(type); }

void TFrameDesign::SelectColors(QList<quint32>& colors) {
  colors.clear();
  IFeskPageWorker* worker = TDesignSystemPluginManager::I().PageWorker();
  TFeskGroup* group = worker ? worker->GetActiveGroup() : nullptr;
  // The colours come from one component, so no selection, several selected items or a missing page
  // worker all leave the list empty.
  if (!group || group->SelItems().size() != 1) return;
  TForm_ColorSelector dialog;
  dialog.SetSelCom(group->SelItems().first());
  const int result = dialog.exec();
  // Two results count as a confirmation; after any other one the list stays empty as cleared
  // above.
  if (result == QDialog::Accepted || result == 6) colors = dialog.Colors();
}

void TFrameDesign::InputSectionRec(TSectionRec& rec) {
  // Cleared before the dialog opens, so a name left in rec by the caller cannot pass for an
  // accepted one.
  rec.SectionName.clear();
  TForm_NewSection dialog;
  const int result = dialog.exec();
  if (result == QDialog::Accepted || result == 6) rec.SectionName = dialog.SectionRec().SectionName;
}

void TFrameDesign::AppendSection(TSectionData* section) { FResPanel->AppendSection(section); }

void TFrameDesign::AppendRes(TResDataBase* res, const QString& sectionID) { FResPanel->AppendRes(sectionID, res); }

void TFrameDesign::AlertMessage(const QString& text) { TAlert::Ok(text); }

void TFrameDesign::PromptNoSelection(const QString& text) {
  // A reference into the application options, so the assignment at the end changes the stored
  // setting and later calls return early.
  TDesignData& settings = GetAppOption().Design();
  if (!settings.IsPropmtAddResWhenNoSelCom) return;
  bool again = true;
  TAlert::PromptAgain(TDialogButtonTypes{TDialogButtonType::BtOk}, text, again, Msg(TFeskMessageID::msgDesignSystemHelper),
                      GetServiceSettings().DesignHelpURL, QString());
  settings.IsPropmtAddResWhenNoSelCom = again;
}

void TFrameDesign::ToastMessage(const QString& text) { TToast::ShowToast(text); }

void TFrameDesign::ShowStatus(const QString& text, bool isError) {
  Lab_ConnectionState->setText(text);
  // The colour is set on every call, so a normal status after an error turns grey again.
  SetTextColor(Lab_ConnectionState, isError ? kErrorColor : kStatusColor);
}

void TFrameDesign::ClearView() {
  // The tiles are removed before the library pointer is dropped, since they were built from its
  // sections. The separator and the About entry stay in the menu.
  FResPanel->Clear();
  FResPanel->Measure();
  FCurrentLib = nullptr;
  qDeleteAll(FLibMenuList);
  FLibMenuList.clear();
}

void TFrameDesign::SetLoaded(bool ready) {
  Lay_Mask->setVisible(!ready);
  // Widgets may have been raised since the last time, so the mask is brought to the front whenever
  // it is shown.
  if (!ready) Lay_Mask->raise();
}

void TFrameDesign::SwitchUserLib(bool load) { FPersenter->SwitchUser(load); }

}  // namespace tavlo
