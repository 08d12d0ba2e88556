#pragma once

#include <qcoro/qcorotask.h>

#include <QVariant>

#include "features/configuracao/configuracao_controller.h"
#include "framework/base_state.h"

class BotoesManutencao;
class FormularioSessao;
class QLabel;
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
  // Work started from a click or a signal: a failure is logged (see BasePage::guarded).
  void iniciar(QCoro::Task<void> trabalho, const QString& mensagem = {});

  TopBar* topBar_;
  QStackedWidget* corpo_;
  QScrollArea* lista_;
  QWidget* card_ = nullptr;
  QWidget* progresso_;
  QLabel* baixando_;
  QPushButton* cancelarFotos_;
  FormularioSessao* formulario_;
  BotoesManutencao* manutencao_;
};
