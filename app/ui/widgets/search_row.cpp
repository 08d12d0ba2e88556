/*
 * Builds one search row: a label over a line edit, a clear cross inside the field's leading edge,
 * and a search button beside the field. Return in the field and a click on the search button both
 * emit submitted with the current text. Clearing empties the field and emits submitted with an
 * empty string, so listeners run a new, unfiltered search. The Setup supplies the label, the hint
 * and the object names; kHeight, kControlHeight and kMaxLength fix the sizes.
 */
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

namespace {

// "Limpar" and the magnifier: named by their tooltip for a screen reader, reached by Tab but not
// taking the focus on a click, so that the representative goes on typing in the field.
QToolButton* iconButton(QWidget* parent, const char* name, const QString& tip,
                        PaintedIcons::Glyph glyph, const QColor& color, int iconSize) {
  // The caller chooses the parent: the field for the cross, the row for the magnifier.
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  b->setIcon(PaintedIcons::icon(glyph, color));
  b->setIconSize(QSize(iconSize, iconSize));
  b->setCursor(Qt::PointingHandCursor);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

}  // namespace

SearchRow::SearchRow(const Setup& setup, QWidget* parent) : QWidget(parent) {
  const QString label = QString::fromUtf8(setup.label);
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
  // The object name comes from the Setup, so each screen's field can be found by its own name.
  field_->setObjectName(QString::fromUtf8(setup.field));
  // A screen reader reads the field by the label above it.
  field_->setAccessibleName(label);
  // The buddy lets a mnemonic in the label move focus to the field.
  label_->setBuddy(field_);
  field_->setPlaceholderText(QString::fromUtf8(setup.hint));
  field_->setMaxLength(kMaxLength);
  field_->setAlignment(Qt::AlignCenter);
  // Qt's own clear button is off; the row's cross replaces it, because clearing must also emit
  // submitted.
  field_->setClearButtonEnabled(false);
  field_->setFixedHeight(kControlHeight);
  field_->setStyleSheet(QStringLiteral("QLineEdit{padding:0 13px;}"));
  QPalette pal = field_->palette();
  // The placeholder colour is set through the palette, so the field's style sheet only touches
  // padding.
  pal.setColor(QPalette::PlaceholderText, colors.grey600);
  field_->setPalette(pal);

  // The cross sits inside the field, at its start.
  clear_ = iconButton(field_, setup.clear, QStringLiteral("Limpar"), PaintedIcons::Glyph::Close,
                      colors.error, 18);
  clear_->setAutoRaise(true);
  clear_->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"
                                       "QToolButton:focus{border:1px solid %1;border-radius:4px;}")
                            .arg(colors.primary.name()));
  // A QWidgetAction lets the button sit inside the QLineEdit; the action copies its name and
  // tooltip, so it is found and read like the button.
  clearAction_ = new QWidgetAction(field_);
  clearAction_->setObjectName(clear_->objectName());
  clearAction_->setToolTip(clear_->toolTip());
  clearAction_->setText(clear_->toolTip());
  clearAction_->setDefaultWidget(clear_);
  field_->addAction(clearAction_, QLineEdit::LeadingPosition);
  // A click triggers the action, and the action clears the row, so every way of triggering it
  // takes the same path.
  connect(clear_, &QToolButton::clicked, clearAction_, &QAction::trigger);
  connect(clearAction_, &QAction::triggered, this, &SearchRow::clear);
  connect(field_, &QLineEdit::returnPressed, this, [this] { emit submitted(text()); });
  column->addWidget(field_);
  layout->addLayout(column, 1);

  search_ = iconButton(this, setup.search, QStringLiteral("Pesquisar"), PaintedIcons::Glyph::Search,
                       colors.primary, 26);
  search_->setFixedSize(kControlHeight, kControlHeight);
  search_->setStyleSheet(
      QStringLiteral("QToolButton{background:white;border:1px solid %1;border-radius:8px;}"
                     "QToolButton:hover{background:%2;}QToolButton:pressed{background:%3;}"
                     "QToolButton:focus{border:2px solid %4;}")
          .arg(colors.grey300.name(), colors.grey50.name(), colors.grey100.name(),
               colors.primary.name()));
  connect(search_, &QToolButton::clicked, this, [this] { emit submitted(text()); });
  // Aligned to the bottom, so it lines up with the field and not with the label above it.
  layout->addWidget(search_, 0, Qt::AlignBottom);
  // Tab goes from the field to the cross, then to the magnifier.
  setTabOrder(field_, clear_);
  setTabOrder(clear_, search_);
}

QString SearchRow::text() const {
  return field_->text();
}

void SearchRow::clear() {
  field_->clear();
  // An empty QString tells listeners that the search was cleared.
  emit submitted(QString());
}
