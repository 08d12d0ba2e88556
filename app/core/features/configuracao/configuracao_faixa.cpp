/*
 * Runs the settings screen's two range operations as coroutines over the repository. Each one
 * publishes loading, then either loaded with the FAIXAS row or an error text, through the
 * callbacks its owner supplied. The owner is held through a QPointer taken before the first await,
 * so nothing is published after the owner has been destroyed while the query ran.
 */
#include "features/configuracao/configuracao_faixa.h"

#include "local/box.h"
#include "util/diagnostic_log.h"

ConfiguracaoFaixa::ConfiguracaoFaixa(std::shared_ptr<ConfiguracaoRepository> repository,
                                     QObject* owner, Publicacao publicacao)
    : repository_(std::move(repository)), owner_(owner), pub_(std::move(publicacao)) {}

QCoro::Task<void> ConfiguracaoFaixa::findFaixa() {
  QPointer<QObject> owner = owner_;
  pub_.loading();
  try {
    const QVariantMap faixa = co_await repository_->findFaixa();
    if (owner) pub_.loaded(faixa);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao buscar Faixa"), QString::fromUtf8(e.what()));
    if (owner) pub_.error(QStringLiteral("Erro ao buscar Faixa"));
  }
}

QCoro::Task<void> ConfiguracaoFaixa::mudarFaixa(QString texto) {
  QPointer<QObject> owner = owner_;
  pub_.loading();
  try {
    const QVariantMap faixa = co_await repository_->findFaixa();
    // Returns before either store key is written, so a lost owner leaves both keys as they were. A
    // row without inicio or fim still writes "faixa", as " - " for an empty map.
    if (!owner) co_return;
    BOX.write(QStringLiteral("mudarfaixa"), texto);
    BOX.write(QStringLiteral("faixa"), faixa.value(QStringLiteral("inicio")).toString() +
                                           QStringLiteral(" - ") +
                                           faixa.value(QStringLiteral("fim")).toString());
    pub_.loaded(faixa);
  } catch (const std::exception& e) {
    DiagnosticLog::line(QStringLiteral("Erro ao salvar Faixa Atual"), QString::fromUtf8(e.what()));
    if (owner) pub_.error(QStringLiteral("Erro ao salvar Faixa Atual"));
  }
}
