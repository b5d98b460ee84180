/*
 * Edits one page's remark and hands the text on to a callback. Text to show enters through the
 * presenter's SetPageRemarkText; typed text and a loss of focus leave through TextChanged, the
 * presenter and then the callback. The view raises FFilling while text is loaded, so a load is not
 * mistaken for an edit. CreateBinding has to come first, since text set on a presenter without a
 * view is dropped.
 */
#include "flowchart/flow_chart_page_remark.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "platform/align_layout.h"
#include "toolkit/hint_manager.h"

namespace tavlo {

TFrameFlowChartPageRemark::TFrameFlowChartPageRemark(QWidget* AParent) : QFrame(AParent) {
  setObjectName(QStringLiteral("FrameFlowChartPageRemark"));
  auto* content = new QFrame(this);
  content->setObjectName(QStringLiteral("Rect_Content"));
  content->setStyleSheet(QStringLiteral("#Rect_Content { background: #FFFFFF; border-left: 1px solid #D9D9D9; }"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(content);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(8, 4, 8, 8);
  auto* title = new QWidget(content);
  title->setObjectName(QStringLiteral("Rect_Remark_Title"));
  auto* row = new QHBoxLayout(title);
  row->setContentsMargins(0, 0, 0, 0);
  Txt_PageRemark_Title = new QLabel(title);
  Txt_PageRemark_Title->setObjectName(QStringLiteral("Txt_PageRemark_Title"));
  row->addWidget(Txt_PageRemark_Title, 1);
  Btn_Close = new QToolButton(title);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  Btn_Close->setText(QStringLiteral("\u00D7"));
  Btn_Close->setAutoRaise(true);
  row->addWidget(Btn_Close);
  layout->addWidget(title);
  Memo_Remark = new QPlainTextEdit(content);
  Memo_Remark->setObjectName(QStringLiteral("Memo_Remark"));
  layout->addWidget(Memo_Remark, 1);
  // Leaving the editor is noticed through this filter, as QPlainTextEdit has no editingFinished
  // signal.
  Memo_Remark->installEventFilter(this);
  // The parent is hidden, not this frame, because the parent is the area that the chart's
  // presenter shows and hides.
  connect(Btn_Close, &QToolButton::clicked, this, [this] {
    if (parentWidget() != nullptr) parentWidget()->hide();
  });
  connect(Memo_Remark, &QPlainTextEdit::textChanged, this, [this] {
    if (!FFilling) TextChanged();
  });
}

void TFrameFlowChartPageRemark::SetPresenter(TFlowChartPageRemarkPresenter* APresenter) {
  FPageRemarkPresenter = APresenter;
  const TFeskMessageStrs& texts = MessageStrs();
  Txt_PageRemark_Title->setText(texts[TFeskMessageID::msgPagePropertyRemark]);
  GetHintManager().SetHint(Btn_Close, texts[TFeskMessageID::msgClose]);
}

void TFrameFlowChartPageRemark::SetPageRemarkText(const QString& AText) {
  // Showing another page's remark writes nothing back.
  FFilling = true;
  // The signal textChanged is emitted before this call returns, so the flag has to span no more
  // than this line.
  Memo_Remark->setPlainText(AText);
  FFilling = false;
}

QString TFrameFlowChartPageRemark::GetPageRemarkText() const { return Memo_Remark->toPlainText(); }

bool TFrameFlowChartPageRemark::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Losing the focus sends the text even when nothing was typed, so the receiver has to cope with
  // a repeat. The event itself goes on to the editor as usual.
  if (AWatched == Memo_Remark && AEvent->type() == QEvent::FocusOut) TextChanged();
  return QFrame::eventFilter(AWatched, AEvent);
}

void TFrameFlowChartPageRemark::TextChanged() {
  if (FPageRemarkPresenter != nullptr) FPageRemarkPresenter->CallPageRemarkTextChange(Memo_Remark->toPlainText());
}

void TFlowChartPageRemarkPresenter::CreateBinding(QWidget* AParent) {
  FRemarkView = new TFrameFlowChartPageRemark(AParent);
  platform::SetControlAlign(FRemarkView, platform::TAlignLayout::Client);
  FRemarkView->SetPresenter(this);
}

void TFlowChartPageRemarkPresenter::SetPageRemarkText(const QString& AText) {
  if (FRemarkView != nullptr) FRemarkView->SetPageRemarkText(AText);
}

void TFlowChartPageRemarkPresenter::CallPageRemarkTextChange(const QString& AText) {
  // Calling an empty std::function throws, so text that arrives before a callback is installed
  // ends here.
  if (FTextChangeProc) FTextChangeProc(AText);
}

}  // namespace tavlo
