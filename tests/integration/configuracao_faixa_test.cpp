/*
 * Exercises ConfiguracaoFaixa against the fixture's database: SetUp wires it to a
 * ConfiguracaoRepositoryImpl and a Publicacao of three callbacks that append "loading",
 * "loaded:inicio-fim" or "error:message" to estados_. Each test then compares the published
 * sequence, plus what lands in BOX and the numbering.
 */
#include "features/configuracao/configuracao_faixa.h"

#include "repositories/configuracao/configuracao_repository_impl.h"
#include "support/database_fixture.h"

namespace {

class ConfiguracaoFaixaTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    owner_ = std::make_unique<QObject>();
    faixa_ = std::make_unique<ConfiguracaoFaixa>(
        std::make_shared<ConfiguracaoRepositoryImpl>(), owner_.get(),
        ConfiguracaoFaixa::Publicacao{[this] { estados_.append("loading"); },
                                      [this](const QVariantMap& f) {
                                        // A row without the fields gives empty strings, so an
                                        // empty range reads "loaded:-".
                                        estados_.append("loaded:" + f.value("inicio").toString() +
                                                        "-" + f.value("fim").toString());
                                      },
                                      [this](const QString& m) { estados_.append("error:" + m); }});
  }

  std::unique_ptr<QObject> owner_;
  // Declared after owner_, so it is destroyed before the QObject handed to it.
  std::unique_ptr<ConfiguracaoFaixa> faixa_;
  QStringList estados_;
};

TEST_F(ConfiguracaoFaixaTest, ShowsTheRangeAndSetsTheNextNumber) {
  await(faixa_->findFaixa());
  EXPECT_EQ(estados_, QStringList({"loading", "loaded:-"}));  // no range yet: an empty row

  await(db().insert("FAIXAS", {{"inicio", "1000"}, {"fim", "1999"}}));
  // Cleared so that only the states published by the next call are compared.
  estados_.clear();
  await(faixa_->findFaixa());
  EXPECT_EQ(estados_, QStringList({"loading", "loaded:1000-1999"}));

  estados_.clear();
  await(faixa_->mudarFaixa("5000"));
  EXPECT_EQ(estados_, QStringList({"loading", "loaded:1000-1999"}));
  EXPECT_EQ(BOX.read("mudarfaixa").toString(), "5000");
  EXPECT_EQ(BOX.read("faixa").toString(), "1000 - 1999");
  // The numbering takes it from here.
  EXPECT_EQ(await(db().buscarFaixa()), "5000");
}

TEST_F(ConfiguracaoFaixaTest, FailuresSayWhich) {
  // A name reaching outside the documents folder, so each call publishes "loading" and then its
  // own error.
  login("../fora");  // a database that cannot be opened
  await(faixa_->findFaixa());
  await(faixa_->mudarFaixa("5000"));
  EXPECT_EQ(estados_, QStringList({"loading", "error:Erro ao buscar Faixa", "loading",
                                   "error:Erro ao salvar Faixa Atual"}));
  EXPECT_FALSE(BOX.contains("faixa"));
}

}  // namespace
