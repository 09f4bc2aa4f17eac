// A control's tooltip that shows as soon as the mouse is on the control, keeps the text's
// line breaks, wraps longer lines at 500 pixels and disappears after 20 seconds. Qt's own
// tooltips wait before they show and neither keep line breaks nor wrap at a set width.
#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>
#include <memory>

class QLabel;
class QWidget;

namespace camdrop::qt {

class Tooltip final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kInitialDelayMs = 0;
  static constexpr int kReshowDelayMs = 0;
  static constexpr int kVisibleMs = 20000;
  static constexpr int kMaxWidth = 500;

  // Belongs to `control` and goes with it.
  Tooltip(QWidget& control, const QString& text);
  ~Tooltip() override;

  QLabel& Tip() const { return *tip_; }
  const QTimer& HideTimer() const { return hideTimer_; }

  // Shows the tip beside or below its control at the mouse position `cursor` (global).
  void ShowAt(const QPoint& cursor);
  void Hide();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& control_;
  std::unique_ptr<QLabel> tip_;
  QTimer hideTimer_;
};

// Where a tip of `tip` size goes for a control at `control` (both global) with the mouse at
// `cursor`, on a screen's `available` area: below the control from the mouse's column, else
// above it, else beside it, and moved back onto the screen; never over the control, unless
// the control leaves no room anywhere.
QRect TipPlacement(const QRect& control, const QSize& tip, const QPoint& cursor,
                   const QRect& available);

// Gives `control` a tooltip, whose text is also its accessible description; a null text
// gives none.
void AddTooltip(QWidget& control, const char* text);

// The tooltip of a control, or nullptr.
Tooltip* TooltipOf(const QWidget& control);

}  // namespace camdrop::qt
