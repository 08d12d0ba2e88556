#pragma once

#include <QWidget>

#include "features/configuracao/configuracao_dados.h"

class QCheckBox;
class QLineEdit;

// The settings' session form: "Dados" (Código, Nome, Usuário, Servidor, and the photo server's
// address kept but not shown) and "Configurações" (the local options, two of them only shown).
class FormularioSessao : public QWidget {
  Q_OBJECT
 public:
  explicit FormularioSessao(QWidget* parent = nullptr);

  void preencher(const ConfiguracaoDados& dados);
  // What the fields and check boxes hold now.
  ConfiguracaoDados dados() const;

 signals:
  // Enter in one of the session's fields: the form is saved, as the top bar's button does.
  void salvarPedido();
  // "Destacar Itens" was tapped (it is stored at once).
  void destacarItens(bool destacar);

 private:
  QLineEdit* codigo_;
  QLineEdit* nome_;
  QLineEdit* usuario_;
  QLineEdit* servidor_;
  QLineEdit* ftpfotos_;
  QCheckBox* produtoTabela_;
  QCheckBox* manterNegociacao_;
  QCheckBox* addDireto_;
  QCheckBox* novoPedido_;
  QCheckBox* mostrarEstoque_;
  QCheckBox* destacarItens_;
  QCheckBox* faixaOnline_;
};
