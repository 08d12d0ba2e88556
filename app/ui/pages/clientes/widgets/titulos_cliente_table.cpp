/*
 * Shows a customer's receivables model as a read-only, unselectable table whose column widths and
 * maximum height are recomputed by ajustarColunas. The recompute runs after every model reset, on
 * each show, on the table's own resizes, and on resizes of its top-level window. It watches that
 * window through an event filter, which it moves whenever the window changes. The spacing chosen
 * there is kept in espaco_ and read back through espacoColunas.
 */
#include "pages/clientes/widgets/titulos_cliente_table.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include "pages/clientes/widgets/titulos_cliente_model.h"
#include "theme/colors_app.h"

TitulosClienteTable::TitulosClienteTable(TitulosClienteModel* model, QWidget* parent)
    : QTableView(parent) {
  setObjectName("tabela_titulos");
  setModel(model);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Read with the arrows; Tab leaves it.
  setFocusPolicy(Qt::StrongFocus);
  setTabKeyNavigation(false);
  setAccessibleName(QStringLiteral("Títulos em aberto"));
  setShowGrid(false);
  setWordWrap(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(40);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  setStyleSheet(
      "QTableView{background:white;border:none;}"
      "QHeaderView::section{background:white;border:none;border-bottom:1px solid " +
      ColorsApp::css(ColorsApp::instance().grey300) +
      ";"
      "color:" +
      ColorsApp::css(ColorsApp::instance().grey700) + ";padding:6px 0px;}");
  connect(model, &QAbstractItemModel::modelReset, this, [this] { ajustarColunas(); });
}

void TitulosClienteTable::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  // The table may be shown under a different top-level window than last time, so the filter moves
  // and only the current window's resizes trigger a recompute.
  if (window() != janela_) {
    if (janela_) janela_->removeEventFilter(this);
    janela_ = window();
    janela_->installEventFilter(this);
  }
  ajustarColunas();
}

bool TitulosClienteTable::eventFilter(QObject* watched, QEvent* event) {
  if (watched == janela_ && event->type() == QEvent::Resize) ajustarColunas();
  return QTableView::eventFilter(watched, event);
}

void TitulosClienteTable::ajustarColunas() {
  const QWidget* w = window();
  const int menorLado = qMin(w->width(), w->height());
  // A 480×800 window has a shorter side of 480, under 600, so it gets 6 pixels of spacing; a
  // 1024×768 window gets 56.
  espaco_ = menorLado < 600 ? kEspacoEstreito : kEspacoPadrao;
  QHeaderView* header = horizontalHeader();
  int largura = 0;
  for (int c = 0; c < header->count(); ++c) {
    // Each column takes the wider of its cells' hint and its header's hint, so a title longer than
    // every value is never cut.
    const int conteudo = qMax(sizeHintForColumn(c), header->sectionSizeHint(c));
    header->resizeSection(c, conteudo + espaco_);
    largura += conteudo + espaco_;
  }
  // As tall as its rows (the space under a short table stays free); a long one scrolls.
  int altura = header->sizeHint().height() + 2 * frameWidth();
  for (int r = 0; r < model()->rowCount(); ++r) altura += rowHeight(r);
  // When the columns are wider than the inside of the frame, a horizontal scroll bar will appear,
  // so its height is added or it would cover the last row.
  if (largura > width() - 2 * frameWidth()) altura += horizontalScrollBar()->sizeHint().height();
  setMaximumHeight(altura);
}

void TitulosClienteTable::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  ajustarColunas();
}
