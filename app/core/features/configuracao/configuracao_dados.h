#pragma once

#include <QString>

// What the settings screen's fields and check boxes hold: the session's data the representative
// may correct, and the local options.
struct ConfiguracaoDados {
  // From the session record.
  QString codigo;
  QString nome;
  QString email;  // "Usuário": names the local database file
  QString host;   // "Servidor"
  QString ftpfotos;

  // Local options (store keys in the comments).
  bool produtoTabela = true;     // "produtoTabela"
  bool manterNegociacao = true;  // "negociacao"
  bool addDireto = true;         // "adddireto"
  bool novoPedido = false;       // "novopedido"
  bool destacarItens = true;     // "mostrardestaque", stored as soon as it is tapped
  // Shown from the session (the server decides them); saving keeps "faixaonline" in step.
  bool mostrarEstoque = false;
  bool faixaOnline = false;

  bool operator==(const ConfiguracaoDados&) const = default;
};
