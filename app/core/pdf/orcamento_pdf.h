#pragma once

#include <QByteArray>

#include "pdf/orcamento_conteudo.h"

// Lays out and paints the order document: A4 portrait, 20 pt margins, header block, items table
// flowing over as many pages as needed, totals, and on every page the footer with "Página n de
// N". The whole flow is laid out first, so the page count is known before anything is painted.
// Uses only Qt Gui painting on a QPdfWriter, so it runs on any thread.
namespace OrcamentoPdf {

// The document's bytes, with its title and creator set (the author is added afterwards, see
// PdfInfoUpdate); empty when the writer could not start painting.
QByteArray renderizar(const OrcamentoConteudo& conteudo);

}  // namespace OrcamentoPdf
