#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QVariantAnimation;
class ItemPedidoDelegate;
class ItemPedidoModel;
class RowListView;

// The editor's search panel: a card over the editor's body that grows in 400 ms from nothing to
// the body's width by half the screen's height, and shrinks back the same way. Its contents
// ("Filtrar Produto", the search field, the found items, "Limpar" and "Buscar") appear once it
// has fully opened.
class PainelFiltro : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDuracaoMs = 400;

  explicit PainelFiltro(QWidget* parent = nullptr);

  // Runs the animation forward (open) or backward (closed).
  void abrir(bool aberto);
  bool aberto() const { return aberto_; }
  // The opening animation has completed (the contents are shown).
  bool completo() const { return completo_; }

  QLineEdit* campo() const { return campo_; }
  ItemPedidoModel* modelo() const { return modelo_; }
  ItemPedidoDelegate* delegate() const { return delegate_; }
  RowListView* lista() const { return lista_; }

  // The card's full size for the current body.
  QRect areaCompleta() const;

 signals:
  void limpar();
  void buscar(const QString& texto);
  // Each time an animation completes (forward or backward).
  void animacaoConcluida();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void posicionar(qreal progresso);

  QVariantAnimation* animacao_;
  QWidget* conteudo_;
  QLineEdit* campo_;
  ItemPedidoModel* modelo_;
  ItemPedidoDelegate* delegate_;
  RowListView* lista_;
  bool aberto_ = false;
  bool completo_ = false;
};
