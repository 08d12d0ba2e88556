#pragma once

#include <QColor>

class QPushButton;
class QString;
class QWidget;

// The editor's filled buttons ("Transmitir Pedido", "Excluir", "Entrega", "OBS"...): 42 px high,
// the primary button's look in `cor` (the primary colour when absent).
namespace BotaoPedido {

QPushButton* criar(const QString& rotulo, const char* nome, QWidget* parent,
                   const QColor& cor = QColor());

}  // namespace BotaoPedido
