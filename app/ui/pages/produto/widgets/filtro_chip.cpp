#include "pages/produto/widgets/filtro_chip.h"

#include "theme/colors_app.h"
#include "theme/painted_icons.h"
#include "theme/text_styles.h"

FiltroChip::FiltroChip(const QString& texto, const QString& filtro, const QColor& cor,
                       QWidget* parent)
    : QPushButton(texto, parent), filtro_(filtro) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  // Reached with Tab; a tap leaves the keyboard in the search box.
  setFocusPolicy(Qt::TabFocus);
  setFont(TextStyles::textMedium(14));
  setIconSize(QSize(16, 16));
  setMinimumHeight(32);
  // The list decides which chip is active: a tap only asks for it.
  setAutoExclusive(false);
  setStyleSheet(
      QString("QPushButton{background:%1;color:" + ColorsApp::css(ColorsApp::instance().grey900) +
              ";border:none;"
              "border-radius:16px;padding:4px 14px;font-weight:500;}"
              "QPushButton:checked{background:%2;}")
          .arg(cor.name(), cor.darker(112).name()));
  setAtivo(false);
}

void FiltroChip::setAtivo(bool ativo) {
  setChecked(ativo);
  setIcon(ativo ? PaintedIcons::icon(PaintedIcons::Glyph::Check, ColorsApp::instance().grey900)
                : QIcon());
}
