#pragma once

#include <QString>
#include <QVariantMap>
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

// The settings screen. `sync` while the photos are downloaded.
struct ConfiguracaoState {
  ConfiguracaoStatus status = ConfiguracaoStatus::initial;
  std::optional<QVariantMap> dados;  // the first PARAMETR row, read at opening (not shown)
  std::optional<QVariantMap> faixa;  // the FAIXAS row: inicio, fim (empty when there is none)
  std::optional<DownloadFotos> downloadFotos;
  std::optional<QString> errorMessage;

  struct Changes {
    std::optional<ConfiguracaoStatus> status;
    std::optional<QVariantMap> dados;
    std::optional<QVariantMap> faixa;
    std::optional<DownloadFotos> downloadFotos;
    std::optional<QString> errorMessage;
  };
  ConfiguracaoState copyWith(const Changes& c) const {
    return {c.status.value_or(status), c.dados ? c.dados : dados, c.faixa ? c.faixa : faixa,
            c.downloadFotos ? c.downloadFotos : downloadFotos,
            c.errorMessage ? c.errorMessage : errorMessage};
  }
  auto props() const { return std::tie(status, dados, errorMessage, faixa, downloadFotos); }
  bool operator==(const ConfiguracaoState& o) const { return props() == o.props(); }
};
