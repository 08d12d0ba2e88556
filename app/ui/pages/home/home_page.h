/*
 * Declares the home screen, a BaseState page over HomeController whose state reaches it through
 * build and listener. Its widgets sit under an app bar in a stacked body that holds a menu and a
 * panel. The panel's layout is kept for adding rows later. The import runs as the coroutine
 * importarDados, and iniciar is a separate coroutine.
 */
#pragma once

#include <QList>

#include "features/home/home_controller.h"
#include "framework/base_state.h"
#include "widgets/config_menu_tile.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class LoadingCarregamento;
class CustomAppbar;

class HomePage : public BaseState<HomeController> {
  Q_OBJECT
 public:
  explicit HomePage(HomeController* controller, QWidget* parent = nullptr);

  const QList<ConfigMenuTile>& tiles() const { return tiles_; }
  QString versao() const { return versao_; }
  LoadingCarregamento* barra() const { return barra_; }
  QCoro::Task<void> importarDados();
  // The start steps after the first frame have run.
  bool iniciada() const { return iniciada_; }
  void sair();

 protected:
  void onReady() override;

 private:
  QCoro::Task<void> iniciar();
  QWidget* buildMenu();
  QWidget* buildPainel();
  void build(const HomeState& s);
  void listener(const HomeState& s);

  QList<ConfigMenuTile> tiles_;
  QString versao_;
  CustomAppbar* appbar_;
  QStackedWidget* body_;
  QWidget* menu_;
  QWidget* painel_;
  QVBoxLayout* painelLayout_;
  // Starts null, so a caller of barra() must check for null before using it.
  LoadingCarregamento* barra_ = nullptr;
  QListWidget* linhas_;
  QPushButton* fechar_;
  QLabel* versaoLabel_;
  QLabel* aviso_;  // why the session has no local database, when it has none
  QLabel* avisoBancos_ = nullptr;
  bool finalizouAntes_ = false;
  bool iniciada_ = false;
};
