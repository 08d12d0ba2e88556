/*
 * Shows a short coloured message card at the top right of a window, in a frameless, always-on-top
 * window of its own. The constructor first cuts the text to the kind's line limit, then sizes and
 * places the window, then runs one sequential animation group on the "slide" property: an elastic
 * slide in, a still stay and a cubic slide out, whose end calls dismiss(). With see-through
 * windows the window stays put and cardRect() moves the card inside it from slide_; otherwise
 * setSlide() moves the whole card-sized window. phase() reads which animation of the group is
 * current, and a tap on the card or an upward drag dismisses it.
 */
#include "framework/banner.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QTextLayout>

#include "framework/accessibility.h"
#include "framework/compositing.h"
#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"
#include "widgets/shadow.h"

namespace {
// Depth handed to Shadow::margin and Shadow::paint, so the room kept around the card matches the
// shadow drawn in it.
constexpr int kShadowDepth = 8;
constexpr int kMargin = 16;    // from the window's top and right edges
constexpr int kPaddingH = 24;  // text padding left and right
constexpr int kPaddingV = 16;  // text padding top and bottom
constexpr int kMinHeight = 80;
constexpr qreal kRadius = 12;
constexpr qreal kOvershoot = 0.3;  // the elastic curve passes its end by about a quarter
// Upward drag, in pixels from the press, that dismisses the banner.
constexpr int kSwipeDistance = 20;

// One font for measuring in layoutText() and drawing in paintEvent(), so the cut lines fit the
// lines drawn.
QFont bannerFont() {
  return TextStyles::textSemiBold(16);
}

// The return after the switch only serves a value outside the three kinds.
PaintedIcons::Glyph glyphFor(Banner::Kind kind) {
  switch (kind) {
    case Banner::Kind::Error:
      return PaintedIcons::Glyph::ErrorOutline;
    case Banner::Kind::Info:
      return PaintedIcons::Glyph::NeutralFace;
    case Banner::Kind::Success:
      return PaintedIcons::Glyph::VerySatisfiedFace;
  }
  return PaintedIcons::Glyph::ErrorOutline;
}
}  // namespace

// Width of the card alone, without shadow room: 380 for errors, 360 for the others.
int Banner::widthFor(Kind kind) {
  return kind == Kind::Error ? 380 : 360;
}
int Banner::maxLinesFor(Kind kind) {
  return kind == Kind::Error ? 5 : 4;
}
QColor Banner::colorFor(Kind kind) {
  const ColorsApp& c = ColorsApp::instance();
  switch (kind) {
    case Kind::Error:
      return c.error;
    case Kind::Info:
      return c.info;
    case Kind::Success:
      return c.success;
  }
  return c.error;
}

Banner::Banner(Kind kind, const QString& text, QWidget* context)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      kind_(kind),
      text_(text),
      timeline_(new QSequentialAnimationGroup(this)) {
  setObjectName(QStringLiteral("banner"));
  // Read once: it fixes for the banner's whole life whether it is a fixed slot with a sliding card
  // or a moving opaque window.
  translucent_ = Compositing::translucentWindows();
  if (translucent_) setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(text);
  // Order matters: place() sizes the window from cardHeight_, which layoutText() sets, and
  // shadowRoom() needs translucent_ set above.
  layoutText();
  place(context);

  auto* slideIn = new QPropertyAnimation(this, "slide");
  slideIn->setStartValue(0.0);
  slideIn->setEndValue(1.0);
  slideIn->setDuration(kSlideInMs);
  // This curve carries slide past 1, so the card dips below its resting place before settling;
  // place() keeps room for that.
  QEasingCurve elastic(QEasingCurve::OutElastic);
  elastic.setAmplitude(1.0);
  elastic.setPeriod(0.4);
  slideIn->setEasingCurve(elastic);
  // The stay is a still animation rather than a QPauseAnimation: a pause alone hands the
  // timing to a wall-clock timer, and the whole life must follow the animation clock.
  auto* stay = new QPropertyAnimation(this, "slide");
  stay->setStartValue(1.0);
  stay->setEndValue(1.0);
  stay->setDuration(kStayMs);
  auto* slideOut = new QPropertyAnimation(this, "slide");
  slideOut->setStartValue(1.0);
  slideOut->setEndValue(0.0);
  slideOut->setDuration(kSlideOutMs);
  slideOut->setEasingCurve(QEasingCurve::InCubic);
  timeline_->addAnimation(slideIn);
  timeline_->addAnimation(stay);
  timeline_->addAnimation(slideOut);
  // When the stay begins, updateMask() cuts off the overshoot room below the card.
  connect(timeline_, &QSequentialAnimationGroup::currentAnimationChanged, this,
          [this] { updateMask(); });
  // The group's natural end removes the banner as a tap would.
  connect(timeline_, &QAbstractAnimation::finished, this, &Banner::dismiss);

  show();
  Accessibility::announce(this);
  timeline_->start();
}

Banner::~Banner() = default;

QString Banner::kindName() const {
  switch (kind_) {
    case Kind::Error:
      return QStringLiteral("error");
    case Kind::Info:
      return QStringLiteral("info");
    case Kind::Success:
      return QStringLiteral("success");
  }
  return {};
}

// Gone after dismiss(); otherwise the index of the current animation: 0 sliding in, 1 shown, 2
// sliding out while the group still runs, and Gone once it has stopped on the last one.
Banner::Phase Banner::phase() const {
  if (dismissed_) return Phase::Gone;
  switch (timeline_->currentAnimation() ? timeline_->indexOfAnimation(timeline_->currentAnimation())
                                        : -1) {
    case 0:
      return Phase::SlidingIn;
    case 1:
      return Phase::Shown;
    case 2:
      return timeline_->state() == QAbstractAnimation::Running ? Phase::SlidingOut : Phase::Gone;
    default:
      return Phase::Gone;
  }
}

void Banner::layoutText() {
  // Cut the text to the kind's line limit, ending the last line with an ellipsis.
  const int textWidth = widthFor(kind_) - 2 * kPaddingH;
  const QFontMetrics fm(bannerFont());
  const int maxLines = maxLinesFor(kind_);
  QTextLayout layout(text_, bannerFont());
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  int lastStart = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(textWidth);
    // On the last allowed line, the whole rest of the text is taken, however long, so it can be
    // cut with an ellipsis below instead of wrapping further.
    if (lines.size() == maxLines - 1) {
      lastStart = line.textStart();
      lines << text_.mid(lastStart);
      break;
    }
    lines << text_.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  // Also true when the text fills the limit exactly; elidedText then leaves a line that fits
  // unchanged.
  if (lines.size() == maxLines) {
    QString last = lines.last();
    // Newlines in the rest would break it into lines again; as one line it is cut once.
    last.replace(QLatin1Char('\n'), QLatin1Char(' '));
    lines.last() = fm.elidedText(last, Qt::ElideRight, textWidth);
  }
  for (QString& l : lines) l = l.trimmed();
  shownText_ = lines.join(QLatin1Char('\n'));
  // At least one line, even for empty text. With lineSpacing 22, three lines give 66 + 32 = 98 px;
  // one line gives 54, raised to 80.
  const int textHeight = std::max(1, static_cast<int>(lines.size())) * fm.lineSpacing();
  cardHeight_ = std::max(kMinHeight, textHeight + 2 * kPaddingV);
}

// An opaque window draws no shadow, so it keeps no room for one.
int Banner::shadowRoom() const {
  return translucent_ ? Shadow::margin(kShadowDepth) : 0;
}

QRect Banner::cardRect() const {
  if (!translucent_) return QRect(0, 0, widthFor(kind_), cardHeight_);
  const int m = shadowRoom();
  const int travel = restY_ + cardHeight_ + m;
  // slide 1 puts the card at restY_; slide 0 puts it at -(cardHeight_ + m), card and shadow wholly
  // above the window's top edge.
  const int y = qRound(restY_ - (1.0 - slide_) * travel);
  return QRect(m, y, widthFor(kind_), cardHeight_);
}

void Banner::place(QWidget* context) {
  // Falls back to the screen's free area, and then to 800x600, when no shown window is there to
  // report on.
  QWidget* window = context ? context->window() : QApplication::activeWindow();
  if (window && window->isVisible()) {
    area_ = QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area_ = screen->availableGeometry();
  } else {
    area_ = QRect(0, 0, 800, 600);
  }
  restY_ = kMargin;
  const int m = shadowRoom();
  const int w = widthFor(kind_) + 2 * m;
  // Opaque: a card-sized window with a rounded mask, moved by setSlide(); calling it with the
  // current slide_ (0 here) puts it just above the area.
  if (!translucent_) {
    setFixedSize(w, cardHeight_);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, w, cardHeight_), kRadius, kRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    setSlide(slide_);
    return;
  }
  // Room below the resting place for the elastic overshoot.
  const int h = restY_ + cardHeight_ + m + qCeil(kOvershoot * (restY_ + cardHeight_ + m));
  // The card starts m into the window and is w - 2m wide, so its right edge ends kMargin left of
  // the area's right edge; the window's top is the area's top.
  setGeometry(area_.right() + 1 - kMargin + m - w, area_.top(), w, h);
}

// While sliding in, the elastic overshoot draws below the resting place, so the whole window stays
// live; afterwards only the part down to the card's shadow takes clicks.
void Banner::updateMask() {
  if (!translucent_) return;
  // Once the banner has come to rest nothing is drawn below it: let clicks there reach the
  // window underneath.
  if (phase() == Phase::SlidingIn) {
    clearMask();
  } else {
    setMask(QRegion(0, 0, width(), restY_ + cardHeight_ + shadowRoom()));
  }
}

void Banner::setSlide(qreal value) {
  slide_ = value;
  if (translucent_) {
    update();
    return;
  }
  // The opaque window travels its own height plus the margin: with cardHeight_ 80, slide 0 puts
  // its top at area.top - 80 and slide 1 at area.top + 16.
  const int travel = restY_ + cardHeight_;
  move(area_.right() + 1 - kMargin - width(),
       area_.top() + qRound(restY_ - (1.0 - slide_) * travel));
}

void Banner::dismiss() {
  // The group's finished signal and a tap may both arrive; only the first one acts.
  if (dismissed_) return;
  dismissed_ = true;
  timeline_->stop();
  hide();
  // Deleted later, as dismiss() can run inside the group's signal or this widget's own mouse
  // handler.
  deleteLater();
}

void Banner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRect card = cardRect();
  if (translucent_) Shadow::paint(p, card, kRadius, kShadowDepth, ColorsApp::instance().black26);

  QPainterPath shape;
  shape.addRoundedRect(card, kRadius, kRadius);
  // An opaque window is cut round by its mask; filling it whole keeps the corners clean.
  if (translucent_)
    p.fillPath(shape, colorFor(kind_));
  else
    p.fillRect(rect(), colorFor(kind_));

  // The big faint icon behind the text, from the top-left corner.
  p.save();
  p.setClipPath(shape);
  // The 120 px icon is centred at the card's top left plus (52, 50), turned 32 degrees, and
  // clipped to the card, so only part of it shows.
  const QPointF corner = card.topLeft() + QPointF(-8, -10);
  p.translate(corner + QPointF(60, 60));
  p.rotate(32);
  PaintedIcons::paint(p, glyphFor(kind_), QRectF(-60, -60, 120, 120), ColorsApp::instance().black8);
  p.restore();

  p.setPen(Qt::white);
  p.setFont(bannerFont());
  // shownText_ is already cut and joined by newlines; the word wrap only acts if a line is still
  // wider than the padded card.
  p.drawText(card.adjusted(kPaddingH, kPaddingV, -kPaddingH, -kPaddingV),
             Qt::AlignCenter | Qt::TextWordWrap, shownText_);
}

void Banner::mousePressEvent(QMouseEvent* event) {
  // Only a press on the card itself counts, not one on the shadow or the empty room below it.
  pressed_ = cardRect().contains(event->position().toPoint());
  pressPos_ = event->position().toPoint();
  event->accept();
}

void Banner::mouseMoveEvent(QMouseEvent* event) {
  // Press at y 50, move to y 30: 50 - 30 = 20, so the banner goes at once, without waiting for the
  // release.
  if (pressed_ && pressPos_.y() - event->position().toPoint().y() >= kSwipeDistance) {
    pressed_ = false;
    dismiss();
  }
}

void Banner::mouseReleaseEvent(QMouseEvent* event) {
  // A tap needs the press and the release both on the card.
  if (pressed_ && cardRect().contains(event->position().toPoint())) dismiss();
  pressed_ = false;
}
