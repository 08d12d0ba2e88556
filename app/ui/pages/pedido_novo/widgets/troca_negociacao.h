#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QVariantMap>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

// "Trocar Negociação": moves the order's items to another negotiation, all of them ("Todos") or
// only those of one ("De:" ... "Para:"). The lists hold every negotiation.
class TrocaNegociacao : public QWidget {
  Q_OBJECT
 public:
  // `negociacoes`: rows with `nome`.
  explicit TrocaNegociacao(const QList<QVariantMap>& negociacoes, QWidget* parent = nullptr);

  // Opens the dialog over `context`'s window. The result: absent for "Fechar" (or "Salvar"
  // without a first choice); {para} in all-items mode; {de, para} in two-negotiation mode
  // ("para" empty when no second choice was made).
  static QCoro::Task<std::optional<QVariantMap>> abrir(QWidget* context,
                                                       QList<QVariantMap> negociacoes);

  QSize sizeHint() const override;

 signals:
  // "Salvar" with the result; "Fechar" with none.
  void concluido(const std::optional<QVariantMap>& resultado);

 private:
  void atualizar();
  void marcar(QComboBox* lista);
  std::optional<QVariantMap> resultado() const;

  QCheckBox* modo_;
  QLabel* rotuloDe_;
  QComboBox* de_;
  QLabel* rotuloPara_;
  QComboBox* para_;
};
