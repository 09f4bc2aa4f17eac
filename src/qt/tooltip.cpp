/*
 * Shows a label of its own next to a control when the mouse enters it. AddTooltip attaches a
 * Tooltip as the control's child, and from then on the control's events drive it through
 * eventFilter: entering leads to ShowAt, while leaving, a mouse press or hiding the control leads
 * to Hide, as does the timer. The label's size is fixed once in the constructor, and TipPlacement
 * uses it to choose a position.
 */
#include "qt/tooltip.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "qt/dialog_builder.h"

namespace camdrop::qt {
namespace {

// The gap between a control and its tip.
constexpr int kGap = 2;

// Moves `rect` by the least amount that puts it inside `area` (its top left first when it is
// larger).
QRect MovedInside(QRect rect, const QRect& area) {
  // Right and bottom come first so that left and top win when the rect is too large: in an area
  // from 0 to 99, one 120 wide is moved to -20 by its right edge, then to 0.
  if (rect.right() > area.right()) rect.moveRight(area.right());
  if (rect.bottom() > area.bottom()) rect.moveBottom(area.bottom());
  if (rect.left() < area.left()) rect.moveLeft(area.left());
  if (rect.top() < area.top()) rect.moveTop(area.top());
  return rect;
}

}  // namespace

QRect TipPlacement(const QRect& control, const QSize& tip, const QPoint& cursor,
                   const QRect& available) {
  // QRect::bottom() is the last row inside, hence the + 1: a control with top 100 and height 20
  // has bottom 119, and the tip starts at 122, leaving rows 120 and 121 free.
  const QRect candidates[] = {
      QRect(QPoint(cursor.x(), control.bottom() + 1 + kGap), tip),          // below
      QRect(QPoint(cursor.x(), control.top() - kGap - tip.height()), tip),  // above
      QRect(QPoint(control.right() + 1 + kGap, cursor.y()), tip),           // right
      QRect(QPoint(control.left() - kGap - tip.width(), cursor.y()), tip),  // left
  };
  for (const QRect& candidate : candidates) {
    // Moved first, then tested: a tip pushed up from the screen's lower edge may land on the
    // control, and then the next side is tried.
    const QRect onScreen = MovedInside(candidate, available);
    if (!onScreen.intersects(control)) return onScreen;
  }
  return MovedInside(candidates[0], available);
}

Tooltip::Tooltip(QWidget& control, const QString& text)
    : QObject(&control), control_(control), tip_(std::make_unique<QLabel>(nullptr, Qt::ToolTip)) {
  tip_->setTextFormat(Qt::PlainText);
  tip_->setText(text);
  tip_->setWordWrap(true);
  tip_->setPalette(QToolTip::palette());
  tip_->setFont(QToolTip::font());
  tip_->setAutoFillBackground(true);
  tip_->setFrameStyle(QFrame::Box | QFrame::Plain);
  tip_->setMargin(2);

  // As wide as the longest line needs, but never wider than the maximum.
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    widest = std::max(widest, tip_->fontMetrics().horizontalAdvance(line));
  }
  // With a frame 1 wide this is 2 * (2 + 1) + 2 = 8: a line of 300 pixels gives a width of 308,
  // and one of 600 is held at 500 and wraps.
  const int chrome = 2 * (tip_->margin() + tip_->frameWidth()) + 2;
  const int width = std::min(widest + chrome, kMaxWidth);
  tip_->setFixedWidth(width);
  tip_->setFixedHeight(tip_->heightForWidth(width));

  hideTimer_.setSingleShot(true);
  hideTimer_.setInterval(kVisibleMs);
  connect(&hideTimer_, &QTimer::timeout, this, &Tooltip::Hide);
  control.installEventFilter(this);
}

Tooltip::~Tooltip() = default;

void Tooltip::ShowAt(const QPoint& cursor) {
  const QRect control(control_.mapToGlobal(QPoint(0, 0)), control_.size());
  QScreen* screen = QGuiApplication::screenAt(cursor);
  if (screen == nullptr) screen = control_.screen();
  const QRect available =
      screen != nullptr ? screen->availableGeometry() : QRect(control.topLeft(), tip_->size());
  tip_->move(TipPlacement(control, tip_->size(), cursor, available).topLeft());
  tip_->show();
  tip_->raise();
  // Starting a running timer begins its interval anew, so each showing gets the full time.
  hideTimer_.start();
}

void Tooltip::Hide() {
  hideTimer_.stop();
  tip_->hide();
}

bool Tooltip::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter: ShowAt(QCursor::pos()); break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide: Hide(); break;
    case QEvent::ToolTip: return true;  // Qt's own, delayed tip stays away
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

void AddTooltip(QWidget& control, const char* text) {
  if (text == nullptr) return;
  // A screen reader reads the tip's text, line breaks and all, as the control's description.
  control.setAccessibleDescription(TemplateText(text));
  // The control owns the tooltip as its parent and deletes it; TooltipOf finds it by the same
  // link.
  new Tooltip(control, TemplateText(text));
}

Tooltip* TooltipOf(const QWidget& control) {
  return control.findChild<Tooltip*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace camdrop::qt
