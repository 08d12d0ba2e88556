#include "local/settings_keys.h"

#include <vector>

#include "features/configuracao/configuracao_controller.h"
#include "features/login/login_controller.h"
#include "features/produto/produto_controller.h"
#include "pedido/numeracao_pedido.h"
#include "support/temp_store.h"

namespace {

// The forms each key is found in, in stores written by every version, and what each reader makes
// of them. An invalid QVariant stands for the key being absent.
struct Forma {
  QVariant guardado;
  bool esperado;
};

void gravar(const QString& chave, const QVariant& valor) {
  BOX.write(chave, valor);  // an invalid value removes the key
}

std::string mostrar(const QVariant& v) {
  return (v.isValid() ? QString("%1 (%2)").arg(v.toString(), v.typeName()) : QString("ausente"))
      .toStdString();
}

TEST(SettingValue, BooleanOptionsReadAsBeforeWithTheirDefaults) {
  TempStore store;
  ConfiguracaoController configuracao(nullptr);
  ProdutoController produto(nullptr);
  const std::vector<Forma> ligadas = {
      {QVariant(), true}, {true, true}, {false, false}, {1, true}, {0, false}};
  for (const Forma& f : ligadas) {
    SCOPED_TRACE(mostrar(f.guardado));
    gravar("produtoTabela", f.guardado);
    gravar("negociacao", f.guardado);
    gravar("adddireto", f.guardado);
    const ConfiguracaoDados d = configuracao.lerDados();
    EXPECT_EQ(d.produtoTabela, f.esperado);
    EXPECT_EQ(d.manterNegociacao, f.esperado);
    EXPECT_EQ(d.addDireto, f.esperado);
    EXPECT_EQ(produto.produtoTabela(), f.esperado);
    EXPECT_EQ(Settings::negociacao.get(), f.esperado);
  }
  const std::vector<Forma> desligadas = {
      {QVariant(), false}, {true, true}, {false, false}, {1, true}, {0, false}};
  for (const Forma& f : desligadas) {
    SCOPED_TRACE(mostrar(f.guardado));
    gravar("novopedido", f.guardado);
    gravar("tipoteclado", f.guardado);
    EXPECT_EQ(configuracao.lerDados().novoPedido, f.esperado);
    EXPECT_EQ(NumeracaoPedido::larguraAtual(), NumeracaoPedido::largura(f.esperado));
    EXPECT_EQ(produto.tipoTeclado(), f.esperado);
  }
}

TEST(SettingValue, HighlightKeepsEachScreensReading) {
  TempStore store;
  ConfiguracaoController configuracao(nullptr);
  ProdutoController produto(nullptr);
  // The settings screen counts every stored value but the text "0" as on; the product list reads
  // a stored boolean as it stands. They differ on a stored false only, which no version writes.
  const struct {
    QVariant guardado;
    bool configuracao;
    bool produto;
  } casos[] = {{QVariant(), true, true}, {true, true, true},   {"1", true, true},
               {"0", false, false},      {false, true, false}, {"", true, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(mostrar(c.guardado));
    gravar("mostrardestaque", c.guardado);
    EXPECT_EQ(configuracao.lerDados().destacarItens, c.configuracao);
    EXPECT_EQ(produto.mostrarDestaque(), c.produto);
  }
}

TEST(SettingValue, NumberingReadsEveryStoredForm) {
  TempStore store;
  const struct {
    QVariant ultimopedido;
    QString lido;
  } ultimos[] = {{QVariant(), ""},
                 {0, "0"},
                 {QString("0"), "0"},
                 {QString("000123"), "000123"},
                 {qlonglong(12345678901LL), "12345678901"}};
  for (const auto& c : ultimos) {
    SCOPED_TRACE(mostrar(c.ultimopedido));
    gravar("ultimopedido", c.ultimopedido);
    EXPECT_EQ(NumeracaoPedido::entradaDoStore().ultimopedido, c.lido);
  }

  // "mudarfaixa" and "ultimafaixa" are absent until written; a stored empty text is present.
  gravar("mudarfaixa", QVariant());
  gravar("ultimafaixa", QVariant());
  NumeracaoPedido::Entrada e = NumeracaoPedido::entradaDoStore();
  EXPECT_FALSE(e.mudarfaixa.has_value());
  EXPECT_FALSE(e.ultimafaixa.has_value());
  Settings::mudarfaixa.setDefault();
  Settings::ultimafaixa.set("900");
  e = NumeracaoPedido::entradaDoStore();
  EXPECT_EQ(e.mudarfaixa, std::optional<QString>(""));
  EXPECT_EQ(e.ultimafaixa, std::optional<QString>("900"));
}

TEST(SettingValue, DefaultsAreWrittenInTheFormsStoresAlreadyHold) {
  TempStore store;
  for (const auto* s :
       {&Settings::mostrardestaque, &Settings::faixaonline, &Settings::ultimopedido})
    s->setDefault();
  Settings::negociacao.setDefault();
  Settings::novopedido.setDefault();
  EXPECT_EQ(BOX.read("mostrardestaque"), QVariant(true));
  EXPECT_EQ(BOX.read("faixaonline"), QVariant(QStringLiteral("0")));
  EXPECT_EQ(BOX.read("ultimopedido"), QVariant(0));
  EXPECT_EQ(BOX.read("negociacao"), QVariant(true));
  EXPECT_EQ(BOX.read("novopedido"), QVariant(false));

  // A default never replaces a stored value, of whichever type.
  Settings::faixaonline.set(true);
  Settings::faixaonline.setDefault();
  EXPECT_EQ(BOX.read("faixaonline"), QVariant(true));
  Settings::ultimopedido.set(QStringLiteral("41"));
  Settings::ultimopedido.setDefault();
  EXPECT_EQ(BOX.read("ultimopedido"), QVariant(QStringLiteral("41")));
  Settings::auth.remove();
  EXPECT_FALSE(BOX.contains("auth"));
}

TEST(SettingValue, RememberedLoginReadsAsBefore) {
  TempStore store;
  LoginController login(nullptr);
  // Nothing remembered yet: the box starts ticked and the fields empty.
  CredenciaisLembradas c = login.credenciaisLembradas();
  EXPECT_TRUE(c.lembrar);
  EXPECT_TRUE(c.usuario.isEmpty());

  login.lembrarCredenciais(true, "rep@empresa.com.br", "segredo");
  c = login.credenciaisLembradas();
  EXPECT_TRUE(c.lembrar);
  EXPECT_EQ(c.usuario, "rep@empresa.com.br");
  EXPECT_NE(BOX.read("senha").toString(), "segredo");

  gravar("lembrar", false);
  EXPECT_FALSE(login.credenciaisLembradas().lembrar);
  login.lembrarCredenciais(false, "x", "y");
  c = login.credenciaisLembradas();
  EXPECT_EQ(c.usuario, "");
  EXPECT_EQ(c.senha, "");
}

}  // namespace
