#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>
#include <optional>
#include <tuple>

#include "state/match.h"

#define CONFIGURACAO_STATUS_VALUES(X) X(initial) X(loading) X(sync) X(loaded) X(error)
VENDRIX_STATUS(ConfiguracaoStatus, CONFIGURACAO_STATUS_VALUES)

// Progress of "Baixar Fotos": the product being fetched (from 1) and the number of products;
// {0, 0} until the product codes have been read.
struct DownloadFotos {
  int atual = 0;
  int total = 0;
  bool operator==(const DownloadFotos&) const = default;
};

// Progress of a backup's transfer: the upload of "Enviar Backup Local" or the download of
// "Restaurar Backup Local". `total` is 0 while the size is not known.
struct TransferenciaBackup {
  enum class Sentido { envio, recebimento };
  Sentido sentido = Sentido::envio;
  qint64 feitos = 0;
  qint64 total = 0;
  bool operator==(const TransferenciaBackup&) const = default;
};

// The settings screen. `sync` while the photos are downloaded and while a backup travels.
struct ConfiguracaoState {
  ConfiguracaoStatus status = ConfiguracaoStatus::initial;
  std::optional<QVariantMap> dados;  // the first PARAMETR row, read at opening (not shown)
  std::optional<QVariantMap> faixa;  // the FAIXAS row: inicio, fim (empty when there is none)
  std::optional<DownloadFotos> downloadFotos;
  std::optional<QString> errorMessage;
  std::optional<TransferenciaBackup> transferencia;

  struct Changes {
    std::optional<ConfiguracaoStatus> status;
    std::optional<QVariantMap> dados;
    std::optional<QVariantMap> faixa;
    std::optional<DownloadFotos> downloadFotos;
    std::optional<QString> errorMessage;
    std::optional<TransferenciaBackup> transferencia;
  };
  ConfiguracaoState copyWith(const Changes& c) const {
    return {c.status.value_or(status),
            c.dados ? c.dados : dados,
            c.faixa ? c.faixa : faixa,
            c.downloadFotos ? c.downloadFotos : downloadFotos,
            c.errorMessage ? c.errorMessage : errorMessage,
            c.transferencia ? c.transferencia : transferencia};
  }
  auto props() const {
    return std::tie(status, dados, errorMessage, faixa, downloadFotos, transferencia);
  }
  bool operator==(const ConfiguracaoState& o) const { return props() == o.props(); }
};
