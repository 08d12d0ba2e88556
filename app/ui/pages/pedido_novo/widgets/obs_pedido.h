#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class BasePage;
class PedidoNovoController;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

// The contents of the editor's notes dialog ("OBS"): the department ("Escolha o Setor", the
// chosen one with a green check) and its note ("Observação": three lines, at most 140
// characters, upper-cased as typed); "Fechar" and, for an order not sent yet, "Salvar a OBS".
class ObsPedido : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxObs = 140;

  // The editor's "OBS": reads the departments with the order's notes through `controller` (the
  // page's own), opens the dialog over `page` on the first one and writes a note on "Salvar a
  // OBS". `enviado`: the notes are only shown. Completes when the dialog closes.
  static QCoro::Task<void> abrir(BasePage* page, PedidoNovoController* controller, QString id,
                                 bool enviado);

  // `somenteLeitura`: a sent order; its notes are shown but cannot be changed.
  ObsPedido(const QList<QVariantMap>& departamentos, const QString& escolhido, bool somenteLeitura,
            QWidget* parent = nullptr);

  // New department rows (after a save); the choice stays.
  void setDepartamentos(const QList<QVariantMap>& departamentos);
  QString departamento() const;
  QString texto() const;
  void setTexto(const QString& texto);

  // The note of the department named `nome` in `departamentos`, or empty.
  static QString notaDe(const QList<QVariantMap>& departamentos, const QString& nome);

 signals:
  void departamentoEscolhido(const QString& nome);
  void salvar();
  void fechar();

 private:
  void marcar();
  QCoro::Task<void> gravar();

  // Set by abrir(): the editor that opened the dialog and its controller (alive while it is).
  QPointer<BasePage> pagina_;
  PedidoNovoController* controller_ = nullptr;
  QString id_;

  QList<QVariantMap> departamentos_;
  QComboBox* setor_;
  QPlainTextEdit* obs_;
};
