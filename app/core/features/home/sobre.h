#pragma once

#include <QList>
#include <QString>

// What the "Sobre" dialog tells the representative and a support person on the telephone: the
// program's version and where this installation keeps its files.
namespace Sobre {

struct Item {
  QString rotulo;
  QString valor;
  friend bool operator==(const Item&, const Item&) = default;
};

// "1.0.51+52".
QString versao();
// The rows of the dialog, in order: version, diagnostic log, the representative's database (or
// the folder of the databases when nobody is logged in) and, after a restore, the database it
// replaced (kept beside it), data folder, installation settings.
// Paths are in the system's own notation.
QList<Item> itens();

}  // namespace Sobre
