#include "qt/tooltip.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "qt/dialog_builder.h"

namespace camdrop::qt {
namespace {

// Where Windows puts a tip: below and right of the cursor's hot spot.
constexpr QPoint kCursorOffset{2, 20};

}  // namespace

Tooltip::Tooltip(QWidget& control, const QString& text)
    : QObject(&control), tip_(std::make_unique<QLabel>(nullptr, Qt::ToolTip)) {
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

void Tooltip::ShowAt(const QPoint& globalPos) {
  tip_->move(globalPos + kCursorOffset);
  tip_->show();
  tip_->raise();
  hideTimer_.start();
}

void Tooltip::Hide() {
  hideTimer_.stop();
  tip_->hide();
}

bool Tooltip::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
      ShowAt(QCursor::pos());
      break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
      Hide();
      break;
    case QEvent::ToolTip:
      return true;  // Qt's own, delayed tip stays away
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void AddTooltip(QWidget& control, const char* text) {
  if (text == nullptr) return;
  new Tooltip(control, TemplateText(text));
}

Tooltip* TooltipOf(const QWidget& control) { return control.findChild<Tooltip*>(QString(), Qt::FindDirectChildrenOnly); }

}  // namespace camdrop::qt
