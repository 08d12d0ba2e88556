/*
 * A tool button that shows the sort option in force and drops down the controller's sort options.
 * Picking one only emits ordemEscolhida with that option's text; the button's own label changes
 * only through setOrdem, so the page has to call it to relabel the bar.
 */
#include "pages/pedido_novo/widgets/barra_ordenacao.h"

#include <QMenu>

#include "features/pedido_novo/pedido_novo_controller.h"
#include "theme/colors_app.h"
#include "theme/text_styles.h"

BarraOrdenacao::BarraOrdenacao(QWidget* parent) : QToolButton(parent) {
  setObjectName(QStringLiteral("ordenacao"));
  // InstantPopup opens the menu on any click of the bar, not only on its arrow.
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setFont(TextStyles::textMedium(14));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setStyleSheet(
      QStringLiteral(
          "QToolButton{background:%1;border:none;border-radius:6px;padding:8px;text-align:left;}"
          "QToolButton::menu-indicator{subcontrol-position:right center;}")
          .arg(ColorsApp::instance().grey100.name()));
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("menu_ordenacao"));
  for (const QString& opcao : PedidoNovoController::opcoesOrdenacao()) {
    QAction* a = menu_->addAction(opcao);
    // Each action captures its own option text, so the signal carries the label exactly as the
    // menu shows it.
    connect(a, &QAction::triggered, this, [this, opcao] { emit ordemEscolhida(opcao); });
  }
  setMenu(menu_);
  // The choices open as wide as the bar they belong to.
  connect(menu_, &QMenu::aboutToShow, this, [this] { menu_->setMinimumWidth(width()); });
}

void BarraOrdenacao::setOrdem(const QString& opcao) {
  setText(QStringLiteral("Ordenação: ") + opcao);
}
