/*
 * Renders an OrcamentoConteudo into PDF bytes in memory. Layout measures each piece once, with the
 * painter that will later draw it, and yields Bloco values that each hold a height and a closure
 * that paints it. paginar gives each block a page and a top offset, never splitting a block.
 * renderizar then paints the pages in order, with a footer and page count on each. The closures
 * capture the Layout by pointer, so they may run only while the Layout in renderizar exists. All
 * sizes are in points because the writer runs at 72 dpi.
 */
#include "pdf/orcamento_pdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <array>
#include <functional>
#include <map>

namespace {

// Sizes in points (the writer runs at 72 dpi, so a device unit is a point).
constexpr double kMargem = 20;
// 12 × 0.72, that is 8.64 points; the other fonts are fractions of it.
constexpr double kTamanhoBase = 12 * 0.72;  // one base text scale for the whole document
constexpr double kPadding = 2;              // every table cell
constexpr double kAlturaDivisor = 6;
constexpr double kEspessuraDivisor = 0.5;
constexpr double kLadoLogo = 75;
constexpr double kEspacoLogo = 8;
constexpr double kEspacoRodape = 6;  // between the flow and the footer
// Fractions of the printable width. They add up to 1, so the five cells span it exactly.
constexpr std::array<double, 5> kLarguras = {0.08, 0.44, 0.16, 0.16, 0.16};

const QColor kCinzaLinhaPar(238, 238, 238);
const QColor kCinzaTotais(189, 189, 189);
const QColor kVermelhoNota(244, 67, 54);
const QColor kCinzaPagina(158, 158, 158);

const QStringList kTitulosColunas = {QStringLiteral("Cód."), QStringLiteral("Descrição Produto"),
                                     QStringLiteral("Quantidade"), QStringLiteral("Valor Unitário"),
                                     QStringLiteral("Valor Total")};

struct Fontes {
  QFont base, negrito, descricao, totais, rodape;

  explicit Fontes(const QString& familia) {
    // Every font is copied from base, so all share one family and hinting; only size and weight
    // differ.
    base = familia.isEmpty() ? QFont() : QFont(familia);
    // Unhinted outlines: glyph advances stay those of the design at every size.
    base.setHintingPreference(QFont::PreferNoHinting);
    base.setPointSizeF(kTamanhoBase);
    negrito = base;
    negrito.setBold(true);
    descricao = base;
    descricao.setPointSizeF(kTamanhoBase * 0.85);
    totais = base;
    totais.setPointSizeF(kTamanhoBase * 0.8);
    rodape = base;
    rodape.setPointSizeF(kTamanhoBase * 0.9);
  }
};

// One unbreakable piece of the flow: its height and how to paint it with its top at `y`.
struct Bloco {
  double altura = 0;
  std::function<void(QPainter&, double y)> pintar;
  bool naTabela = false;  // a page that starts with it repeats the column headings first
};

// A block placed on a page, with its top measured from the printable area. The pointer refers to
// the blocks vector or to the headings block in renderizar, which must outlive it.
struct Colocado {
  const Bloco* bloco;
  double y;
};

class Layout {
 public:
  Layout(QPainter& painter, const OrcamentoConteudo& c, double largura)
      : p_(painter), c_(c), fontes_(c.familiaFonte), largura_(largura) {
    // Wrapping anywhere lets a long unbroken word break inside its cell instead of running into
    // the next column. Measuring and painting share this option, so the measured heights match the
    // painted text.
    opcao_.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opcao_.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (double fracao : kLarguras) larguras_.push_back(largura_ * fracao);
  }

  // The whole flow, in order.
  std::vector<Bloco> montar() {
    std::vector<Bloco> blocos;
    blocos.reserve(size_t(c_.linhas.size()) + 6);
    blocos.push_back(cabecalho());
    blocos.push_back(titulosColunas());
    // The headings block here is placed once, after the header; paginar repeats the separate
    // titulos block on pages that continue the table.
    for (qsizetype i = 0; i < c_.linhas.size(); ++i) blocos.push_back(linhaItem(i));
    blocos.push_back(totais());
    if (c_.notaSubstituicao) blocos.push_back(notaSubstituicao());
    return blocos;
  }

  Bloco titulosColunas() {
    std::array<QString, 5> textos;
    for (int i = 0; i < 5; ++i) textos[size_t(i)] = kTitulosColunas[i];
    std::array<const QFont*, 5> fontes;
    fontes.fill(&fontes_.negrito);
    return linha(textos, fontes, {}, false);
  }

  double alturaRodape() const {
    // Divider thickness, a 2-point gap and one line of footer text; the 1e6 width keeps the sample
    // on a single line.
    return kEspessuraDivisor + 2 + alturaTexto(QStringLiteral("Página"), fontes_.rodape, 1e6);
  }

  void pintarRodape(double y, int pagina, int paginas) {
    p_.setPen(QPen(Qt::black, kEspessuraDivisor));
    // The caller passes a y that puts the footer's bottom on the printable area's bottom.
    p_.drawLine(QPointF(0, y), QPointF(largura_, y));
    const double texto = y + kEspessuraDivisor + 2;
    const double altura = alturaRodape() - kEspessuraDivisor - 2;
    p_.setFont(fontes_.rodape);
    p_.setPen(Qt::black);
    p_.drawText(QRectF(0, texto, largura_, altura), Qt::AlignLeft | Qt::AlignTop, c_.rodape);
    p_.setPen(kCinzaPagina);
    p_.drawText(QRectF(0, texto, largura_, altura), Qt::AlignRight | Qt::AlignTop,
                QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas));
  }

 private:
  double alturaTexto(const QString& texto, const QFont& fonte, double largura) const {
    p_.setFont(fonte);
    // An empty text still takes one line, so empty cells keep the row's rhythm.
    const QString medido = texto.isEmpty() ? QStringLiteral(" ") : texto;
    // Measures with the same wrap option as drawText, so heights agree with what is painted; 1e6
    // is an effectively unlimited height.
    return p_.boundingRect(QRectF(0, 0, largura, 1e6), medido, opcao_).height();
  }

  // The font's ascent on the writer, measured once per font of the document.
  double ascendente(const QFont* fonte) {
    // Keyed by the font's address. That address is stable because every font lives in fontes_ for
    // the Layout's life.
    auto it = ascendentes_.find(fonte);
    if (it == ascendentes_.end())
      it = ascendentes_.emplace(fonte, QFontMetricsF(*fonte, p_.device()).ascent()).first;
    return it->second;
  }

  void pintarTexto(const QRectF& caixa, const QString& texto, const QFont& fonte,
                   const QColor& cor) {
    p_.setFont(fonte);
    p_.setPen(cor);
    p_.drawText(caixa, texto, opcao_);
  }

  void pintarDivisor(double x0, double x1, double y) {
    p_.setPen(QPen(Qt::black, kEspessuraDivisor));
    // The line sits in the middle of its 6-point band, 3 points below y.
    p_.drawLine(QPointF(x0, y + kAlturaDivisor / 2), QPointF(x1, y + kAlturaDivisor / 2));
  }

  // Divider, the four lines beside the logo, divider, "ITEMS DO PEDIDO", divider.
  Bloco cabecalho() {
    const bool comLogo = !c_.logo.isNull();
    // With a logo, the header text loses 83 points of width (75 for the logo, 8 for the gap), and
    // the logo sits at the right.
    const double larguraTexto = largura_ - (comLogo ? kLadoLogo + kEspacoLogo : 0);
    std::vector<double> alturas;
    double alturaLinhas = 0;
    for (const QString& linha : c_.cabecalho) {
      alturas.push_back(alturaTexto(linha, fontes_.base, larguraTexto));
      alturaLinhas += alturas.back();
    }
    // The band is as tall as the taller of text and logo: four 12-point lines (48) beside the
    // 75-point logo give 75.
    const double alturaBloco = std::max(alturaLinhas, comLogo ? kLadoLogo : 0.0);
    const double alturaTitulo =
        alturaTexto(QStringLiteral("ITEMS DO PEDIDO"), fontes_.base, largura_);
    Bloco b;
    b.altura = kAlturaDivisor + alturaBloco + kAlturaDivisor + alturaTitulo + kAlturaDivisor;
    // The measured heights are captured by value, so painting does not measure again.
    b.pintar = [this, comLogo, larguraTexto, alturas, alturaBloco, alturaTitulo](QPainter& p,
                                                                                 double y) {
      pintarDivisor(0, largura_, y);
      y += kAlturaDivisor;
      double yl = y;
      for (size_t i = 0; i < alturas.size(); ++i) {
        pintarTexto(QRectF(0, yl, larguraTexto, alturas[i]), c_.cabecalho[qsizetype(i)],
                    fontes_.base, Qt::black);
        yl += alturas[i];
      }
      if (comLogo) {
        const QRectF caixa(largura_ - kLadoLogo, y, kLadoLogo, kLadoLogo);
        p.fillRect(caixa, Qt::white);
        QSizeF tamanho = c_.logo.size();
        // The logo is fitted into the 75×75 box with its aspect kept and centred: a 300×150 image
        // is drawn 75×37.5 at mid-height.
        tamanho.scale(caixa.size(), Qt::KeepAspectRatio);
        QRectF destino(QPointF(), tamanho);
        destino.moveCenter(caixa.center());
        p.drawImage(destino, c_.logo);
      }
      y += alturaBloco;
      pintarDivisor(0, largura_, y);
      y += kAlturaDivisor;
      pintarTexto(QRectF(0, y, largura_, alturaTitulo), QStringLiteral("ITEMS DO PEDIDO"),
                  fontes_.base, Qt::black);
      y += alturaTitulo;
      pintarDivisor(0, largura_, y);
    };
    return b;
  }

  // A table row of five cells; `fundos` holds the background of each cell (invalid: none).
  Bloco linha(const std::array<QString, 5>& textos, const std::array<const QFont*, 5>& fontes,
              const std::array<QColor, 5>& fundos, bool naTabela) {
    // The cells share the first line's baseline, whatever their text size.
    std::array<double, 5> recuos;
    double maior = 0;
    // Aligns the first baselines of the cells. The largest ascent is the reference, and each
    // cell's text moves down by the difference from its own ascent. The row height is the largest
    // offset plus text height, with padding above and below.
    for (size_t i = 0; i < 5; ++i) maior = std::max(maior, ascendente(fontes[i]));
    double altura = 0;
    for (size_t i = 0; i < 5; ++i) {
      recuos[i] = maior - ascendente(fontes[i]);
      altura = std::max(
          altura, recuos[i] + alturaTexto(textos[i], *fontes[i], larguras_[i] - 2 * kPadding));
    }
    Bloco b;
    b.altura = altura + 2 * kPadding;
    b.naTabela = naTabela;
    // h is the full row height, so cell backgrounds fill the whole row even when a cell's text is
    // shorter.
    b.pintar = [this, textos, fontes, fundos, recuos, h = b.altura](QPainter& p, double y) {
      double x = 0;
      for (size_t i = 0; i < 5; ++i) {
        const QRectF celula(x, y, larguras_[i], h);
        if (fundos[i].isValid()) p.fillRect(celula, fundos[i]);
        pintarTexto(celula.adjusted(kPadding, kPadding + recuos[i], -kPadding, -kPadding),
                    textos[i], *fontes[i], Qt::black);
        x += larguras_[i];
      }
    };
    return b;
  }

  Bloco linhaItem(qsizetype i) {
    const std::array<const QFont*, 5> fontes = {&fontes_.base, &fontes_.descricao, &fontes_.base,
                                                &fontes_.base, &fontes_.base};
    std::array<QColor, 5> fundos;
    if (i % 2 == 0) fundos.fill(kCinzaLinhaPar);  // items counted from 0; odd ones stay white
    return linha(c_.linhas[i], fontes, fundos, true);
  }

  // Dividers, the two totals, dividers and an empty row, kept together on one page.
  Bloco totais() {
    // The "\n" puts label and value on two lines of one cell; columns 0, 1 and 3 stay empty and
    // unshaded.
    const std::array<QString, 5> textos = {
        QString(), QString(), QStringLiteral("TOTAL DE ITENS\n") + c_.totalItens, QString(),
        QStringLiteral("TOTAL VALOR\n") + c_.totalValor};
    std::array<const QFont*, 5> fontes;
    fontes.fill(&fontes_.totais);
    const std::array<QColor, 5> fundos = {QColor(), QColor(), kCinzaTotais, QColor(), kCinzaTotais};
    const Bloco valores = linha(textos, fontes, fundos, true);
    // Space for an empty row after the totals. It is counted in the height but nothing is painted
    // there.
    const double alturaVazia = alturaTexto(QString(), fontes_.base, largura_) + 2 * kPadding;
    Bloco b;
    // One block, so paginar never separates the totals from their dividers. naTabela makes a page
    // that starts with them show the headings first.
    b.altura = kAlturaDivisor + valores.altura + kAlturaDivisor + alturaVazia;
    b.naTabela = true;
    b.pintar = [this, valores](QPainter& p, double y) {
      pintarDivisores(y);
      valores.pintar(p, y + kAlturaDivisor);
      pintarDivisores(y + kAlturaDivisor + valores.altura);
    };
    return b;
  }

  void pintarDivisores(double y) {
    double x = 0;
    for (double w : larguras_) {
      // Each divider is inset by the padding at both ends, which leaves gaps between the columns.
      pintarDivisor(x + kPadding, x + w - kPadding, y);
      x += w;
    }
  }

  Bloco notaSubstituicao() {
    const QString nota = QStringLiteral("OBS: Preço unitário já contém SUBSTITUIÇÃO Tributária");
    Bloco b;
    // Not naTabela: if the note opens a new page, no headings come before it.
    b.altura = alturaTexto(nota, fontes_.base, largura_);
    b.pintar = [this, nota, h = b.altura](QPainter&, double y) {
      pintarTexto(QRectF(0, y, largura_, h), nota, fontes_.base, kVermelhoNota);
    };
    return b;
  }

  QPainter& p_;
  const OrcamentoConteudo& c_;
  Fontes fontes_;
  double largura_;
  std::vector<double> larguras_;
  QTextOption opcao_;
  std::map<const QFont*, double> ascendentes_;
};

// Blocks placed on pages: a block that does not fit the rest of a page starts the next one,
// and a table that continues there repeats its column headings.
std::vector<std::vector<Colocado>> paginar(const std::vector<Bloco>& blocos, const Bloco& titulos,
                                           double alturaUtil) {
  std::vector<std::vector<Colocado>> paginas(1);
  double y = 0;
  for (const Bloco& bloco : blocos) {
    // With y > 0, a block taller than the usable height is still placed, alone at the top of a
    // page, instead of opening empty pages.
    if (y > 0 && y + bloco.altura > alturaUtil) {
      paginas.emplace_back();
      y = 0;
      if (bloco.naTabela) {
        // The page opens with the column headings, and the continuing block goes below them.
        paginas.back().push_back({&titulos, y});
        y += titulos.altura;
      }
    }
    paginas.back().push_back({&bloco, y});
    y += bloco.altura;
  }
  return paginas;
}

}  // namespace

namespace OrcamentoPdf {

QByteArray renderizar(const OrcamentoConteudo& conteudo) {
  QBuffer buffer;
  // The writer lives in an inner scope, so it is gone before buffer.data() is read.
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMargem, kMargem, kMargem, kMargem),
                                     QPageLayout::Point));
    writer.setTitle(conteudo.titulo);
    writer.setCreator(QStringLiteral("VENDRIX"));
    QPainter painter;
    // Empty bytes when painting cannot start; the caller in documento.cpp treats that as a failed
    // render.
    if (!painter.begin(&writer)) return {};
    // The painter's coordinates start at the printable area's top-left, so only the area's width
    // and height are used.
    const QRectF area = writer.pageLayout().paintRect(QPageLayout::Point);

    Layout layout(painter, conteudo, area.width());
    const std::vector<Bloco> blocos = layout.montar();
    const Bloco titulos = layout.titulosColunas();
    const double alturaRodape = layout.alturaRodape();
    // Blocks may fill the printable height less the footer and the 6-point gap above it.
    const auto paginas = paginar(blocos, titulos, area.height() - alturaRodape - kEspacoRodape);

    // The page count is known before any painting, so each footer can say "Página n de total".
    const int total = int(paginas.size());
    for (int n = 0; n < total; ++n) {
      if (n > 0) writer.newPage();
      for (const Colocado& c : paginas[size_t(n)]) c.bloco->pintar(painter, c.y);
      // The footer sits at the same offset on every page, so its bottom meets the bottom of the
      // printable area.
      layout.pintarRodape(area.height() - alturaRodape, n + 1, total);
    }
    painter.end();
  }
  return buffer.data();
}

}  // namespace OrcamentoPdf
