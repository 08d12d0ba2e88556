#pragma once

#include <QString>
#include <optional>

// How a receivable's amount and due date are shown. Both answer nothing for a value that cannot
// be read that way; the screen then shows the stored text as it is, so one odd row of the import
// never hides or breaks the others.
namespace TituloFormato {

// TOTAL with every "," read as ".", in money form ("1234,5" gives "R$ 1.234,50").
std::optional<QString> total(const QString& texto);

// VENCIMENTO as day (2), month (2) and year: "31012024" gives "31/01/2024"; nothing when the text
// has fewer than 4 characters.
std::optional<QString> vencimento(const QString& texto);

}  // namespace TituloFormato
