// The order document as the customer gets it: rendered for real, read back with poppler
// (pdftotext, pdfinfo, pdfimages, pdffonts, pdftoppm) and checked with qpdf.
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "engine/engine.h"
#include "local/box.h"
#include "pdf/documento.h"
#include "support/file_size_limit.h"
#include "util/clock.h"
#include "util/paths.h"
#include "local/sessao.h"

namespace {

// The program registers its font at start; these tests do what it does.
void registrarFonteAplicacao() {
  static bool feito = false;
  if (feito) return;
  feito = true;
  const QDir dir(QStringLiteral(VENDRIX_SOURCE_DIR "/assets/fonts/mplus1"));
  QString familia;
  for (const QString& f : dir.entryList({QStringLiteral("*.otf")}, QDir::Files)) {
    const int id = QFontDatabase::addApplicationFont(dir.filePath(f));
    if (id >= 0) familia = QFontDatabase::applicationFontFamilies(id).value(0);
  }
  ASSERT_FALSE(familia.isEmpty());
  QFont::insertSubstitution(QStringLiteral("mplus1"), familia);
}

struct Saida {
  int codigo = -1;
  QString texto;
};

Saida rodar(const QString& programa, const QStringList& args) {
  QProcess p;
  p.start(programa, args);
  if (!p.waitForFinished(60000)) return {};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

// pdftotext's text of the whole file (or one page) in painting order, every run of blanks (line
// breaks and U+00A0 included) as one space: a table row reads "123 Pão ... R$ 30,00".
QString textoPdf(const QString& arquivo, int pagina = 0) {
  QStringList args{QStringLiteral("-raw")};
  if (pagina > 0)
    args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l")
         << QString::number(pagina);
  args << arquivo << QStringLiteral("-");
  return rodar(QStringLiteral("pdftotext"), args).texto.replace(QChar(0x00A0), u' ').simplified();
}

// Only the owner may read and write the file.
bool privado(const QString& arquivo) {
  return (QFileInfo(arquivo).permissions() & 0x7077) ==
         (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A line of `pdfimages -list` for one image.
const QRegularExpression kLinhaImagem(QStringLiteral("(?m)^\\s*\\d+\\s+\\d+\\s+image\\s"));

QString logoBase64() {
  QImage imagem(40, 20, QImage::Format_RGB32);
  imagem.fill(QColor(20, 90, 160));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  imagem.save(&buffer, "PNG");
  return QString::fromLatin1(buffer.data().toBase64());
}

QVariantMap item(const QVariant& codigo, const QString& nome, const QVariant& qtde,
                 const QVariant& valor) {
  QVariantMap m{{"cod_produto", codigo}, {"nome", nome}, {"emb", "CX"}};
  if (codigo.isValid()) m.insert("codigo", codigo);
  if (qtde.isValid()) m.insert("qtde", qtde);
  if (valor.isValid()) m.insert("valor", valor);
  return m;
}

QVariantMap pedido(const QString& id, const QString& nome = QStringLiteral("Padaria São João Ltda"),
                   const QString& st = QStringLiteral("1")) {
  return {{"id", id},        {"datapedido", "2024-01-31 23:59:59.123456"},
          {"nome", nome},    {"ST", st},
          {"cliente", "77"}, {"situacao", "P"}};
}

// 2.5 x 12 + 3.5 x 20 = 100.
QList<QVariantMap> itensBasicos() {
  return {item("000123", "Pão de Açúcar Crocante", "2.5", "12"),
          item("45", "Café Ébano Torrado", "3.5", "20.00")};
}

// Records what the application asks the host to open, whatever the method is called.
class RegistroAberturas : public vendrix::engine::PluginRegistry, public vendrix::engine::Plugin {
 public:
  // As the host's launcher reads it: its own method only, the target a local path or an
  // address.
  QVariant invoke(const QString& method, const QVariantList& arguments) override {
    if (method != QLatin1String(vendrix::engine::launcher::kLaunch)) return {};
    const QString alvo = arguments.value(0).toString();
    abertos.append(QDir::isAbsolutePath(alvo) ? QUrl::fromLocalFile(alvo)
                                              : QUrl(alvo, QUrl::StrictMode));
    return true;
  }
  Plugin* plugin(const QString& name) const override {
    return name == QLatin1String(vendrix::engine::kLauncher) ? const_cast<RegistroAberturas*>(this)
                                                             : nullptr;
  }
  QStringList names() const override { return {vendrix::engine::kLauncher}; }
  QList<QUrl> abertos;
};

using TipoPdf = Documento::Resultado::Tipo;

class DocumentoPdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registrarFonteAplicacao(); }

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    Paths::setAppDataOverride(tmp.filePath("data"));
    Paths::setDocumentsOverride(tmp.filePath("docs"));
    Paths::setDownloadsOverride(tmp.filePath("Downloads"));
    BOX.resetForTests();
    BOX.open(tmp.filePath("data/box.json"));
    AuthModel auth;
    auth.codigo = "9";
    auth.logotipo = logoBase64();
    Util::setAUTH(auth);
    Clock::setSourceForTests([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33)); });
  }
  void TearDown() override {
    Clock::setSourceForTests(nullptr);
    Util::resetAUTH();
    BOX.resetForTests();
    Paths::setAppDataOverride({});
    Paths::setDocumentsOverride({});
    Paths::setDownloadsOverride({});
  }

  // The document as the editor asks for it, with the opener recording instead of opening.
  Documento::Resultado gerar(bool isDownload, const QList<QVariantMap>& items,
                             const QVariantMap& ped, double despesas = 10,
                             const QString& prazo = QStringLiteral("30/60 dias")) {
    Documento documento([this](const QUrl& url) {
      abertos.append(url);
      return true;
    });
    return QCoro::waitFor(documento.generatedPdfTable(isDownload, items, ped, prazo, despesas));
  }

  QString visto(const QString& id) const {
    return tmp.filePath("Downloads/orcamento_" + id + ".pdf");
  }
  QString baixado(const QString& id) const { return tmp.filePath("data/orcamento_" + id + ".pdf"); }
  QStringList arquivos(const QString& pasta) const {
    return QDir(tmp.filePath(pasta)).entryList(QDir::Files | QDir::Hidden);
  }

  QTemporaryDir tmp;
  QList<QUrl> abertos;
};

TEST_F(DocumentoPdf, ViewWritesTheWholeDocumentToDownloadsAndOpensIt) {
  const QString id = QStringLiteral("20240131235959123");
  EXPECT_EQ(gerar(false, itensBasicos(), pedido(id)).tipo, TipoPdf::aberto);

  const QString arquivo = visto(id);
  ASSERT_TRUE(QFileInfo::exists(arquivo));
  EXPECT_EQ(abertos, QList<QUrl>{QUrl::fromLocalFile(arquivo)});
  EXPECT_EQ(arquivos("Downloads"), QStringList{"orcamento_" + id + ".pdf"});  // no leftovers
  EXPECT_TRUE(privado(arquivo));

  const QString texto = textoPdf(arquivo);
  for (const QString& esperado : {
           QStringLiteral("Data.: 31/01/2024 23:59"),
           "Pedido Nº.: " + id,
           QStringLiteral("Razão Social.: Padaria São João Ltda"),
           QStringLiteral("Prazo de Pagamento.: 30/60 dias"),
           QStringLiteral("ITEMS DO PEDIDO"),
           QStringLiteral("Cód. Descrição Produto Quantidade Valor Unitário Valor Total"),
           QStringLiteral("123 Pão de Açúcar Crocante 2 R$ 12,00 R$ 30,00"),
           QStringLiteral("45 Café Ébano Torrado 3 R$ 20,00 R$ 70,00"),
           QStringLiteral("TOTAL DE ITENS 6"),
           QStringLiteral("TOTAL VALOR R$ 110,00"),
           QStringLiteral("OBS: Preço unitário já contém SUBSTITUIÇÃO Tributária"),
           QStringLiteral("VENDRIX - 05/03/2024 14:07"),
           QStringLiteral("Página 1 de 1"),
       })
    EXPECT_TRUE(texto.contains(esperado))
        << esperado.toStdString() << " --- " << texto.toStdString();
  EXPECT_FALSE(texto.contains("000123"));

  const QString info = rodar("pdfinfo", {arquivo}).texto;
  EXPECT_TRUE(info.contains(QRegularExpression("(?m)^Title:\\s+ORÇAMENTO_" + id + "$")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("(?m)^Author:\\s+VENDRIX$"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("(?m)^Pages:\\s+1$")));
  EXPECT_TRUE(info.contains("595 x 842 pts (A4)"));
  EXPECT_EQ(rodar("qpdf", {"--check", arquivo}).codigo, 0);
  const QString fontes = rodar("pdffonts", {arquivo}).texto;
  EXPECT_TRUE(fontes.contains("MPLUS1")) << fontes.toStdString();
  // The logo, once.
  EXPECT_EQ(rodar("pdfimages", {"-list", arquivo}).texto.count(kLinhaImagem), 1);
}

// The shades are painted as asked: even item rows, the two totals cells, the red note only when
// the customer's prices include tax substitution.
TEST_F(DocumentoPdf, ShadingAndTaxSubstitutionNote) {
  const struct {
    const char* st;
    bool nota;
  } casos[] = {{"1", true}, {"0", false}, {"", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.st);
    const QString id = QStringLiteral("7");
    ASSERT_EQ(gerar(false, itensBasicos(), pedido(id, "Mercado Zé", c.st)).tipo, TipoPdf::aberto);
    EXPECT_EQ(textoPdf(visto(id)).contains("SUBSTITUIÇÃO"), c.nota);

    const QString prefixo = tmp.filePath("pagina");
    ASSERT_EQ(rodar("pdftoppm", {"-r", "150", "-singlefile", visto(id), prefixo}).codigo, 0);
    const QImage pagina(prefixo + ".ppm");
    ASSERT_FALSE(pagina.isNull());
    int linhaPar = 0, totais = 0, vermelho = 0;
    for (int y = 0; y < pagina.height(); ++y)
      for (int x = 0; x < pagina.width(); ++x) {
        const QRgb p = pagina.pixel(x, y);
        linhaPar += p == qRgb(238, 238, 238);
        totais += p == qRgb(189, 189, 189);
        // The note's letters are smoothed at their edges: their cores are the red itself.
        vermelho +=
            qAbs(qRed(p) - 244) < 12 && qAbs(qGreen(p) - 67) < 12 && qAbs(qBlue(p) - 54) < 12;
      }
    EXPECT_GT(linhaPar, 20000);  // one row of about 555 x 17 points, less its letters
    EXPECT_GT(totais, 10000);    // two cells of about 89 x 20 points
    EXPECT_EQ(vermelho > 0, c.nota);
  }
}

TEST_F(DocumentoPdf, LongOrderContinuesOnTheNextPageWithFooterAndCountOnEach) {
  QList<QVariantMap> itens;
  for (int i = 1; i <= 60; ++i)
    itens.append(
        item(QString::number(1000 + i), QStringLiteral("Item nº %1 pêssego").arg(i), "1", "1.5"));
  ASSERT_EQ(gerar(false, itens, pedido("88")).tipo, TipoPdf::aberto);

  const QString arquivo = visto("88");
  EXPECT_TRUE(rodar("pdfinfo", {arquivo}).texto.contains(QRegularExpression("(?m)^Pages:\\s+2$")));
  EXPECT_EQ(rodar("qpdf", {"--check", arquivo}).codigo, 0);
  const QString primeira = textoPdf(arquivo, 1);
  const QString segunda = textoPdf(arquivo, 2);
  EXPECT_TRUE(primeira.contains("Página 1 de 2"));
  EXPECT_TRUE(primeira.contains("VENDRIX - 05/03/2024 14:07"));
  EXPECT_TRUE(primeira.contains("Item nº 1 pêssego"));
  EXPECT_TRUE(segunda.contains("Página 2 de 2"));
  EXPECT_TRUE(segunda.contains("VENDRIX - 05/03/2024 14:07"));
  EXPECT_TRUE(segunda.contains("Item nº 60 pêssego"));
  EXPECT_TRUE(segunda.contains("Descrição Produto"));  // the headings again above the rest
  EXPECT_TRUE(segunda.contains("TOTAL DE ITENS 60"));
  EXPECT_TRUE(segunda.contains("TOTAL VALOR R$ 100,00"));
  // Every item exactly once over the two pages.
  for (int i = 1; i <= 60; ++i)
    EXPECT_EQ((primeira + segunda).count(QStringLiteral("Item nº %1 pêssego ").arg(i)), 1) << i;
}

// A download made again holds the order as it is now (the first one is replaced whole, through a
// temporary file); viewing replaces the file in Downloads each time.
TEST_F(DocumentoPdf, DownloadIsWrittenOnceViewingReplacesEachTime) {
  const QString id = QStringLiteral("501");
  EXPECT_EQ(gerar(true, itensBasicos(), pedido(id, "Primeiro Cliente")),
            (Documento::Resultado{TipoPdf::baixado, baixado(id), {}}));
  EXPECT_TRUE(textoPdf(baixado(id)).contains("Razão Social.: Primeiro Cliente"));
  EXPECT_EQ(gerar(true, itensBasicos(), pedido(id, "Segundo Cliente")),
            (Documento::Resultado{TipoPdf::baixado, baixado(id), {}}));
  EXPECT_TRUE(textoPdf(baixado(id)).contains("Razão Social.: Segundo Cliente"));
  EXPECT_TRUE(privado(baixado(id)));
  EXPECT_TRUE(abertos.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(visto(id)));
  EXPECT_EQ(arquivos("data").filter(".pdf"), QStringList{"orcamento_501.pdf"});  // no leftovers

  ASSERT_EQ(gerar(false, itensBasicos(), pedido(id, "Primeiro Cliente")).tipo, TipoPdf::aberto);
  ASSERT_EQ(gerar(false, itensBasicos(), pedido(id, "Segundo Cliente")).tipo, TipoPdf::aberto);
  EXPECT_TRUE(textoPdf(visto(id)).contains("Razão Social.: Segundo Cliente"));
  EXPECT_EQ(abertos.size(), 2);
  EXPECT_EQ(arquivos("Downloads"), QStringList{"orcamento_501.pdf"});
}

// A value that is there but is not a number ends the operation: no document with a guessed
// amount, nothing opened, nothing left behind, and no crash.
TEST_F(DocumentoPdf, UnreadableValuesProduceNoDocument) {
  const struct {
    const char* caso;
    QList<QVariantMap> itens;
    QVariantMap ped;
  } casos[] = {
      {"código", {item("ABC", "Produto", "1", "2")}, pedido("11")},
      {"quantidade", {item("1", "Produto", "dois", "2")}, pedido("12")},
      {"valor com separadores trocados", {item("1", "Produto", "1", "1.234.5")}, pedido("13")},
      {"data", itensBasicos(),
       [] {
         auto p = pedido("14");
         p["datapedido"] = "ontem";
         return p;
       }()},
      {"identificador com caminho", itensBasicos(), pedido("../14")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    for (const bool download : {false, true}) {
      const Documento::Resultado r = gerar(download, c.itens, c.ped);
      EXPECT_EQ(r.tipo, TipoPdf::falha);
      EXPECT_TRUE(r.mensagem.startsWith("Não foi possível gerar o PDF do pedido: "))
          << r.mensagem.toStdString();
    }
  }
  EXPECT_TRUE(abertos.isEmpty());
  EXPECT_TRUE(arquivos("Downloads").isEmpty());
  EXPECT_TRUE(arquivos("data").filter(".pdf").isEmpty());
  EXPECT_TRUE(arquivos("").filter(".pdf").isEmpty());
}

// Missing values are shown as missing, not as failures: an item without quantity totals "0".
TEST_F(DocumentoPdf, MissingValuesLeaveCellsEmpty) {
  QVariantMap semQtde = item("7", "Sem Quantidade", QVariant(), "5");
  QVariantMap semNada = item(QVariant(), QString(), QVariant(), QVariant());
  ASSERT_EQ(gerar(false, {semQtde, semNada, itensBasicos()[0]}, pedido("21"), 0, QString()).tipo,
            TipoPdf::aberto);
  const QString texto = textoPdf(visto("21"));
  EXPECT_TRUE(texto.contains("7 Sem Quantidade R$ 5,00 0 ")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("TOTAL DE ITENS 2"));
  EXPECT_TRUE(texto.contains("TOTAL VALOR R$ 30,00"));
  EXPECT_TRUE(texto.contains("Prazo de Pagamento.:  ") || texto.contains("Prazo de Pagamento.: "));
}

TEST_F(DocumentoPdf, LogoThatDoesNotDecodeIsSkipped) {
  const struct {
    const char* caso;
    QString logotipo;
    int imagens;
  } casos[] = {
      {"válido com quebras de linha", logoBase64().insert(20, " "), 1},
      {"vazio", QString(), 0},
      {"Base64 inválido", QStringLiteral("@@não é base64@@"), 0},
      {"não é imagem", QString::fromLatin1(QByteArray("apenas texto").toBase64()), 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Util::AUTH().logotipo = c.logotipo;
    ASSERT_EQ(gerar(false, itensBasicos(), pedido("31")).tipo, TipoPdf::aberto);
    const QString lista = rodar("pdfimages", {"-list", visto("31")}).texto;
    EXPECT_EQ(lista.count(kLinhaImagem), c.imagens) << lista.toStdString();
    EXPECT_TRUE(textoPdf(visto("31")).contains("TOTAL VALOR R$ 110,00"));
  }
}

// A document that cannot be written says so, naming the file; nothing is opened and an older
// copy stays as it was. One written but taken by no viewer says where it was saved.
TEST_F(DocumentoPdf, FailedWritesAnswerNothing) {
  // A file where the folder should be: neither folder can be created.
  QFile bloqueio(tmp.filePath("bloqueio"));
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  Paths::setDownloadsOverride(tmp.filePath("bloqueio/Downloads"));
  Paths::setAppDataOverride(tmp.filePath("bloqueio/data"));
  for (const bool download : {false, true}) {
    const Documento::Resultado r = gerar(download, itensBasicos(), pedido("41"));
    EXPECT_EQ(r.tipo, TipoPdf::falha);
    EXPECT_TRUE(
        r.mensagem.startsWith("Não foi possível gravar o PDF do pedido na pasta " +
                              tmp.filePath(download ? "bloqueio/data" : "bloqueio/Downloads")))
        << r.mensagem.toStdString();
  }
  EXPECT_TRUE(abertos.isEmpty());

  // The disk fills up while a new copy is written over an earlier one: refused, the earlier copy
  // untouched.
  Paths::setDownloadsOverride(tmp.filePath("Downloads"));
  Paths::setAppDataOverride(tmp.filePath("data"));
  ASSERT_EQ(gerar(false, itensBasicos(), pedido("42", "Primeiro Cliente")).tipo, TipoPdf::aberto);
  ASSERT_EQ(gerar(true, itensBasicos(), pedido("42", "Primeiro Cliente")).tipo, TipoPdf::baixado);
  abertos.clear();
  for (const bool download : {false, true}) {
    Documento::Resultado r;
    {
      FileSizeLimit cheio(512);
      ASSERT_TRUE(cheio.ok());
      r = gerar(download, itensBasicos(), pedido("42", "Segundo Cliente"));
    }
    EXPECT_EQ(r.tipo, TipoPdf::falha);
    EXPECT_EQ(r.mensagem, "Não foi possível gravar o PDF do pedido na pasta " +
                              tmp.filePath(download ? "data" : "Downloads") + ".")
        << r.mensagem.toStdString();
    EXPECT_TRUE(textoPdf(download ? baixado("42") : visto("42"))
                    .contains("Razão Social.: Primeiro Cliente"));
  }
  EXPECT_TRUE(abertos.isEmpty());
  EXPECT_EQ(arquivos("Downloads"), QStringList{"orcamento_42.pdf"});  // no leftovers

  // No program for PDF files: the file is there, and the answer says where.
  Documento semVisualizador([](const QUrl&) { return false; });
  const Documento::Resultado r = QCoro::waitFor(
      semVisualizador.generatedPdfTable(false, itensBasicos(), pedido("43"), QString(), 0));
  EXPECT_EQ(r.tipo, TipoPdf::naoAberto);
  EXPECT_EQ(r.caminho, visto("43"));
  EXPECT_EQ(r.mensagem,
            "Nenhum programa abriu o PDF do pedido. O arquivo foi salvo em " + visto("43") + ".");
  EXPECT_TRUE(QFileInfo::exists(visto("43")));
}

// Without an opener of its own the document goes to the host's file opener.
TEST_F(DocumentoPdf, DefaultOpenerIsTheHosts) {
  RegistroAberturas registro;
  vendrix::engine::Project projeto;
  projeto.plugins = &registro;
  Engine::setProject(&projeto);
  Documento documento;
  EXPECT_EQ(
      QCoro::waitFor(documento.generatedPdfTable(false, itensBasicos(), pedido("51"), QString(), 0))
          .tipo,
      Documento::Resultado::Tipo::aberto);
  Engine::setProject(nullptr);
  EXPECT_EQ(registro.abertos, QList<QUrl>{QUrl::fromLocalFile(visto("51"))});
}

}  // namespace
