#pragma once

#include <stdexcept>

// A key of the import payload that names no table of the local schema: nothing is imported.
class TabelaDesconhecidaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The import was stopped midway (logout); everything it did was undone.
class ImportacaoCanceladaException : public std::runtime_error {
 public:
  ImportacaoCanceladaException() : std::runtime_error("importação interrompida") {}
};
