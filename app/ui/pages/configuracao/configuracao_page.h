#pragma once

#include <qcoro/qcorotask.h>

#include <QVariant>

#include "features/configuracao/configuracao_controller.h"
#include "framework/base_state.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class TopBar;

// "Configurações": the session data the representative may correct, the local options, the
// next order number, and the maintenance actions (range, photos, backup and restore).
class ConfiguracaoPage : public BaseState<ConfiguracaoController> {
  Q_OBJECT
 public:
  ConfiguracaoPage(ConfiguracaoController* controller, const QVariant& arguments,
                   QWidget* parent = nullptr);

  // What the fields and check boxes hold now.
  ConfiguracaoDados dados() const;

  // The actions of the screen's buttons.
  QCoro::Task<void> salvar();
  QCoro::Task<void> pegarFaixa();
  QCoro::Task<void> alterarFaixa();
  QCoro::Task<void> baixarFotos();
  QCoro::Task<void> enviarBackup();
  QCoro::Task<void> restaurarBackup();

  // The text of the photo download's progress ("Baixando: n de N").
  QString textoProgresso() const;

 protected:
  void onReady() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildLista();
  QWidget* buildProgresso();
  void listener(const ConfiguracaoState& s);
  void build(const ConfiguracaoState& s);
  void preencher(const ConfiguracaoDados& d);

  TopBar* topBar_;
  QStackedWidget* corpo_;
  QScrollArea* lista_;
  QWidget* card_ = nullptr;
  QWidget* progresso_;
  QLabel* baixando_;
  QPushButton* cancelarFotos_;

  QLineEdit* codigo_;
  QLineEdit* nome_;
  QLineEdit* usuario_;
  QLineEdit* servidor_;
  QLineEdit* ftpfotos_;
  QLineEdit* faixaPedido_;
  QCheckBox* produtoTabela_;
  QCheckBox* manterNegociacao_;
  QCheckBox* addDireto_;
  QCheckBox* novoPedido_;
  QCheckBox* mostrarEstoque_;
  QCheckBox* destacarItens_;
  QCheckBox* faixaOnline_;
};
