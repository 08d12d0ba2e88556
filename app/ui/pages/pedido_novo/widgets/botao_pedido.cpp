/*
 * Creates the editor's filled buttons by taking the primary button style sheet and swapping each
 * occurrence of the primary colour's name for the requested colour.
 */
#include "pages/pedido_novo/widgets/botao_pedido.h"

#include <QPushButton>

#include "theme/app_styles.h"
#include "theme/colors_app.h"

namespace BotaoPedido {

QPushButton* criar(const QString& rotulo, const char* nome, QWidget* parent, const QColor& cor) {
  const QColor primaria = ColorsApp::instance().primary;
  auto* b = new QPushButton(rotulo, parent);
  b->setObjectName(QString::fromLatin1(nome));
  b->setMinimumHeight(42);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(
      AppStyles::primaryButton().replace(primaria.name(), (cor.isValid() ? cor : primaria).name()));
  return b;
}

}  // namespace BotaoPedido
