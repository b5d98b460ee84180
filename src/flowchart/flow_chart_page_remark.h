/*
 * Separates the Qt frame that edits the remark from a plain presenter that links it to the chart.
 * The two point at each other: text to show goes from presenter to frame, edits go from frame to
 * presenter and on to the callback.
 */
#pragma once

// The remark panel beside the flow chart: the selected page's remark, written
// back as the user types.

#include <QFrame>
#include <QString>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace tavlo {

class TFlowChartPageRemarkPresenter;

class IFlowChartPageRemarkView {
 public:
  virtual ~IFlowChartPageRemarkView() = default;
  virtual void SetPageRemarkText(const QString& AText) = 0;
  virtual QString GetPageRemarkText() const = 0;
};

class TFrameFlowChartPageRemark : public QFrame, public IFlowChartPageRemarkView {
  Q_OBJECT
 public:
  explicit TFrameFlowChartPageRemark(QWidget* AParent = nullptr);

  // Stores the pointer without owning it and fills in the title and the hint. The presenter must
  // outlive the frame's last edit or focus change.
  void SetPresenter(TFlowChartPageRemarkPresenter* APresenter);
  void SetPageRemarkText(const QString& AText) override;
  QString GetPageRemarkText() const override;

  QPlainTextEdit* MemoRemark() const { return Memo_Remark; }
  QToolButton* CloseButton() const { return Btn_Close; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void TextChanged();

  TFlowChartPageRemarkPresenter* FPageRemarkPresenter = nullptr;
  QLabel* Txt_PageRemark_Title = nullptr;
  QToolButton* Btn_Close = nullptr;
  QPlainTextEdit* Memo_Remark = nullptr;
  // True while SetPageRemarkText replaces the text, so that the replacement is not sent on as an
  // edit.
  bool FFilling = false;
};

class TFlowChartPageRemarkPresenter {
 public:
  using TTextChangeProc = std::function<void(const QString& AText)>;

  // Creates the view in AParent, filling it.
  void CreateBinding(QWidget* AParent);
  void SetPageRemarkText(const QString& AText);
  void CallPageRemarkTextChange(const QString& AText);
  // Replaces the former callback; with an empty one, edits go nowhere.
  void SetTextChangeProc(TTextChangeProc AProc) { FTextChangeProc = std::move(AProc); }
  TFrameFlowChartPageRemark* View() const { return FRemarkView; }

 private:
  TFrameFlowChartPageRemark* FRemarkView = nullptr;  // owned by its parent widget
  TTextChangeProc FTextChangeProc;
};

}  // namespace tavlo
