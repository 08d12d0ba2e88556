#include "widgets/search_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"

SearchRow::SearchRow(const QString& label, const QString& hint, const Names& names, QWidget* parent)
    : QWidget(parent) {
  const ColorsApp& colors = ColorsApp::instance();
  setObjectName(QStringLiteral("linha_pesquisa"));
  setFixedHeight(kHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 4, 12, 6);
  layout->setSpacing(8);

  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  label_ = new QLabel(label, this);
  label_->setObjectName(QStringLiteral("rotulo_pesquisa"));
  label_->setFont(TextStyles::textRegular(12));
  column->addWidget(label_);

  field_ = new QLineEdit(this);
  field_->setObjectName(names.field);
  // A screen reader reads the field by the label above it.
  field_->setAccessibleName(label);
  label_->setBuddy(field_);
  field_->setPlaceholderText(hint);
  field_->setMaxLength(kMaxLength);
  field_->setAlignment(Qt::AlignCenter);
  field_->setClearButtonEnabled(false);
  field_->setStyleSheet(QStringLiteral("QLineEdit{padding:6px 13px;}"));
  QPalette pal = field_->palette();
  pal.setColor(QPalette::PlaceholderText, colors.grey600);
  field_->setPalette(pal);

  // The cross sits inside the field, at its start. It does not take the focus on a click, so
  // the representative goes on typing in the field; Tab still reaches it.
  clear_ = new QToolButton(field_);
  clear_->setObjectName(names.clear);
  clear_->setToolTip(QStringLiteral("Limpar"));
  clear_->setAccessibleName(QStringLiteral("Limpar"));
  clear_->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::Close, colors.error));
  clear_->setIconSize(QSize(18, 18));
  clear_->setCursor(Qt::PointingHandCursor);
  clear_->setFocusPolicy(Qt::TabFocus);
  clear_->setAutoRaise(true);
  clear_->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
  clearAction_ = new QWidgetAction(field_);
  clearAction_->setObjectName(names.clear);
  clearAction_->setToolTip(QStringLiteral("Limpar"));
  clearAction_->setDefaultWidget(clear_);
  field_->addAction(clearAction_, QLineEdit::LeadingPosition);
  connect(clear_, &QToolButton::clicked, clearAction_, &QAction::trigger);
  connect(clearAction_, &QAction::triggered, this, &SearchRow::clear);
  connect(field_, &QLineEdit::returnPressed, this, [this] { emit submitted(text()); });
  column->addWidget(field_);
  layout->addLayout(column, 1);

  search_ = new QToolButton(this);
  search_->setObjectName(names.search);
  search_->setToolTip(QStringLiteral("Pesquisar"));
  search_->setAccessibleName(QStringLiteral("Pesquisar"));
  search_->setIcon(PaintedIcons::icon(PaintedIcons::Glyph::Search, colors.primary));
  search_->setIconSize(QSize(26, 26));
  search_->setFixedSize(48, 48);
  search_->setCursor(Qt::PointingHandCursor);
  search_->setFocusPolicy(Qt::TabFocus);
  search_->setStyleSheet(
      QStringLiteral("QToolButton{background:white;border:1px solid %1;border-radius:8px;}"
                     "QToolButton:hover{background:%2;}QToolButton:pressed{background:%3;}"
                     "QToolButton:focus{border:2px solid %4;}")
          .arg(colors.grey300.name(), colors.grey50.name(), colors.grey100.name(),
               colors.primary.name()));
  connect(search_, &QToolButton::clicked, this, [this] { emit submitted(text()); });
  layout->addWidget(search_, 0, Qt::AlignBottom);
  setTabOrder(field_, clear_);
  setTabOrder(clear_, search_);
}

QString SearchRow::text() const {
  return field_->text();
}

void SearchRow::clear() {
  field_->clear();
  emit submitted(QString());
}
