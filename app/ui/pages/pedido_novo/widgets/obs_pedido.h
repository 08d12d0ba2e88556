#pragma once

#include <QList>
#include <QVariantMap>
#include <QWidget>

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

  QList<QVariantMap> departamentos_;
  QComboBox* setor_;
  QPlainTextEdit* obs_;
};
