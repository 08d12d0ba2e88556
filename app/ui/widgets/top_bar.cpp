/*
 * Builds the white top bar: a round back button on the left, a box for the screen's action widgets
 * on the right and a title between them. Nothing is laid out by a layout: placeTitle sets the
 * geometry by hand at construction, on every resize and after each added action. The arrow and Esc
 * both end in backClicked.
 */
#include "widgets/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>

#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"

TopBar::TopBar(const QString& title, QWidget* parent, const QColor& titleColor)
    : QWidget(parent),
      title_(new QLabel(title, this)),
      back_(new QToolButton(this)),
      actions_(nullptr),
      actionsBox_(new QWidget(this)) {
  setObjectName(QStringLiteral("top_bar"));
  // An invalid colour, which is the default, leaves the style's text colour as it is.
  if (titleColor.isValid())
    title_->setStyleSheet(QStringLiteral("color:%1;").arg(titleColor.name()));
  setFixedHeight(56);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  back_->setObjectName(QStringLiteral("top_bar_back"));
  back_->setToolTip(QStringLiteral("Voltar"));
  back_->setAccessibleName(QStringLiteral("Voltar"));
  back_->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::ArrowBack, Qt::black));
  back_->setIconSize(QSize(24, 24));
  back_->setFixedSize(48, 48);
  back_->setAutoRaise(true);
  back_->setStyleSheet(
      QString("QToolButton { border: none; border-radius: 24px; background: transparent; }"
              "QToolButton:hover { background: " +
              ColorsApp::css(ColorsApp::instance().black8) +
              "; }"
              "QToolButton:pressed { background: " +
              ColorsApp::css(ColorsApp::instance().black16) + "; }"));
  back_->setCursor(Qt::PointingHandCursor);
  connect(back_, &QToolButton::clicked, this, &TopBar::backClicked);
  // Esc goes back as the arrow does. Only the screen on top is visible, so only its bar answers;
  // an open dialog keeps Esc for itself.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setObjectName(QStringLiteral("top_bar_esc"));
  // back_ is the context, so the connection dies with the button. A hidden or disabled arrow
  // ignores Esc, and click() emits clicked, which then emits backClicked.
  connect(esc, &QShortcut::activated, back_, [this] {
    if (back_->isVisible() && back_->isEnabled()) back_->click();
  });

  title_->setObjectName(QStringLiteral("top_bar_title"));
  title_->setAlignment(Qt::AlignCenter);
  title_->setFont(TextStyles::textMedium(20));

  actions_ = new QHBoxLayout(actionsBox_);
  actions_->setContentsMargins(0, 0, 0, 0);
  actions_->setSpacing(0);
  placeTitle();
}

void TopBar::addActionWidget(QWidget* widget) {
  actions_->addWidget(widget);
  placeTitle();
}

void TopBar::resizeEvent(QResizeEvent*) {
  placeTitle();
}

void TopBar::placeTitle() {
  // The title is centred on the whole bar, not on the room left between the buttons.
  back_->move(4, (height() - back_->height()) / 2);
  // The box takes its size from its layout's hint, so it grows with each added widget.
  const QSize actionsSize = actionsBox_->sizeHint();
  actionsBox_->setGeometry(width() - actionsSize.width() - 4, (height() - actionsSize.height()) / 2,
                           actionsSize.width(), actionsSize.height());
  // Both sides get the same room, which keeps the title centred on the whole bar. For example, a
  // 400 px bar with a 48 px arrow and 96 px of actions gets side 104, so the title is 192 px wide
  // starting at x = 104.
  const int side = std::max(back_->width() + 8, actionsSize.width() + 8);
  // Clamped so a bar narrower than both sides gives the title zero width instead of a negative
  // one.
  title_->setGeometry(side, 0, std::max(0, width() - 2 * side), height());
}

void TopBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
}
