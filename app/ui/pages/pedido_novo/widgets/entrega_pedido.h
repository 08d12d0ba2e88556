#pragma once

#include <qcoro/qcorotask.h>

#include <QMap>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class BasePage;
class CancelToken;
class PedidoNovoController;
class QLabel;
class QLineEdit;
class QPushButton;

// The contents of the editor's delivery address dialog ("Entrega"): CEP (shown as 00000-000),
// Endereço, Número, Complemento, Bairro, Cidade and UF, each lower-cased as typed and as wide as
// its field of the upload record; "Fechar" and "Confirmar". The dialog is 90% of the window.
class EntregaPedido : public QWidget {
  Q_OBJECT
 public:
  // The keys of the fields, in order: cep, endereco, numero, complemento, bairro, cidade, uf.
  static const QStringList& campos();

  explicit EntregaPedido(QWidget* parent = nullptr);
  ~EntregaPedido() override;

  // The editor's "Entrega": the dialog over `page` filled with `endereco`, typed and confirmed
  // as the order's id allows; a complete CEP is looked up and "Confirmar" writes the address
  // through `controller` (the page's own). Completes when the dialog closes, with what was typed
  // then; absent when the editor left first.
  static QCoro::Task<std::optional<QVariantMap>> abrir(BasePage* page,
                                                       PedidoNovoController* controller, QString id,
                                                       QString cpfCnpj, QVariantMap endereco);

  // Fills the fields present and not empty in `endereco` (the cep as typed or as digits).
  void preencher(const QVariantMap& endereco);
  // The fields' texts as typed (cep with its hyphen).
  QVariantMap textos() const;
  // Editable only for an order that still has its local identifier.
  void setEditavel(bool editavel);
  void setConfirmavel(bool confirmavel);
  // The postal-code service's answer: street, district, city and state into their fields (each
  // only when present and not empty); then the focus goes to Endereço when it is still empty,
  // else to Número.
  void aplicarCep(const QVariantMap& resposta);
  QLineEdit* campo(const QString& chave) const { return campos_.value(chave); }

  // "01310100" -> "01310-100"; at most 8 digits; fewer than 6 stay as they are.
  static QString mascaraCep(const QString& texto);

  QSize sizeHint() const override;

 signals:
  // The CEP field reached its 9 characters.
  void cepCompleto(const QString& cep);
  void confirmar();
  void fechar();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<void> consultarCep(QString cep);
  // Ends the postal-code lookup under way, if any: its answer is no longer wanted.
  void cancelarConsulta();
  QCoro::Task<void> gravar();

  // Set by abrir(): the editor that opened the dialog and its controller (alive while it is).
  QPointer<BasePage> pagina_;
  PedidoNovoController* controller_ = nullptr;
  QString id_;
  QString cpfCnpj_;
  QMap<QString, QLineEdit*> campos_;
  QPushButton* confirmar_;
  // The lookup under way (the fields stay usable meanwhile) and the line that says so.
  QPointer<CancelToken> consulta_;
  QLabel* buscando_;
};
