/*
 * Builds the settings dialog in code and ties its controls to a TFlowChartPresenter. The
 * constructor lays out and wires the controls; SetPresenter then has to supply the presenter and
 * fill them with its current values, and until it has run no change reaches a presenter. From then
 * on a new colour, option or frame style goes straight to the matching setter, while FFilling
 * mutes those handlers during the filling. The two export options take another way: SetPresenter
 * reads them from the application options and the destructor writes them back.
 */
#include "flowchart/flow_chart_setting.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "flowchart/flow_chart_presenter.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "properties/combo_color_box.h"
#include "foundation/sys_utils.h"
#include "toolkit/device_shell_painter.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

QString Text(M AId) { return MessageStrs()[AId]; }

QLabel* SectionTitle(QWidget* AParent, QGridLayout* AGrid, int ARow, M AText) {
  auto* label = new QLabel(Text(AText), AParent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  // The title spans the grid's four columns, which hold two pairs of label and colour box side by
  // side.
  AGrid->addWidget(label, ARow, 0, 1, 4);
  return label;
}

// A phone in the frame style, for the style choices.
QPixmap StylePicture(TShellStyle AStyle, bool AVolumeButtons) {
  TShellBox box;
  box.SetShellStyle(AStyle);
  box.SetShowVolumnButtons(AVolumeButtons);
  box.SetShowStatusBar(false);
  box.SetDirection(TDirection::SmVert);
  // A blank white page stands in for the screen, so the picture shows nothing but the frame's
  // look.
  QImage screen(QSize(375, 667), QImage::Format_ARGB32_Premultiplied);
  screen.fill(Qt::white);
  QImage out;
  box.PaintToBitmap(QSizeF(screen.size()), screen, TShellType::stIOS, out);
  // The frame is painted at full size and then reduced to 96 pixels high with smoothing; the width
  // follows from the painted picture's proportions.
  return QPixmap::fromImage(out.scaledToHeight(96, Qt::SmoothTransformation));
}

}  // namespace

TFrm_FlowChartSetting::TFrm_FlowChartSetting(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_FlowChartSetting"));
  auto* grid = new QGridLayout(ContentArea());
  grid->setContentsMargins(16, 8, 16, 8);
  grid->setHorizontalSpacing(12);
  QWidget* area = ContentArea();
  int row = 0;
  SectionTitle(area, grid, row++, M::msgOthers);
  Chk_ShowSelPageLinks = CheckBox(area, "Chk_ShowSelPageLinks", M::msgFlowChartOnlyShowSelectPageLinkLine);
  grid->addWidget(Chk_ShowSelPageLinks, row++, 0, 1, 4);
  Chk_ShowAllPages = CheckBox(area, "Chk_ShowAllPages", M::msgFlowChartShowHidePage);
  grid->addWidget(Chk_ShowAllPages, row++, 0, 1, 4);
  Chk_ShowHideChildPages = CheckBox(area, "Chk_ShowHideChildPages", M::msgFlowChartShowPageParentHidden);
  grid->addWidget(Chk_ShowHideChildPages, row++, 0, 1, 4);
  Chk_ExportShowLinks = CheckBox(area, "Chk_ExportShowLinks", M::msgFlowChartExportImageShowLinkLine);
  grid->addWidget(Chk_ExportShowLinks, row++, 0, 1, 4);
  Chk_ExportTransparentBackground =
      CheckBox(area, "Chk_ExportTransparentBackground", M::msgFlowChartExportImageBackgrounTransparent);
  grid->addWidget(Chk_ExportTransparentBackground, row++, 0, 1, 4);

  // Puts a label and its box on the current row without moving on, so calls with columns 0 and 2
  // share a line: the first fills columns 0 and 1, the second 2 and 3. The caller increases row
  // afterwards, which the lambda sees because it captures row by reference.
  const auto colorRow = [&](M ALabel, TLsComboColorBox* ABox, int AColumn) {
    grid->addWidget(new QLabel(Text(ALabel), area), row, AColumn);
    grid->addWidget(ABox, row, AColumn + 1);
  };
  SectionTitle(area, grid, row++, M::msgFlowChartBackgroundColor);
  Color_FlowBackground = ColorBox(area, "Color_FlowBackground");
  Color_AllLinks = ColorBox(area, "Color_AllLinks");
  Color_CurrentLinks = ColorBox(area, "Color_CurrentLinks");
  colorRow(M::msgFlowChartBackgroundColor, Color_FlowBackground, 0);
  colorRow(M::msgFlowChartLinkLineColor, Color_AllLinks, 2);
  ++row;
  colorRow(M::msgFlowChartSelectLinkLineColor, Color_CurrentLinks, 0);
  ++row;

  SectionTitle(area, grid, row++, M::msgFlowChartDeviceShell);
  Color_ScreenBorder = ColorBox(area, "Color_ScreenBorder");
  Color_ShellBackground = ColorBox(area, "Color_ShellBackground");
  Color_ShellBorder = ColorBox(area, "Color_ShellBorder");
  colorRow(M::msgFlowChartDeviceShellScreenBorderColor, Color_ScreenBorder, 0);
  Chk_ShowScreenBorder = CheckBox(area, "Chk_ShowScreenBorder", M::msgFlowChartDeviceShellScreenBorderVisible);
  // Takes columns 2 and 3 beside the screen border colour; the row++ here ends the row that
  // colorRow left open.
  grid->addWidget(Chk_ShowScreenBorder, row++, 2, 1, 2);
  colorRow(M::msgPropTitleAvatarBorderColor, Color_ShellBackground, 0);
  colorRow(M::msgPropTitleCellLineColor, Color_ShellBorder, 2);
  ++row;
  auto* styles = new QWidget(area);
  auto* styleRow = new QHBoxLayout(styles);
  styleRow->setContentsMargins(0, 0, 0, 0);
  const char* names[] = {"Rect_PhoneStyleOne", "Rect_PhoneStyleTwo", "Rect_PhoneStyleThree"};
  // Indexed by tag: 0 is wireframe with volume buttons, 1 simulation with them, 2 wireframe
  // without them. ChooseStyle and SetPresenter spell out the same mapping, so a change here has to
  // be made there too.
  const std::pair<TShellStyle, bool> looks[] = {
      {TShellStyle::sWireframe, true}, {TShellStyle::sSimulation, true}, {TShellStyle::sWireframe, false}};
  for (int tag = 0; tag < 3; ++tag) {
    auto* frame = new QFrame(styles);
    frame->setObjectName(QString::fromLatin1(names[tag]));
    frame->setProperty("Tag", tag);
    frame->setCursor(Qt::PointingHandCursor);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(6, 6, 6, 6);
    auto* picture = new QLabel(frame);
    picture->setPixmap(StylePicture(looks[tag].first, looks[tag].second));
    // The label covers most of the frame; letting the mouse through makes a click on the picture
    // arrive at the frame, which is the object eventFilter compares with.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(picture);
    // A plain QFrame has no clicked signal, so its clicks are picked up in eventFilter.
    frame->installEventFilter(this);
    styleRow->addWidget(frame);
    FStyles[tag] = frame;
  }
  styleRow->addStretch(1);
  grid->addWidget(styles, row++, 0, 1, 4);

  SectionTitle(area, grid, row++, M::msgText);
  Color_PageIndexTitle = ColorBox(area, "Color_PageIndexTitle");
  Color_PageTitle = ColorBox(area, "Color_PageTitle");
  colorRow(M::msgFlowChartPageNumber, Color_PageIndexTitle, 0);
  colorRow(M::msgComDefaultTextTitle, Color_PageTitle, 2);
  ++row;
  auto* close = new QPushButton(Text(M::msgClose), area);
  close->setObjectName(QStringLiteral("Btn_Close"));
  // Keeps Close from becoming the button that Enter presses in the dialog.
  close->setAutoDefault(false);
  grid->addWidget(close, row++, 3);
  connect(close, &QPushButton::clicked, this, [this] { reject(); });

  // Connects a box to one of the presenter's bool setters. The presenter is looked up at each
  // toggle, because this runs before SetPresenter, and the QPointer turns null if the presenter is
  // destroyed first, so the dialog may outlive it.
  const auto onCheck = [this](QCheckBox* ABox, void (TFlowChartPresenter::*ASet)(bool)) {
    connect(ABox, &QCheckBox::toggled, this, [this, ASet](bool AOn) {
      if (!FFilling && FPresenter != nullptr) (FPresenter.data()->*ASet)(AOn);
    });
  };
  onCheck(Chk_ShowSelPageLinks, &TFlowChartPresenter::SetSelectedPageFreezeLinkLine);
  onCheck(Chk_ShowScreenBorder, &TFlowChartPresenter::SetShellScreenBorderVisible);
  onCheck(Chk_ShowHideChildPages, &TFlowChartPresenter::SetIsShowHideChildPage);
  onCheck(Chk_ShowAllPages, &TFlowChartPresenter::SetIsShowHidePage);
  // Not muted by FFilling, since it touches only this dialog: with hidden pages shown, the choice
  // about pages under a hidden parent is greyed out but keeps its check mark.
  connect(Chk_ShowAllPages, &QCheckBox::toggled, this,
          [this](bool AOn) { Chk_ShowHideChildPages->setEnabled(!AOn); });
  // The same scheme for colours, except that the box has a single OnChanged callback: assigning
  // another one later would cut the link to the presenter.
  const auto onColor = [this](TLsComboColorBox* ABox, void (TFlowChartPresenter::*ASet)(TAlphaColor)) {
    ABox->OnChanged = [this, ABox, ASet](QObject*) {
      if (!FFilling && FPresenter != nullptr) (FPresenter.data()->*ASet)(ABox->Color());
    };
  };
  onColor(Color_FlowBackground, &TFlowChartPresenter::SetBackgroundColor);
  onColor(Color_AllLinks, &TFlowChartPresenter::SetLinkLineColor);
  onColor(Color_CurrentLinks, &TFlowChartPresenter::SetSelectLinkLineColor);
  onColor(Color_PageIndexTitle, &TFlowChartPresenter::SetPageIndexTitleColor);
  onColor(Color_PageTitle, &TFlowChartPresenter::SetPageTitleColor);
  onColor(Color_ShellBackground, &TFlowChartPresenter::SetShellBackgroundColor);
  onColor(Color_ShellBorder, &TFlowChartPresenter::SetShellBorderColor);
  onColor(Color_ScreenBorder, &TFlowChartPresenter::SetShellScreenBorderColor);

  SetTitle(Text(M::msgOption));
  resize(560, 620);
  // Wider where an option's text needs it (the content area is placed by hand,
  // so the dialog's own size hint does not see it).
  const int content = ContentArea()->sizeHint().width();
  if (content > 560 - kMarginLeft - kMarginRight) SetContentSize(content, 0);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
}

TFrm_FlowChartSetting::~TFrm_FlowChartSetting() {
  TFlowChartData& data = GetAppOption().FlowChart();
  // The child widgets are still alive here, as Qt deletes them in the base class destructor that
  // runs after this body. These two boxes have no handler, so a change to them takes effect in the
  // options only when the dialog is destroyed.
  data.ExportImageBackgroundTransparent = Chk_ExportTransparentBackground->isChecked();
  data.ExportImageContainLinkLine = Chk_ExportShowLinks->isChecked();
}

TLsComboColorBox* TFrm_FlowChartSetting::ColorBox(QWidget* AParent, const char* AName) {
  auto* box = new TLsComboColorBox(AParent);
  box->setObjectName(QString::fromLatin1(AName));
  box->setFixedSize(57, 20);
  // The presenter's setters take one plain colour, so a gradient could not be handed on.
  box->SetIsUseGradient(false);
  box->SetShowRecentColors(false);
  box->SetShowFavoriteolors(false);
  box->SetShowArrow(true);
  return box;
}

QCheckBox* TFrm_FlowChartSetting::CheckBox(QWidget* AParent, const char* AName, TFeskMessageID AText) {
  auto* box = new QCheckBox(Text(AText), AParent);
  box->setObjectName(QString::fromLatin1(AName));
  return box;
}

// APresenter must not be null, as its values are read at once. It may be called again to show
// another presenter's settings.
void TFrm_FlowChartSetting::SetPresenter(TFlowChartPresenter* APresenter) {
  FPresenter = APresenter;
  // setChecked emits toggled when the state changes; without this flag, loading a value would send
  // it back to the presenter as if the user had chosen it.
  FFilling = true;
  Color_FlowBackground->SetColor(APresenter->BackgroundColor());
  Color_AllLinks->SetColor(APresenter->LinkLineColor());
  Color_CurrentLinks->SetColor(APresenter->SelectLinkLineColor());
  Color_PageIndexTitle->SetColor(APresenter->PageIndexTitleColor());
  Color_PageTitle->SetColor(APresenter->PageTitleColor());
  Color_ShellBackground->SetColor(APresenter->ShellBackgroundColor());
  Color_ShellBorder->SetColor(APresenter->ShellBorderColor());
  Color_ScreenBorder->SetColor(APresenter->ShellScreenBorderColor());
  Chk_ShowSelPageLinks->setChecked(APresenter->SelectedPageFreezeLinkLine());
  Chk_ShowScreenBorder->setChecked(APresenter->ShellScreenBorderVisible());
  Chk_ShowAllPages->setChecked(APresenter->IsShowHidePage());
  Chk_ShowHideChildPages->setChecked(APresenter->IsShowHideChildPage());
  // Set directly, because setChecked emits no toggled signal when the box already had that state.
  Chk_ShowHideChildPages->setEnabled(!Chk_ShowAllPages->isChecked());
  const TFlowChartData& data = GetAppOption().FlowChart();
  Chk_ExportShowLinks->setChecked(data.ExportImageContainLinkLine);
  Chk_ExportTransparentBackground->setChecked(data.ExportImageBackgroundTransparent);
  // Cleared before the style is examined, so the error branch below cannot leave the handlers
  // muted.
  FFilling = false;
  // The volume buttons are tested first because their absence alone selects tag 2, whatever the
  // style. With them shown, simulation gives tag 1 and wireframe tag 0.
  if (!APresenter->ShellIsShowVolumnButtons()) {
    MarkStyle(2);
  } else if (APresenter->ShellStyle() == TShellStyle::sSimulation) {
    MarkStyle(1);
  } else if (APresenter->ShellStyle() == TShellStyle::sWireframe) {
    MarkStyle(0);
  } else {
    RaiseErrorText(QStringLiteral("UnKnown Error."));
  }
}

// A frame that MarkStyle has not yet touched has no such property; the invalid variant reads as
// false, so it counts as unmarked.
bool TFrm_FlowChartSetting::IsMarked(const QFrame* AStyle) { return AStyle->property("Marked").toBool(); }

// Passes over the three frames so that setting one mark also clears the previous one. The property
// holds the state that IsMarked reads, the style sheet only shows it.
void TFrm_FlowChartSetting::MarkStyle(int ATag) {
  for (int tag = 0; tag < 3; ++tag) {
    const bool marked = tag == ATag;
    FStyles[tag]->setProperty("Marked", marked);
    FStyles[tag]->setStyleSheet(marked ? QStringLiteral("QFrame { border: 1px solid #41C7D6; border-radius: 4px; }")
                                       : QStringLiteral("QFrame { border: none; border-radius: 0px; }"));
  }
}

void TFrm_FlowChartSetting::ChooseStyle(int ATag) {
  if (FPresenter == nullptr) return;
  // Turns the tag back into two settings, the reverse of the test in SetPresenter: tag 2 gives
  // wireframe with the buttons off, tag 1 simulation with them on.
  FPresenter->SetShellStyle(ATag == 1 ? TShellStyle::sSimulation : TShellStyle::sWireframe);
  FPresenter->SetShellIsShowVolumnButtons(ATag != 2);
  MarkStyle(ATag);
}

bool TFrm_FlowChartSetting::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::MouseButtonRelease) {
    for (int tag = 0; tag < 3; ++tag) {
      if (AWatched == FStyles[tag]) {
        ChooseStyle(tag);
        // The release is used up here; other events go on to the base class, which may have
        // filtering of its own.
        return true;
      }
    }
  }
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

}  // namespace tavlo
