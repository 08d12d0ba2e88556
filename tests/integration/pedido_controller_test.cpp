// The order list's controller on a real database: the list, and the search box's stream.
#include "features/pedido/pedido_controller.h"

#include <QSignalSpy>

#include "features/pedido/pedido_repository_impl.h"
#include "support/pedido_fixture.h"

namespace {

class PedidoControllerTest : public PedidoFixture {
 protected:
  void SetUp() override {
    PedidoFixture::SetUp();
    cliente("77", "12345678901", "1", "Padaria São João");
    cliente("78", "98765432000199", "1", "Mercado Bom Preço");
    pedido("1001", "77", {}, "2024-01-30 08:00:00.000000", "E", "V");
    pedido("20240131235959123", "78", {}, "2024-01-31 23:59:59.123456", "A", "P");
    pedido("1002", "78", {}, "2024-01-31 10:00:00.000000", "A", "X");  // removed
    pedido("1003", "99", {}, "2024-01-31 11:00:00.000000", "A", "P");  // no such customer
    ctrl_ = std::make_unique<PedidoController>(std::make_shared<PedidoRepositoryImpl>(api_),
                                               nullptr, 150);
    QObject::connect(ctrl_.get(), &ControllerBase::stateChanged, [this] {
      if (ctrl_->state().status == PedidoStatus::loading) ++consultas_;
    });
  }

  QStringList ids() const {
    QStringList out;
    for (const QVariantMap& p : ctrl_->state().pedidos) out.append(p.value("id").toString());
    return out;
  }

  std::unique_ptr<PedidoController> ctrl_;
  int consultas_ = 0;
};

TEST_F(PedidoControllerTest, ListsTheOrdersNewestFirstWithoutRemovedOnes) {
  await(ctrl_->findAllPedidos());
  EXPECT_EQ(ctrl_->state().status, PedidoStatus::loaded);
  // 1003's customer is no longer in the company's data: it stays listed, without its name.
  EXPECT_EQ(ids(), QStringList({"20240131235959123", "1003", "1001"}));
  EXPECT_EQ(ctrl_->state().pedidos.at(1).value("cliente"), "99");
  EXPECT_TRUE(ctrl_->state().pedidos.at(1).value("nome").isNull());
  const QVariantMap p = ctrl_->state().pedidos.first();
  EXPECT_EQ(p.value("nome").toString(), "Mercado Bom Preço");
  EXPECT_EQ(p.value("cpf_cnpj").toString(), "98765432000199");
  EXPECT_EQ(p.value("ST").toString(), "0");
  await(ctrl_->findAllPedidos("Mercado"));
  EXPECT_EQ(ids(), QStringList({"20240131235959123"}));  // 1002 is removed
}

TEST_F(PedidoControllerTest, SearchBoxTextsAreDistinctThenDebouncedAndTheNewestWins) {
  await(ctrl_->findAllPedidos());
  consultas_ = 0;
  auto* fluxo = ctrl_->findChild<SearchDebouncer*>();
  ASSERT_TRUE(fluxo);
  QSignalSpy buscas(fluxo, &SearchDebouncer::search);
  // A quick series: one query, for the last text.
  ctrl_->pesquisar("P");
  ctrl_->pesquisar("Pa");
  ctrl_->pesquisar("Padaria");
  QTRY_COMPARE_WITH_TIMEOUT(ids(), QStringList({"1001"}), 3000);
  ASSERT_EQ(buscas.count(), 1);
  EXPECT_EQ(buscas.at(0).at(0).toString(), "Padaria");
  EXPECT_EQ(consultas_, 1);

  // The same text again is dropped: nothing comes out of the stream, even after a pause three
  // times the quiet period.
  ctrl_->pesquisar("Padaria");
  EXPECT_FALSE(buscas.wait(450));
  EXPECT_EQ(consultas_, 1);

  // A direct load started after a search overtakes it: only the newest answer is shown.
  ctrl_->pesquisar("Mercado");
  QTRY_COMPARE_WITH_TIMEOUT(consultas_, 2, 3000);
  await(ctrl_->findAllPedidos());
  EXPECT_EQ(ids(), QStringList({"20240131235959123", "1003", "1001"}));
}

}  // namespace
